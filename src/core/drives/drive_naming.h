// The drive forms derived from a port's drive strings. Windows names drives by letter
// ("D:\", "D:", "D"); Linux by device path, which stays the same in every form.
#pragma once

#include <string>

#include "core/seam.h"

namespace orv {

// The argument of SetDriveLock for a drive root: "D:" from "D:\"; a device path unchanged.
std::string LockArgument(DriveNaming naming, const std::string& root);
// The device that SetDriveLock opens: "\\.\D:" from "D:"; a device path unchanged.
std::string LockDevicePath(DriveNaming naming, const std::string& lockArgument);
// The drive named by a per-drive menu entry's caption: the single character before the
// first colon ("D"); for device paths the root as captioned ("/dev/sr0").
std::string EntryDrive(DriveNaming naming, const std::string& caption);
// The drive name whose space the disc information reports: the letter and colon of
// drive + ":\" ("D:"), empty when there is none; a device path unchanged.
std::string SpaceDriveName(DriveNaming naming, const std::string& drive);
// Whether a user's `name` (a command's drive) names the drive `root` as the menus show it:
// "D:\", "D:" or "D" in any case for letters; "/dev/sr0" or "sr0" for device paths.
bool NamesDrive(DriveNaming naming, const std::string& name, const std::string& root);

}  // namespace orv
