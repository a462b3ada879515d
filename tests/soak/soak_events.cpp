// The randomized run's events: each as a port sends it to the program's events (a tray
// message, a menu command, a dialog action), and the random choice among them, drawn from the
// seed, with the weights that keep every kind of event frequent enough to meet the others.
#include <algorithm>
#include <iterator>

#include "core/settings/settings_keys.h"
#include "tests/soak/soak_world.h"

namespace orv::soak {

namespace {

// randomDriveEvent draws drive indices below this limit or kMaxLetters, depending on the naming.
// Its crowd case attaches every name below the limit.
constexpr std::size_t kMaxDevicePaths = 130;  // past the 100 a drive list holds
constexpr std::size_t kMaxLetters = 23;       // D: to Z:

const std::uint32_t kMouseMessages[] = {0x0200, 0x0201, 0x0202, 0x0203, 0x0204,
                                        0x0205, 0x0206, 0x0207, 0x0208, 0x0209};
// step draws from all ten entries, DriveEntry and Sep1 included. postNested indexes with a draw
// below 8.
const MenuItemId kMainCommands[] = {
    MenuItemId::Explore,    MenuItemId::LockCD,    MenuItemId::DiscInfo,  MenuItemId::Properties,
    MenuItemId::EjectPrim,  MenuItemId::ClosePrim, MenuItemId::EjectOpen, MenuItemId::Help,
    MenuItemId::DriveEntry, MenuItemId::Sep1};
const MenuItemId kUnlockCommands[] = {MenuItemId::Unlock, MenuItemId::Cancel};

}  // namespace

// ---- Named events -------------------------------------------------------------------------

bool SoakRun::advance(std::uint64_t ms) {
    // The result is what step hands back, and false ends the run.
    return event("advance " + std::to_string(ms) + " ms",
                 [this, ms] { session_->loop.advance(ms); });
}

bool SoakRun::trayMessage(std::uint32_t mouseMessage) {
    return event("tray message " + std::to_string(mouseMessage),
                 [this, mouseMessage] { core_->onTrayCallback(mouseMessage); });
}

bool SoakRun::menuCommand(MenuItemId id, int index) {
    const std::string what =
        "menu command " + std::to_string(static_cast<int>(id)) + " index " + std::to_string(index);
    // The flag is set when the command is described, before it runs, and any other command sent
    // through here clears it. Commands that postNested sends go through menuCommandNow and leave
    // it unchanged.
    unlockChosen_ = id == MenuItemId::Unlock;
    return event(what, [this, id, index] {
        // Exit goes through exitCommand, so the time of the first exit is recorded. Every other
        // command goes straight to the core.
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
    dialogTouched_ = dialogTouched_ || depth > 0;
    dialogDepth_ += depth;
    core_->onMenuCommand(id, index);
    dialogDepth_ -= depth;
}

void SoakRun::exitCommand() {
    // Only the first exit while a program runs records a start time; a later exit keeps the
    // earlier time. The command itself is always passed on.
    if (!exitTimed_ && running()) {
        exitTimed_ = true;
        exitStartedAt_ = session_->loop.now();
    }
    core_->onMenuCommand(MenuItemId::Exit, 0);
}

bool SoakRun::dialogAction(int which) {
    sim::SimPropertiesView* view = session_ ? session_->dialogs.last : nullptr;
    // If no dialog is open yet, the action becomes opening Properties, so a later action has a
    // view to work on.
    if (view == nullptr) return menuCommand(MenuItemId::Properties);
    // All five draws are taken here, whichever action `which` selects, so every dialog action uses
    // the same number of draws from the seed.
    const auto combo = static_cast<DialogCombo>(random(4));
    // The index runs from -1 to 12 and is capped at the combo's item count. With 4 items, a draw
    // of 12 becomes 4, one past the last item, while -1 is kept as drawn.
    const int pickIndex = static_cast<int>(random(14)) - 1;
    const auto box = static_cast<DialogCheck>(random(6));
    const auto item = static_cast<HideItem>(random(6));
    const std::string& text = HostileValues()[random(HostileValues().size())];
    return event("dialog action " + std::to_string(which), [=, this] {
        // The depth stays raised for as long as the view acts, so anything it calls into runs at
        // depth one or more.
        ++dialogDepth_;
        dialogTouched_ = true;
        // step passes values below 9, and the modulo maps any larger value onto the same nine
        // actions.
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
    // One label in four is a hostile value; the others are DISC0 to DISC9.
    const std::string label = random(4) == 0 ? HostileValues()[random(HostileValues().size())]
                                             : "DISC" + std::to_string(random(10));
    // Values 0 to 10 each choose a single change; 11 falls through to the default, the crowd.
    const std::uint64_t kind = random(12);
    event("drive event " + std::to_string(kind) + " on " + name, [=, this] {
        // The drive is looked up when the event runs, not when it is drawn, so it may be null.
        sim::SimDrives::Drive* drive = drives_.find(name);
        // The port tells the program of each drive that comes or goes (a change inside a
        // call reaches it once the call is over, as a queued device event would).
        auto attach = [this, name](bool queued) {
            // attach and detach check the drives again because an armed one runs later, when the
            // drive may already have come or gone. Each tells the program only when it actually
            // changed something.
            if (drives_.find(name) == nullptr) {
                // One new drive in eight gets type 3 instead of kDriveCdrom. This draw happens
                // inside the event, and for armed events whenever the drives run them.
                drives_.add(name, random(8) == 0 ? 3u : kDriveCdrom);
                noticeDrive(name, true, queued);
            }
        };
        auto detach = [this, name](bool queued) {
            if (drives_.find(name) == nullptr) return;
            drives_.remove(name);
            noticeDrive(name, false, queued);
        };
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
            case 3: attach(false); break;
            case 4: detach(false); break;
            case 5: drives_.armed = [attach] { attach(true); }; break;  // between listing and use
            case 6: drives_.armed = [detach] { detach(true); }; break;
            case 7:
                if (drive != nullptr) drive->refusesLock = !drive->refusesLock;
                break;
            case 8:
                if (drive != nullptr) drive->unopenable = !drive->unopenable;
                break;
            case 9: {  // no permission on any drive, or back
                // The chosen drive decides the direction. If it is absent or accepts locks, every
                // drive starts refusing; if it refuses, every drive accepts again.
                const bool refuse = drive == nullptr || !drive->refusesLock;
                for (auto& each : drives_.drives) each.refusesLock = refuse;
                break;
            }
            case 10:  // every drive gone
                // Drives are removed from the front one at a time, and the program is told of
                // each, until none is left.
                while (!drives_.drives.empty()) {
                    const std::string gone = drives_.drives.front().root;
                    drives_.remove(gone);
                    noticeDrive(gone, false, false);
                }
                break;
            default:  // a crowd of drives, past what a list holds
                // Each missing name below the limit is added, which with device paths makes up to
                // 130 drives.
                for (std::size_t k = 0; k < limit; ++k) {
                    if (drives_.find(driveName(k)) != nullptr) continue;
                    drives_.add(driveName(k));
                    noticeDrive(driveName(k), true, false);
                }
                break;
        }
    });
}

void SoakRun::randomSettingsEvent() {
    const KeyInfo& info = kKeys[random(kKeys.size())];
    const std::string& value = HostileValues()[random(HostileValues().size())];
    // 0 erases the key, 1 and 2 flip whether its reads or its writes fail, and 3 to 7 store the
    // hostile text, so five draws in eight are writes.
    const std::uint64_t kind = random(8);
    event("settings event " + std::to_string(kind) + " on " + info.name, [=, this] {
        // erase returns 0 when the key was absent; toggle then inserts it, and otherwise the key
        // stays removed.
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
    // 0 to 4 lock, 5 to 9 unlock, 10 to 13 send a tray message, 14 to 17 send a menu command, and
    // 18 presses OK in the open dialog. 19, or 18 with no dialog, exits.
    const std::uint64_t kind = random(20);
    const int index = static_cast<int>(random(8));
    const std::uint32_t message = kMouseMessages[random(std::size(kMouseMessages))];
    // The start count is captured now. If the program has been started again before the action
    // fires, the action does nothing.
    const std::uint64_t run = starts_;
    event("post nested " + std::to_string(kind) + " in " + std::to_string(delay) + " ms",
          [=, this] {
              session_->loop.post(delay, [this, run, kind, index, message] {
                  if (run != starts_) return;  // that program has ended since
                  if (kind < 5) {
                      core_->onMenuCommand(MenuItemId::LockCD, 0);
                  } else if (kind < 10) {
                      core_->onMenuCommand(MenuItemId::Unlock, 0);
                  } else if (kind < 14) {
                      core_->onTrayCallback(message);
                  } else if (kind < 18) {
                      // The tray offers the menu of the state at the moment of the click.
                      if (state_->DrivesLocked) {
                          // index picks Unlock or Cancel by its parity. In the main menu, the
                          // index below 8 chooses the command and is also passed as its index.
                          menuCommandNow(kUnlockCommands[index % 2], 0);
                      } else {
                          menuCommandNow(kMainCommands[index], index);
                      }
                  } else if (kind == 18 && session_->dialogs.last != nullptr) {
                      // Pressing OK gets the same depth and touched bookkeeping as a dialog
                      // action.
                      ++dialogDepth_;
                      dialogTouched_ = true;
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
    // r is below 400. 100 values advance time, 60 send tray messages, 50 send menu commands, 40
    // are dialog actions, and 30 each go to drive, settings and nested events. 20 lock, 15 unlock
    // with posts and 24 take short advances, so only r = 399 exits: one step in 400.
    const std::uint64_t r = random(400);
    if (r < 100) {
        const std::uint64_t spans[] = {50, 500, 8000};
        // Each advance is at least 1 ms; with a span of 500 it is 1 to 500 ms.
        return advance(1 + random(spans[random(3)]));
    }
    if (r < 160) return trayMessage(kMouseMessages[random(std::size(kMouseMessages))]);
    if (r < 210) {
        if (state_->DrivesLocked) {
            return menuCommand(kUnlockCommands[random(std::size(kUnlockCommands))]);
        }
        // With 3 drive entries the index runs from -1 to 3, one past each end of the entries.
        const int index = static_cast<int>(random(driveEntryCount() + 2)) - 1;
        return menuCommand(kMainCommands[random(std::size(kMainCommands))], index);
    }
    if (r < 250) return dialogAction(static_cast<int>(random(9)));
    if (r < 280) {
        randomDriveEvent();
        // These events return nothing, so step reports any failure recorded while they ran.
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
