// Which disk a kernel name such as "sr0" stands for now. The kernel numbers every disk it
// creates (sysfs `diskseq`, never reused while it runs), so a USB drive pulled out and
// plugged back in as sr0, or another drive that took its name, reads a new number. A CD
// drive's number also moves on when its medium changes (the tray opened), which a locked
// door does not allow: a lock's disk keeps its number for as long as the lock holds.
// Usage: `DiskInstance("sr0")` -> "17"; the raw form below is safe in a signal handler.
#pragma once

#include <cstddef>
#include <string>

namespace orv::lnx {

// The instance number of disk `kernelName` under `sysfs` ("/sys"), as decimal digits; the
// empty text when the disk is not there or the kernel does not number its disks.
std::string DiskInstance(const std::string& kernelName, const std::string& sysfs = "/sys");

// The same into `out` (NUL-terminated, empty on failure), with only open, read and close,
// so that a signal handler may call it. `size` of 24 holds any 64-bit number.
void ReadDiskInstance(const char* sysfs, const char* kernelName, char* out, std::size_t size);

// The kernel name of a device path: "/dev/sr0" gives "sr0".
std::string KernelNameOf(const std::string& devicePath);

}  // namespace orv::lnx
