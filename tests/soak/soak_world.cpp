// The randomized run: the events a day brings, at random, and the checks after each one.
#include "tests/soak/soak_world.h"

#include <algorithm>

#include "core/settings/decimal_text.h"
#include "core/settings/settings_keys.h"

namespace orv::soak {

namespace {

// Each of the exit's two waits ends at most 1 ms past its two seconds.
constexpr std::uint64_t kExitLimitMs = 2 * 2001;
constexpr std::size_t kHistoryLength = 40;
constexpr std::size_t kMaxDevicePaths = 130;  // past the 100 a drive list holds
constexpr std::size_t kMaxLetters = 23;       // D: to Z:

const std::uint32_t kMouseMessages[] = {0x0200, 0x0201, 0x0202, 0x0203, 0x0204,
                                        0x0205, 0x0206, 0x0207, 0x0208, 0x0209};
const MenuItemId kMainCommands[] = {MenuItemId::Explore,    MenuItemId::LockCD,
                                    MenuItemId::DiscInfo,   MenuItemId::Properties,
                                    MenuItemId::EjectPrim,  MenuItemId::ClosePrim,
                                    MenuItemId::EjectOpen,  MenuItemId::Help,
                                    MenuItemId::DriveEntry, MenuItemId::Sep1};
const MenuItemId kUnlockCommands[] = {MenuItemId::Unlock, MenuItemId::Cancel};

// The run length of a spin at a speed index; a speed outside the table ends a run at once.
std::int32_t RunLength(std::int32_t speed) {
    constexpr std::int32_t kFrames[] = {100, 250, 400, 600};
    return speed >= 0 && speed <= 3 ? kFrames[speed] : 1;
}

const KeyInfo* InfoByName(const std::string& name) {
    for (const KeyInfo& info : kKeys) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

}  // namespace

// ---- Drives that change between listing and use -------------------------------------------

void ShiftingDrives::fire() {
    if (!armed) return;
    auto change = std::move(armed);
    armed = nullptr;
    change();
}

std::uint32_t ShiftingDrives::driveType(const std::string& drive) {
    fire();
    return SimDrives::driveType(drive);
}

void ShiftingDrives::queryVolume(const std::string& drive, VolumeBuffers& buffers) {
    fire();
    SimDrives::queryVolume(drive, buffers);
}

bool ShiftingDrives::setMediaLock(const std::string& devicePath, bool prevent) {
    fire();
    return SimDrives::setMediaLock(devicePath, prevent);
}

// ---- The store's writes -------------------------------------------------------------------

bool WatchedStore::write(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& value) {
    const std::string before = get(section, key).value_or("");
    const bool readFailing = failingReads.count(key) != 0;
    if (!SimStore::write(app, section, key, value)) return false;
    changes.push_back({key, before, value, readFailing, byDialog && byDialog(),
                       duringStart && duringStart()});
    return true;
}

// ---- The run ------------------------------------------------------------------------------

const std::vector<std::string>& SoakRun::HostileValues() {
    static const std::vector<std::string> values = {
        "", "01", "00", "1", "0", " 01", "01 ", "1e0", "yes", std::string("01\0", 3),
        "2", "3", "4", "-1", "2.5", "3.5", "0.5", "-0.5", "1e3", "75", "35", "20", "40",
        " 35", "99999999999", "-2147483649", "2147483647", "nan", "inf", "0x10", ".", "-",
        "\t7\t", "7\n", "1e999999999999", "D:\\", "E:\\", "/dev/sr0", "/dev/sr1", "Z:",
        "/dev/sr99", "\xFF\xFE", std::string(3000, 'x'), "\xC3\x84pfel"};
    return values;
}

SoakRun::SoakRun(std::uint64_t seed, DriveNaming naming) : rng_(seed), naming_(naming) {
    drives_.setNaming(naming);
    store_.byDialog = [this] { return dialogDepth_ > 0 || (app_ && app_->OverRideSPOOL()); };
    store_.duringStart = [this] { return starting_; };
}

SoakRun::~SoakRun() {
    if (session_) session_->loop.setApp(nullptr);
    app_.reset();
}

std::string SoakRun::driveName(std::size_t number) const {
    if (naming_ == DriveNaming::DevicePaths) return "/dev/sr" + std::to_string(number);
    return std::string(1, static_cast<char>('D' + number)) + ":\\";
}

bool SoakRun::running() const {
    return app_ && session_ && !session_->loop.ended();
}

bool SoakRun::start() {
    if (session_) session_->loop.setApp(nullptr);
    app_.reset();
    machine_.reset();
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    machine_ = std::make_unique<Machine>(Machine{s.shell, s.loop, drives_, store_, s.startup,
                                                 s.launcher, s.regional, s.dialogs});
    app_ = std::make_unique<App>(*machine_);
    s.loop.setApp(app_.get());
    ++starts_;
    seedingAllowed_ = store_.failingReads.count("OpenExplore") == 0 &&
                      store_.get(kSectionSettings, "OpenExplore").value_or("").empty();
    lockAccepted_ = false;
    return event("start", [this] {
        starting_ = true;
        app_->start();
        starting_ = false;
    });
}

bool SoakRun::event(const std::string& what, const std::function<void()>& action) {
    const std::uint64_t at = session_ ? session_->loop.now() : 0;
    history_.push_back("t=" + std::to_string(at) + " " + what);
    if (history_.size() > kHistoryLength) history_.pop_front();
    action();
    check();
    forgetRecords();
    return failure_.empty();
}

void SoakRun::fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
}

std::string SoakRun::history() const {
    std::string text;
    for (const std::string& line : history_) text += "  " + line + "\n";
    return text;
}

void SoakRun::check() {
    // Stored values: only the rules that write them may change them.
    for (const WatchedStore::Change& c : store_.changes) {
        if (c.byDialog) continue;
        const std::string where = c.key + " from \"" + c.before + "\" to \"" + c.after + "\"";
        // Seeding writes every default on a first run, whatever the other keys hold.
        const KeyInfo* info = InfoByName(c.key);
        const bool seeding = c.duringStart && seedingAllowed_ && info != nullptr &&
                             info->firstRunDefault != nullptr && c.after == info->firstRunDefault;
        if (seeding) continue;
        if (c.readFailing) {
            fail("stored " + where + " after its read failed");
            continue;
        }
        // The primary-drive rule fills a value that really reads empty.
        if (c.key == "PrimaryCD" && c.before.empty()) continue;
        fail("stored " + where + " outside the rules that write it");
    }
    store_.changes.clear();
    seedingAllowed_ = false;  // seeding belongs to the start only

    for (const auto& request : drives_.lockRequests) {
        if (request.prevent && request.accepted) lockAccepted_ = true;
        if (!request.prevent) lockAccepted_ = false;
    }

    if (!session_) return;
    Session& s = *session_;
    if (exitTimed_) {
        if (!s.loop.ended()) {
            fail("the exit did not end the program");
        } else if (s.loop.now() - exitStartedAt_ > kExitLimitMs) {
            fail("the exit took " + std::to_string(s.loop.now() - exitStartedAt_) +
                 " ms, past its two waits");
        }
        exitTimed_ = false;
    }
    if (!running()) return;

    const MainState& st = app_->state;
    if (st.i < 0 || st.i > 5) fail("frame index " + std::to_string(st.i) + " outside 0..5");
    if (!app_->Timer4.Enabled() && st.j != 0) {
        fail("spin count " + std::to_string(st.j) + " with the spin timer off");
    }
    if (st.j < 0 || st.j > RunLength(st.Set_Speed)) {
        fail("spin count " + std::to_string(st.j) + " past the run length " +
             std::to_string(RunLength(st.Set_Speed)));
    }
    const auto count = DecimalToInteger(st.CdDrives[0], Rounding::TowardZero);
    if (!count || *count < 0 || *count > kCountedListLast) {
        fail("the CD drive list counts \"" + st.CdDrives[0] + "\"");
    }
    if (app_->menus.DriveEntries().size() > 1 + 3 * static_cast<std::size_t>(kCountedListLast)) {
        fail("the drive menu holds " + std::to_string(app_->menus.DriveEntries().size()) +
             " entries");
    }
    if (!s.shell.iconPresent) fail("the icon is gone while the program runs");
    const bool padlock = s.shell.currentIcon == s.shell.pictureHandle(Picture::lock());
    if ((padlock || st.DrivesLocked) && !lockAccepted_) {
        fail("the padlock shows though no drive accepted a lock");
    }
}

void SoakRun::forgetRecords() {
    drives_.doorCommands.clear();
    drives_.lockRequests.clear();
    drives_.volumeQueries.clear();
    drives_.spaceQueries.clear();
    store_.reads.clear();
    store_.writes.clear();
    if (!session_) return;
    session_->loop.clearTicks();
    session_->shell.calls.clear();
    session_->shell.menus.clear();
    session_->launcher.started.clear();
    session_->launcher.openedFolders.clear();
}

// ---- Named events -------------------------------------------------------------------------

bool SoakRun::advance(std::uint64_t ms) {
    return event("advance " + std::to_string(ms) + " ms", [this, ms] {
        session_->loop.advance(ms);
    });
}

bool SoakRun::trayMessage(std::uint32_t mouseMessage) {
    return event("tray message " + std::to_string(mouseMessage), [this, mouseMessage] {
        app_->onTrayCallback(mouseMessage);
    });
}

bool SoakRun::menuCommand(MenuItemId id, int index) {
    const std::string what = "menu command " + std::to_string(static_cast<int>(id)) +
                             " index " + std::to_string(index);
    return event(what, [this, id, index] {
        if (id == MenuItemId::Exit) {
            exitCommand();
        } else {
            menuCommandNow(id, index);
        }
    });
}

void SoakRun::menuCommandNow(MenuItemId id, int index) {
    // Opening the dialog loads it, and the load writes what it selects.
    const int depth = id == MenuItemId::Properties ? 1 : 0;
    dialogDepth_ += depth;
    app_->onMenuCommand(id, index);
    dialogDepth_ -= depth;
}

void SoakRun::exitCommand() {
    if (!exitTimed_ && running()) {
        exitTimed_ = true;
        exitStartedAt_ = session_->loop.now();
    }
    app_->onMenuCommand(MenuItemId::Exit, 0);
}

bool SoakRun::dialogAction(int which) {
    sim::SimPropertiesView* view = session_ ? session_->dialogs.last : nullptr;
    if (view == nullptr) return menuCommand(MenuItemId::Properties);
    const auto combo = static_cast<DialogCombo>(random(4));
    const int pickIndex = static_cast<int>(random(14)) - 1;
    const auto box = static_cast<DialogCheck>(random(6));
    const auto item = static_cast<HideItem>(random(6));
    const std::string& text = HostileValues()[random(HostileValues().size())];
    return event("dialog action " + std::to_string(which), [=, this] {
        ++dialogDepth_;
        switch (which % 9) {
            case 0: view->clickCheck(box); break;
            case 1: view->pick(combo, std::min(pickIndex, view->comboCount(combo))); break;
            case 2: view->leave(combo); break;
            case 3: view->type(text); break;
            case 4: view->pressOk(); break;
            case 5: view->pressClose(); break;
            case 6: view->pressMore(); break;
            case 7: view->chooseCheckForUpdates(); break;
            default: view->chooseHideItem(item); break;
        }
        --dialogDepth_;
    });
}

// ---- Random events ------------------------------------------------------------------------

void SoakRun::randomDriveEvent() {
    const std::size_t limit = naming_ == DriveNaming::DevicePaths ? kMaxDevicePaths : kMaxLetters;
    const std::string name = driveName(random(limit));
    const std::string label = random(4) == 0 ? HostileValues()[random(HostileValues().size())]
                                             : "DISC" + std::to_string(random(10));
    const std::uint64_t kind = random(12);
    event("drive event " + std::to_string(kind) + " on " + name, [=, this] {
        sim::SimDrives::Drive* drive = drives_.find(name);
        auto attach = [this, name] {
            if (drives_.find(name) == nullptr) {
                drives_.add(name, random(8) == 0 ? 3u : kDriveCdrom);
            }
        };
        auto detach = [this, name] { drives_.remove(name); };
        switch (kind) {
            case 0:
                if (drive != nullptr) drives_.disc(name, label);
                break;
            case 1:
                if (drive != nullptr) drive->hasDisc = false;
                break;
            case 2:  // the tray pushed or pulled by hand
                if (drive != nullptr) drive->trayOpen = !drive->trayOpen;
                break;
            case 3: attach(); break;
            case 4: detach(); break;
            case 5: drives_.armed = attach; break;  // between listing and use
            case 6: drives_.armed = detach; break;
            case 7:
                if (drive != nullptr) drive->refusesLock = !drive->refusesLock;
                break;
            case 8:
                if (drive != nullptr) drive->unopenable = !drive->unopenable;
                break;
            case 9: {  // no permission on any drive, or back
                const bool refuse = drive == nullptr || !drive->refusesLock;
                for (auto& each : drives_.drives) each.refusesLock = refuse;
                break;
            }
            case 10:  // every drive gone
                drives_.drives.clear();
                break;
            default:  // a crowd of drives, past what a list holds
                for (std::size_t k = 0; k < limit; ++k) {
                    if (drives_.find(driveName(k)) == nullptr) drives_.add(driveName(k));
                }
                break;
        }
    });
}

void SoakRun::randomSettingsEvent() {
    const KeyInfo& info = kKeys[random(kKeys.size())];
    const std::string& value = HostileValues()[random(HostileValues().size())];
    const std::uint64_t kind = random(8);
    event("settings event " + std::to_string(kind) + " on " + info.name, [=, this] {
        auto toggle = [](std::set<std::string>& keys, const std::string& key) {
            if (!keys.erase(key)) keys.insert(key);
        };
        switch (kind) {
            case 0: store_.erase(info.section, info.name); break;
            case 1: toggle(store_.failingReads, info.name); break;
            case 2: toggle(store_.failingWrites, info.name); break;
            default: store_.set(info.section, info.name, value); break;
        }
    });
}

void SoakRun::postNested() {
    // Lands in whichever wait or advance comes next, often inside the unlock's two waits.
    const std::uint64_t delay = random(4500);
    const std::uint64_t kind = random(20);
    const int index = static_cast<int>(random(8));
    const std::uint32_t message = kMouseMessages[random(std::size(kMouseMessages))];
    App* app = app_.get();
    event("post nested " + std::to_string(kind) + " in " + std::to_string(delay) + " ms", [=, this] {
        session_->loop.post(delay, [this, app, kind, index, message] {
            if (app != app_.get()) return;
            if (kind < 5) {
                app->onMenuCommand(MenuItemId::LockCD, 0);
            } else if (kind < 10) {
                app->onMenuCommand(MenuItemId::Unlock, 0);
            } else if (kind < 14) {
                app->onTrayCallback(message);
            } else if (kind < 18) {
                menuCommandNow(kMainCommands[index], index);
            } else if (kind == 18 && session_->dialogs.last != nullptr) {
                ++dialogDepth_;
                session_->dialogs.last->pressOk();
                --dialogDepth_;
            } else {
                exitCommand();
            }
        });
    });
}

bool SoakRun::step() {
    if (!running()) return start();
    const std::uint64_t r = random(400);
    if (r < 100) {
        const std::uint64_t spans[] = {50, 500, 8000};
        return advance(1 + random(spans[random(3)]));
    }
    if (r < 160) return trayMessage(kMouseMessages[random(std::size(kMouseMessages))]);
    if (r < 210) {
        if (app_->state.DrivesLocked) {
            return menuCommand(kUnlockCommands[random(std::size(kUnlockCommands))]);
        }
        const int index = static_cast<int>(random(app_->menus.DriveEntries().size() + 2)) - 1;
        return menuCommand(kMainCommands[random(std::size(kMainCommands))], index);
    }
    if (r < 250) return dialogAction(static_cast<int>(random(9)));
    if (r < 280) {
        randomDriveEvent();
        return failure_.empty();
    }
    if (r < 310) {
        randomSettingsEvent();
        return failure_.empty();
    }
    if (r < 340) {
        postNested();
        return failure_.empty();
    }
    if (r < 360) return menuCommand(MenuItemId::LockCD);
    if (r < 375) {
        // An unlock with events queued for its waits.
        for (int k = static_cast<int>(random(3)); k >= 0; --k) postNested();
        return menuCommand(MenuItemId::Unlock);
    }
    if (r < 399) return advance(1 + random(100));
    return menuCommand(MenuItemId::Exit);
}

}  // namespace orv::soak
