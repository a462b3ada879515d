// Where a device is mounted, from the kernel's mount table (/proc/self/mountinfo).
// Usage: `MountPoints("/proc/self/mountinfo", "/dev/sr0")`.
#pragma once

#include <string>
#include <vector>

namespace orv::lnx {

struct MountEntry {
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;  // the part of the file system mounted ("/" for all of it)
    std::string mountPoint;
    std::string fileSystem;
    std::string source;
};

// The entries of mountinfo text, with the octal escapes (\040 for a blank) undone.
std::vector<MountEntry> ParseMountInfo(const std::string& text);
// The folders where `device` is mounted whole, in table order: entries whose device number
// is the device node's, or, for a path that is no device node, whose source is the path.
std::vector<std::string> MountPoints(const std::string& mountInfoPath, const std::string& device);

}  // namespace orv::lnx
