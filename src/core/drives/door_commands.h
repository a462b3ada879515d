// One tray movement as the menus make it, for the commands that move a tray without the
// program's window (`orvane --eject` with no running copy).
#pragma once

#include <string>

#include "core/seam.h"

namespace orv {

// Sends the open or close command strings for `drive`; nothing for the empty drive string
// (answered Now). Later: the tray opens once its disc has been unmounted (see
// DriveSystem::moveTray).
TrayMove MoveTray(DriveSystem& drives, const std::string& drive, bool open);

}  // namespace orv
