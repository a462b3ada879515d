// The door locks this process holds. The kernel keeps a door locked after the program
// ends, so every lock taken is noted here, released on the way out even where the normal
// shutdown cannot run (exit() from a lost display, abort() from a fatal error or an
// uncaught exception), and announced to the udev eject guard by a marker file.
// Usage: LinuxDrives notes each lock; main() calls InstallLastResortUnlock() once.
#pragma once

#include <string>

namespace orv::lnx {

// The folder of the eject guard's markers in the user's runtime folder, and the one marker
// of a drive: `<runtime>/orvane-eject-guard/<device name>` ("sr0") holding our process id
// on its first line and, where the kernel numbers its disks, the instance number of the
// disk locked (DiskInstance) on the second: a lock belongs to a disk, not to a name.
inline constexpr const char* kGuardFolderName = "orvane-eject-guard";

// Notes that this process locked (or unlocked) the door of `devicePath` ("/dev/sr0"), and
// writes (or removes) its marker under $XDG_RUNTIME_DIR; without that variable the lock is
// still noted, only the guard cannot see it.
void NoteLockTaken(const std::string& devicePath);
void NoteLockReleased(const std::string& devicePath);

// Drops the locks whose disk has gone (pulled out, or its name taken by another disk) and
// removes their markers: the lock went with the disk, and nothing is sent to the new one.
void ForgetGoneLocks();

// Unlocks every door this process locked and has not unlocked, and removes its marker;
// each drive at most once, however often it is called; a disk that has gone is not asked.
// Safe in a signal handler.
void ReleaseHeldLocks();

// Runs ReleaseHeldLocks at exit() and on SIGABRT (abort(), std::terminate, fatal errors).
void InstallLastResortUnlock();

// How a door is unlocked; tests replace it. Must be safe in a signal handler.
using DoorUnlocker = void (*)(const char* devicePath);
void SetDoorUnlocker(DoorUnlocker unlocker);
// Where the disks' instance numbers are read ("/sys"); tests point it at a fake tree.
void SetHeldLocksSysfs(const std::string& sysfs);

}  // namespace orv::lnx
