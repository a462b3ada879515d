// The door locks this process holds. The kernel keeps a door locked after the program
// ends, so every lock taken is noted here, released on the way out even where the normal
// shutdown cannot run (exit() from a lost display, abort() from a fatal error or an
// uncaught exception), and announced to the udev eject guard by a marker file.
// Usage: LinuxDrives notes each lock; main() calls InstallLastResortUnlock() once.
#pragma once

#include <string>

namespace orv::lnx {

// The folder of the eject guard's markers in the user's runtime folder, and the one marker
// of a drive: `<runtime>/orvane-eject-guard/<device name>` ("sr0") holding our process id.
inline constexpr const char* kGuardFolderName = "orvane-eject-guard";

// Notes that this process locked (or unlocked) the door of `devicePath` ("/dev/sr0"), and
// writes (or removes) its marker under $XDG_RUNTIME_DIR; without that variable the lock is
// still noted, only the guard cannot see it.
void NoteLockTaken(const std::string& devicePath);
void NoteLockReleased(const std::string& devicePath);

// Unlocks every door this process locked and has not unlocked, and removes its marker;
// each drive at most once, however often it is called. Safe in a signal handler.
void ReleaseHeldLocks();

// Runs ReleaseHeldLocks at exit() and on SIGABRT (abort(), std::terminate, fatal errors).
void InstallLastResortUnlock();

// How a door is unlocked; tests replace it. Must be safe in a signal handler.
using DoorUnlocker = void (*)(const char* devicePath);
void SetDoorUnlocker(DoorUnlocker unlocker);

}  // namespace orv::lnx
