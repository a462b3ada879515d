// Opening and closing a drive's tray: the two multimedia command strings formed for the
// drive string exactly as the caller gave it, handed to the drive system in one request.
#include "core/drives/door_commands.h"

#include "core/app/app.h"

namespace orv {

namespace {

DoorCommand FormDoorCommand(const std::string& drive, bool open) {
    DoorCommand command;
    command.drive = drive;
    command.open = open;
    command.openCommand = "Open " + drive + ": Alias Drive" + drive + " Type CDAudio";
    command.doorCommand = "Set Drive" + drive + (open ? " Door Open" : " Door Closed");
    return command;
}

}  // namespace

// A machine without CD drives leaves the primary drive empty. Commands that name no drive
// can only fail or reach a drive nobody chose, so none are sent.
TrayMove MoveTray(DriveSystem& drives, const std::string& drive, bool open) {
    if (drive.empty()) return TrayMove::Now;
    return drives.moveTray(FormDoorCommand(drive, open));
}

void App::EjectDrive(const std::string& drive) {
    // A disc that must be unmounted first (perhaps behind a password prompt) opens its tray
    // later: the watch and the countdown wait for it, or a close could come before the open.
    if (MoveTray(machine.drives, drive, true) == TrayMove::Later) return;
    // The watch is armed whether or not the tray moved: failures are silent.
    GetDriveInformation();
}

void App::onTrayOpened(const std::string&) {
    if (!started_ || ended_ || shuttingDown_) return;
    GetDriveInformation();
}

void App::CloseDrive(const std::string& drive) {
    MoveTray(machine.drives, drive, false);
}

}  // namespace orv
