// What the eject-button cases read of udev: its settled state and the guard's answer in
// systemd-udevd's debug log (UDEVD_LOG, set by the guest's second phase), and whether the
// tray opens within the patience a slow emulated machine needs.
#pragma once

#include <ios>
#include <ostream>

#include "tests/vm/host_link.h"

namespace orv::vm {

// What the guard told udev: success (the tray is kept shut), failure, or nothing at all.
enum class Verdict { Kept, Refused, NotAsked };
void PrintTo(Verdict verdict, std::ostream* out);

// Waits until udev has handled every event so far.
void Settle();
// Where udevd's log ends now.
std::streamoff UdevLogSize();
// Waits for the guard's answer about sr0 in udevd's log after `offset`; gives up early
// when the tray opened and no question was expected.
Verdict GuardVerdict(HostLink& host, std::streamoff offset, bool expectAsked);
bool TrayOpensWithinPatience(HostLink& host);

}  // namespace orv::vm
