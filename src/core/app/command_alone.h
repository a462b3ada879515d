// `orvane --eject` and `--close` when no copy of the program runs: the tray moves as the
// menu item would move it, and the process ends with no icon, no watch and no settings
// written.
#pragma once

#include "core/app/program_commands.h"
#include "core/seam.h"

namespace orv {

// Moves the tray of the named drive (or the primary one); Done when the command was sent,
// otherwise why not (NoDrive, UnknownDrive). Any other command answers NotRunning.
CommandOutcome RunWithoutProgram(DriveSystem& drives, SettingsStore& store,
                                 const ProgramCommand& command);

}  // namespace orv
