// What systemd-udevd did, read from its debug log (guest_init.sh names it in $UDEVD_LOG) in
// the guest's second phase: the eject guard's answers, and waiting until udev is idle.
#pragma once

#include <ios>
#include <string>

namespace orv::vm {

// Waits until udev has handled every event queued (udevadm settle, bounded).
void Settle();
// The log from byte `offset` on, and its size now.
std::string LogFrom(std::streamoff offset);
std::streamoff LogSize();
// Whether `log` holds the guard's run for `kernelName` (with or without the disk's number
// after it) ending in `outcome` ("succeeded", "failed").
bool GuardAnswered(const std::string& log, const std::string& kernelName,
                   const std::string& outcome);

}  // namespace orv::vm
