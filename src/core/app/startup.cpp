// The start-up and shutdown sequences of the hidden main window, and the exit's drive work
// run early when the system announces the end of the session.
#include "core/app/app.h"
#include "core/settings/properties_presenter.h"

namespace orv {

void App::start() {
    if (started_) return;
    started_ = true;
    // Timers follow the loop from the window's load on; Timer6 starts counting here.
    for (TimerId id :
         {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4, TimerId::Timer6, TimerId::Timer7}) {
        timer(id).Attach(machine.loop);
    }
    // The drive menu exists before the hide settings are applied, and the icon comes last,
    // once its colour is known.
    SeedDefaultSettings();
    BuildDriveMenu();
    LoadSettings();
    tray.TrayAddIcon("Orvane");
    iconAdded_ = true;
    if (waitingNotice_) {
        tray.TrayShowBalloon(waitingNotice_->first, waitingNotice_->second);
        waitingNotice_.reset();
    }
}

namespace {
// What the system shows beside the program while the session's end waits for it.
constexpr char kSessionEndReason[] = "Unlocking the CD drives";
}  // namespace

void App::shutdown() {
    if (!started_ || shuttingDown_ || ended_) return;
    shuttingDown_ = true;
    if (dialog_ && dialog_->loaded()) dialog_->Unload();
    // Every exit unlocks, locked or not, with its two waits; an announced session end has
    // sent the unlock requests already (its waits may still be running beneath this call,
    // and the system does not wait for them again). A lock given since then is undone.
    if (sessionEnd_ == SessionEnd::None || state.DrivesLocked) UnlockCommand();
    tray.TrayRemoveIcon();
    if (sessionEnd_ != SessionEnd::Done && state.EjectOnShutdown && state.DiscPresent) {
        EjectDrive(state.PRIM_DRIVE);
    }
    ended_ = true;
    for (TimerId id :
         {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4, TimerId::Timer6, TimerId::Timer7}) {
        timer(id).SetEnabled(false);
    }
    machine.loop.endProcess();
}

void App::sessionEnding() {
    if (!started_ || shuttingDown_ || ended_ || sessionEnd_ != SessionEnd::None) return;
    // The slow part of the exit (the waits, the disc query of the balloon, the tray) runs
    // while the system still waits for the answer; the end itself then only removes the
    // icon. Should the end come inside the waits, shutdown finishes from there.
    sessionEnd_ = SessionEnd::Running;
    sessionEndCancelled_ = false;
    machine.shell.setSessionEndReason(kSessionEndReason);
    UnlockCommand();
    if (ended_) return;
    if (state.EjectOnShutdown && state.DiscPresent) EjectDrive(state.PRIM_DRIVE);
    sessionEnd_ = sessionEndCancelled_ ? SessionEnd::None : SessionEnd::Done;
    machine.shell.setSessionEndReason("");
}

void App::sessionEndCancelled() {
    if (sessionEnd_ == SessionEnd::Running) {
        sessionEndCancelled_ = true;
    } else {
        sessionEnd_ = SessionEnd::None;
    }
}

}  // namespace orv
