// The randomized run's program starts and the checks made after each event; the events
// themselves, and the random choice among them, are in soak_events.cpp.
#include "tests/soak/soak_world.h"

#include <algorithm>

#include "core/settings/decimal_text.h"
#include "core/settings/settings_keys.h"

namespace orv::soak {

namespace {

// Each of the exit's two waits ends at most 1 ms past its two seconds.
constexpr std::uint64_t kExitLimitMs = 2 * 2001;
constexpr std::size_t kHistoryLength = 40;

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

bool ShiftingDrives::setMediaLock(const std::string& devicePath, bool prevent,
                                  std::string* reason) {
    fire();
    const bool done = SimDrives::setMediaLock(devicePath, prevent, reason);
    if (prevent && !done) refusedLocks.insert(devicePath);
    if (done) {
        refusedLocks.erase(devicePath);
        if (prevent) {
            freedByUnlock.erase(devicePath);
            heldByProgram.insert(devicePath);
        } else {
            freedByUnlock.insert(devicePath);
            heldByProgram.erase(devicePath);
        }
    }
    return done;
}

// ---- The store's writes -------------------------------------------------------------------

bool WatchedStore::write(const std::string& app, const std::string& section, const std::string& key,
                         const std::string& value) {
    const std::string before = get(section, key).value_or("");
    const bool readFailing = failingReads.count(key) != 0;
    if (!SimStore::write(app, section, key, value)) return false;
    changes.push_back(
        {key, before, value, readFailing, byDialog && byDialog(), duringStart && duringStart()});
    return true;
}

// ---- The run ------------------------------------------------------------------------------

const std::vector<std::string>& SoakRun::HostileValues() {
    static const std::vector<std::string> values = {"",
                                                    "01",
                                                    "00",
                                                    "1",
                                                    "0",
                                                    " 01",
                                                    "01 ",
                                                    "1e0",
                                                    "yes",
                                                    std::string("01\0", 3),
                                                    "2",
                                                    "3",
                                                    "4",
                                                    "-1",
                                                    "2.5",
                                                    "3.5",
                                                    "0.5",
                                                    "-0.5",
                                                    "1e3",
                                                    "75",
                                                    "35",
                                                    "20",
                                                    "40",
                                                    " 35",
                                                    "99999999999",
                                                    "-2147483649",
                                                    "2147483647",
                                                    "nan",
                                                    "inf",
                                                    "0x10",
                                                    ".",
                                                    "-",
                                                    "\t7\t",
                                                    "7\n",
                                                    "1e999999999999",
                                                    "D:\\",
                                                    "E:\\",
                                                    "/dev/sr0",
                                                    "/dev/sr1",
                                                    "Z:",
                                                    "/dev/sr99",
                                                    "\xFF\xFE",
                                                    std::string(3000, 'x'),
                                                    "\xC3\x84pfel"};
    return values;
}

SoakRun::SoakRun(std::uint64_t seed, DriveNaming naming) : rng_(seed), naming_(naming) {
    drives_.setNaming(naming);
    store_.byDialog = [this] { return dialogDepth_ > 0 || dialogLoaded(); };
    store_.duringStart = [this] { return starting_; };
}

SoakRun::~SoakRun() {
    program_.reset();
}

std::string SoakRun::driveName(std::size_t number) const {
    if (naming_ == DriveNaming::DevicePaths) return "/dev/sr" + std::to_string(number);
    return std::string(1, static_cast<char>('D' + number)) + ":\\";
}

bool SoakRun::running() const {
    return core_ != nullptr && session_ && !session_->loop.ended();
}

std::size_t SoakRun::driveEntryCount() const {
    for (const MenuItem& item : core_->ContextMenu().items) {
        if (item.id == MenuItemId::EjectOpen) return item.children.size();
    }
    return 0;
}

bool SoakRun::dialogLoaded() const {
    // The dialog is loaded from its window's making until its window is closed.
    return session_ && session_->dialogs.last != nullptr && !session_->dialogs.last->closed;
}

bool SoakRun::start() {
    core_ = nullptr;
    state_ = nullptr;
    program_.reset();
    machine_.reset();
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    machine_ = std::make_unique<Machine>(
        Machine{s.shell, s.loop, drives_, store_, s.startup, s.launcher, s.regional, s.dialogs});
    program_ = std::make_unique<sim::SimCore>(*machine_, s.loop);
    core_ = &program_->connect();
    state_ = &program_->state();
    ++starts_;
    seedingAllowed_ = store_.failingReads.count("OpenExplore") == 0 &&
                      store_.get("Settings", "OpenExplore").value_or("").empty();
    lockAccepted_ = false;
    pendingNotices_.clear();        // the last run's queued events went with it
    drives_.heldByProgram.clear();  // a door the last run left locked is not this run's
    return event("start", [this] {
        starting_ = true;
        program_->start();
        starting_ = false;
    });
}

bool SoakRun::event(const std::string& what, const std::function<void()>& action) {
    const std::uint64_t at = session_ ? session_->loop.now() : 0;
    history_.push_back("t=" + std::to_string(at) + " " + what);
    if (history_.size() > kHistoryLength) history_.pop_front();
    startupSpinBefore_ = running() && (session_->loop.timerEnabled(TimerId::Timer6) ||
                                       session_->loop.timerEnabled(TimerId::Timer7));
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

    // An unlock that left the drives locked (a door that would not open) keeps what it found.
    const bool lockedNow = running() && state_->DrivesLocked;
    for (const auto& request : drives_.lockRequests) {
        if (request.prevent && request.accepted) lockAccepted_ = true;
        if (!request.prevent && !lockedNow) lockAccepted_ = false;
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

    const MainState& st = *state_;
    if (st.i < 0 || st.i > 5) fail("frame index " + std::to_string(st.i) + " outside 0..5");
    if (!s.loop.timerEnabled(TimerId::Timer4) && st.j != 0) {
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
    if (driveEntryCount() > 1 + 3 * static_cast<std::size_t>(kCountedListLast)) {
        fail("the drive menu holds " + std::to_string(driveEntryCount()) + " entries");
    }
    if (!s.shell.iconPresent) fail("the icon is gone while the program runs");
    const bool padlock = s.shell.currentIcon == s.shell.pictureHandle(Picture::lock());
    if ((padlock || st.DrivesLocked) && !lockAccepted_) {
        fail("the padlock shows though no drive accepted a lock");
    }
    checkPadlockCovers(padlock);
    // A lock chosen during the unlock's waits is the user's last word. (The start-up spin
    // and the Properties dialog turn the disc over the padlock on purpose, and the dialog
    // leaves its last frame when it closes with no disc in: not this rule's concern.)
    const bool startupSpin = startupSpinBefore_ || s.loop.timerEnabled(TimerId::Timer6) ||
                             s.loop.timerEnabled(TimerId::Timer7);
    if (unlockChosen_ && !dialogTouched_ && !dialogLoaded() && !startupSpin && st.DrivesLocked &&
        !padlock) {
        fail("the drives were locked again during the unlock, but the padlock is not shown");
    }
}

std::string SoakRun::lockPath(const std::string& root) const {
    return naming_ == DriveNaming::DevicePaths ? root : "\\\\.\\" + root.substr(0, 2);
}

void SoakRun::noticeDrive(const std::string& name, bool added, bool queued) {
    // A drive that comes under a gone drive's name is another drive: nobody was told of it.
    if (!added) {
        drives_.refusedLocks.erase(lockPath(name));
        drives_.freedByUnlock.erase(lockPath(name));
        drives_.heldByProgram.erase(lockPath(name));  // its lock went with it
    }
    if (!running()) return;
    const std::uint64_t run = starts_;
    auto tell = [this, run, name, added] {
        pendingNotices_.erase(name);
        if (run != starts_) return;  // that program has ended since
        if (added) {
            core_->onDriveAdded(name);
        } else {
            core_->onDriveRemoved(name);
        }
    };
    if (!queued) {
        tell();
        return;
    }
    pendingNotices_.insert(name);
    session_->loop.post(0, tell);
}

void SoakRun::checkPadlockCovers(bool padlock) {
    if (!state_->DrivesLocked) {
        drives_.refusedLocks.clear();
        drives_.freedByUnlock.clear();
        // Unlocked, the icon says every door is free: one this run locked must not be shut.
        if (!drives_.heldByProgram.empty()) {
            fail("the drives show unlocked, but " + *drives_.heldByProgram.begin() +
                 " is still locked");
        }
    }
    if (!padlock) return;
    // Past the drives a drive list holds, which drives the program sees shifts as any one
    // of the first goes: a crowd like that is the list's limit, not this rule's concern.
    if (drives_.drives.size() > static_cast<std::size_t>(kCountedListLast)) return;
    for (const sim::SimDrives::Drive& drive : drives_.drives) {
        if (drive.type != kDriveCdrom) continue;
        const std::string path = lockPath(drive.root);
        if (drive.locked || drives_.refusedLocks.count(path) != 0 ||
            drives_.freedByUnlock.count(path) != 0 || pendingNotices_.count(drive.root) != 0) {
            continue;
        }
        fail("the padlock shows over " + drive.root + ", which is not locked");
        return;
    }
}

void SoakRun::forgetRecords() {
    unlockChosen_ = false;
    dialogTouched_ = false;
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

}  // namespace orv::soak
