// The start-up and shutdown sequences of the hidden main window.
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

void App::shutdown() {
    if (!started_ || shuttingDown_ || ended_) return;
    shuttingDown_ = true;
    if (dialog_ && dialog_->loaded()) dialog_->Unload();
    UnlockCommand();  // every exit unlocks, locked or not, with its two waits
    tray.TrayRemoveIcon();
    if (state.EjectOnShutdown && state.DiscPresent) EjectDrive(state.PRIM_DRIVE);
    ended_ = true;
    for (TimerId id :
         {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4, TimerId::Timer6, TimerId::Timer7}) {
        timer(id).SetEnabled(false);
    }
    machine.loop.endProcess();
}

}  // namespace orv
