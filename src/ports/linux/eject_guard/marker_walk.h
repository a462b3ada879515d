// The eject guard's way to a marker below a user's runtime folder. The guard runs as root
// over folders that users own, so the walk follows no link and crosses no mount: a link
// would make root open whatever the user points it at, and a mount may hang.
// Usage: `const int fd = OpenBeneath(userFolder, "orvane-eject-guard/sr0", Walk::Openat2);`
#pragma once

#include <string>

namespace orv::lnx {

enum class Walk {
    Openat2,     // the kernel's openat2 with RESOLVE_BENEATH and the rest; by components where
                 // the kernel has no openat2 (before Linux 5.6)
    Components,  // always component by component, each opened with O_NOFOLLOW
};

// Opens `relative` ("folder/file", no "." or ".." parts) below the folder `folder` for
// reading, without blocking, without following any link (the last part included) and
// without leaving the file system `folder` is on. A descriptor, or -1.
int OpenBeneath(int folder, const std::string& relative, Walk walk);

}  // namespace orv::lnx
