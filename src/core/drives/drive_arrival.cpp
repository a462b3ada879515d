// Drives that come and go while the program runs (USB drives above all): the drive list,
// the menus, the primary drive and the Properties dialog's list follow them, and a drive
// that comes while the drives are locked is locked as it appears, or the user is told.
#include "core/app/app.h"
#include "core/drives/drive_list.h"
#include "core/drives/drive_naming.h"
#include "core/settings/properties_presenter.h"

namespace orv {

void App::onDriveAdded(const std::string& drive) {
    if (!started_ || ended_ || shuttingDown_) return;
    FollowDrives();
    if (state.DrivesLocked) LockArrivedDrive(drive);
}

void App::onDriveRemoved(const std::string& drive) {
    if (!started_ || ended_ || shuttingDown_) return;
    // Its lock went with it; a drive that later comes under the same name is another device.
    heldLocks_.erase(drive);
    FollowDrives();
}

void App::FollowDrives() {
    const std::string primaryBefore = state.PRIM_DRIVE;
    RefreshDriveMenu();
    if (dialog_ && dialog_->loaded()) dialog_->SetPrimaryDriveChoices(CurrentCdDriveList());
    // What the watch knew about the disc belongs to the drive that was primary; the next
    // tick reads the drive that serves now.
    if (state.PRIM_DRIVE != primaryBefore) Timer2.SetEnabled(true);
}

void App::LockArrivedDrive(const std::string& drive) {
    // The padlock says every drive is locked: a new one must be too, or the user must know.
    if (!IsPresentCdDrive(machine.drives, drive)) return;
    std::string reason;
    if (SetDriveLock(LockArgument(machine.drives.naming(), drive), true, &reason)) {
        heldLocks_.insert(drive);
        return;
    }
    tray.TrayShowBalloon(
        "This CD drive is not locked: " + drive + (reason.empty() ? "" : " (" + reason + ")"),
        "Orvane");
    // The balloon puts the disc on the icon; the other drives are still locked.
    tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
}

void App::RefreshDrivesIfChanged() {
    // Listing the drives is cheap; reading every drive's label (which may spin a disc up)
    // is not, so the entries are rebuilt only when the drives are not those listed last.
    if (CurrentCdDrives(machine.drives) != CurrentCdDriveList()) RefreshDriveMenu();
}

std::vector<std::string> App::CurrentCdDriveList() const {
    const int n = CountOf(state.CdDrives);
    return std::vector<std::string>(state.CdDrives.begin() + 1, state.CdDrives.begin() + 1 + n);
}

}  // namespace orv
