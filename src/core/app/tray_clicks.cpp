// What the tray icon's notifications do: the locked branch, the common step of every
// notification, the right-click menu (popped up here, or drawn by the desktop) and the
// left-click action; and the Properties command.
#include "core/app/app.h"
#include "core/settings/properties_presenter.h"

namespace orv {

void App::HandleButtons(int buttonState) {
    if (state.DrivesLocked) {
        if (buttonState == 1 || buttonState == 2) {
            machine.shell.showPopupMenu(menus.Unlock(), MenuAlign::RightEdgeAtPointer);
        }
        return;
    }

    Timer2.SetEnabled(true);
    if (state.AutoCloseMouse) CloseDrive(state.PRIM_DRIVE);

    if (buttonState == 2) {
        machine.shell.bringToForeground();
        StartSpinRun();            // the main menu opening starts a spin run
        RefreshDrivesIfChanged();  // the drives present now, USB drives come and go
        machine.shell.showPopupMenu(menus.Main(), MenuAlign::LeftEdgeAtPointer);
        return;
    }
    if (buttonState != 1) return;

    if (!state.DiscPresent) {
        EjectDrive(state.PRIM_DRIVE);
        return;
    }
    // Read at each click, so a change in the Properties dialog applies to the next one.
    // An "OpenClick" that cannot be read counts as "01": the tray opens, as it would with
    // no disc. An "OpenExplore" that cannot be read opens no window and shows no balloon
    // the user never asked for.
    if (settings.Is(Key::OpenClick, "01")) {
        EjectDrive(state.PRIM_DRIVE);
        return;
    }
    if (settings.Read(Key::OpenExplore) == "01") {
        DiscInfoCommand();
        ExploreCommand();
    }
}

Menu App::onMenuAboutToShow() {
    if (!started_ || ended_ || shuttingDown_ || state.DrivesLocked) return ContextMenu();
    // The same steps as a right click on a docked icon, the popup excepted: the desktop
    // shows the menu and already holds the focus a popup would need.
    Timer2.SetEnabled(true);
    if (state.AutoCloseMouse) CloseDrive(state.PRIM_DRIVE);
    StartSpinRun();
    RefreshDrivesIfChanged();
    return menus.Main();
}

Menu App::ContextMenu() const {
    return state.DrivesLocked ? menus.Unlock() : menus.Main();
}

void App::PropertiesCommand() {
    // Touching the dialog loads it first when it is not loaded; a reopened dialog starts
    // from the store again.
    if (!dialog_ || !dialog_->loaded()) dialog_ = std::make_unique<PropertiesPresenter>(*this);
    // The drives present now: a USB drive may have come or gone since the last listing.
    RefreshDrivesIfChanged();
    dialog_->SetPrimaryDriveChoices(CurrentCdDriveList());
    dialog_->Show();
}

}  // namespace orv
