// What the eject-button cases read of systemd-udevd: its settled state and the guard's
// answers in its debug log (guest_init.sh names it in $UDEVD_LOG for the guest's second
// phase), and whether the tray opens within the patience a slow emulated machine needs.
#pragma once

#include <ios>
#include <ostream>
#include <string>

#include "tests/vm/host_link.h"

namespace orv::vm {

// What the guard told udev: success (the tray is kept shut), failure, or nothing at all.
enum class Verdict { Kept, Refused, NotAsked };
void PrintTo(Verdict verdict, std::ostream* out);

// Waits until udev has handled every event queued (udevadm settle, bounded).
void Settle();
// The log from byte `offset` on, and its size now.
std::string LogFrom(std::streamoff offset);
std::streamoff LogSize();
// Whether `log` holds the guard's run for `kernelName` (with or without the disk's number
// after it) ending in `outcome` ("succeeded", "failed").
bool GuardAnswered(const std::string& log, const std::string& kernelName,
                   const std::string& outcome);
// Waits for the guard's answer about sr0 in udevd's log after `offset`; gives up early
// when the tray opened and no question was expected.
Verdict GuardVerdict(HostLink& host, std::streamoff offset, bool expectAsked);
bool TrayOpensWithinPatience(HostLink& host);

}  // namespace orv::vm
