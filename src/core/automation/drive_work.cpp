// Drive work that a port finished after the command returned: a tray that waited for its
// disc to be unmounted, a folder that waited for its disc to be mounted. The user asked for
// it and is still waiting for a window or a tray, so a failure is told in a balloon.
#include "core/app/app.h"

namespace orv {

void App::onDriveWorkFailed(DriveWork work, const std::string& drive, const std::string& reason) {
    // Once the exit has begun the icon is going or gone; nothing is left to tell.
    if (!started_ || ended_ || shuttingDown_) return;
    const std::string title =
        (work == DriveWork::OpenTray ? "Cannot open the tray of " : "Cannot open ") + drive;
    tray.TrayShowBalloon(reason.empty() ? "The system gave no reason." : reason, title);
    // A balloon puts the disc on the icon; the drives may have been locked while the work
    // was on its way, and then the padlock must stay.
    if (state.DrivesLocked) tray.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
}

}  // namespace orv
