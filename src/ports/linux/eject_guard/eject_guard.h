// The eject guard's one question: does a running Orvane process of some user hold a lock
// on this drive? udev asks it (through the helper program orvane-eject-guard) when the
// drive's own eject button is pressed; a yes keeps the tray shut.
// Usage: `EjectGuarded("sr0")`, or with test folders `EjectGuarded("sr0", {root, proc})`.
#pragma once

#include <string>

#include "ports/linux/eject_guard/marker_walk.h"

namespace orv::lnx {

struct GuardPaths {
    std::string runtimeRoot = "/run/user";  // each user's runtime folder, named by user id
    std::string proc = "/proc";
    std::string dev = "/dev";                  // the drives' device nodes
    std::string seats = "/run/systemd/seats";  // logind's seat files, where logind runs
    std::string seat = "seat0";                // the drive's seat (see SeatOf)
    std::string sysfs = "/sys";                // where the disk under the name is read
    Walk walk = Walk::Openat2;                 // tests also walk as without openat2
};

// True only when some `<runtimeRoot>/<uid>/orvane-eject-guard/<kernelName>` marker, owned
// by the owner of that runtime folder (named by that owner's id), names the process id of
// a live process of that same user whose program is orvane, and that user may open the
// drive now (see MayOpenDevice). Anything else (no marker, a marker left by a crashed run,
// a process of another program or user, a user without access to the drive, a link on
// the way, an unreadable or odd file) answers false, so the button keeps working as it
// does without the guard. A marker that names a disk instance counts only for that disk:
// `eventDisk` (the event's DISKSEQ), or when empty the disk now under the name; a drive
// that came back, or another that took the name, is not held.
bool EjectGuarded(const std::string& kernelName, const GuardPaths& paths = {},
                  const std::string& eventDisk = {});

}  // namespace orv::lnx
