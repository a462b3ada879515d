// The eject guard's one question: does a running Orvane process of some user hold a lock
// on this drive? udev asks it (through the helper program orvane-eject-guard) when the
// drive's own eject button is pressed; a yes keeps the tray shut.
// Usage: `EjectGuarded("sr0")`, or with test folders `EjectGuarded("sr0", {root, proc})`.
#pragma once

#include <string>

namespace orv::lnx {

struct GuardPaths {
    std::string runtimeRoot = "/run/user";  // each user's runtime folder, named by user id
    std::string proc = "/proc";
    std::string sysfs = "/sys";  // where the disk under the name is read
};

// True only when some `<runtimeRoot>/<uid>/orvane-eject-guard/<kernelName>` marker, owned
// by the owner of that runtime folder, names the process id of a live process of that same
// user whose program is orvane. Anything else (no marker, a marker left by a crashed run,
// a process of another program or user, an unreadable or odd file) answers false, so the
// button keeps working as it does without the guard. A marker that names a disk instance
// counts only for that disk: `eventDisk` (the event's DISKSEQ), or when empty the disk now
// under the name; a drive that came back, or another that took the name, is not held.
bool EjectGuarded(const std::string& kernelName, const GuardPaths& paths = {},
                  const std::string& eventDisk = {});

}  // namespace orv::lnx
