// The disc information command: a spin run and a balloon over the tray icon with the
// primary drive's status, its label and the space figures of the disc in it.
#include "core/app/app.h"
#include "core/automation/disc_space.h"
#include "core/drives/drive_naming.h"

namespace orv {

void App::DiscInfoCommand() {
    StartSpinRun();
    const std::string space = GetDiscSpace(state.PRIM_DRIVE);
    const std::string title = "Disc Info: " + state.PRIM_DRIVE + " (" + state.DiscLabel + ")";
    // The status follows the last watch tick, not the drive itself: a disc put in since
    // then is still reported missing while its figures already show.
    const std::string status =
        state.DiscPresent ? "Status: Disc Ready" : "Status: No Primary Disc Found";
    // Shown in every case; with no figures the text ends with the two line breaks.
    tray.TrayShowBalloon(status + "\r\n\r\n" + space, title);
}

std::string App::GetDiscSpace(const std::string& drive) {
    const std::string name = SpaceDriveName(machine.drives.naming(), drive);
    if (name.empty()) return {};  // nothing names a drive: no figure can be read
    const DiskSpace space = machine.drives.diskSpace(name);
    // A figure that cannot be read is left out; the two parts sit on lines of their own,
    // which keeps them apart in a balloon that wraps at its own width.
    std::string text;
    if (space.availableToUser)
        text = SpacePart("Free Space: ", *space.availableToUser, machine.regional);
    if (space.totalSize) {
        if (!text.empty()) text += "\r\n";
        text += SpacePart("Total Size: ", *space.totalSize, machine.regional);
    }
    return text;
}

}  // namespace orv
