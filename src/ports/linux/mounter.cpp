// The plain mounter: system calls where the user may make them, the mount programs (which
// honour fstab's "user" entries) where not.
#include "ports/linux/mounter.h"

#include <sys/mount.h>

#include "ports/linux/child_process.h"
#include "ports/linux/mount_table.h"

namespace orv::lnx {

bool PlainMounter::unmount(const std::string& device) {
    for (const std::string& point : MountPoints(mountInfo_, device)) {
        if (::umount2(point.c_str(), 0) == 0) continue;
        RunAndWait({"umount", point});
    }
    return MountPoints(mountInfo_, device).empty();
}

std::optional<std::string> PlainMounter::mount(const std::string& device) {
    std::vector<std::string> points = MountPoints(mountInfo_, device);
    if (points.empty()) {
        RunAndWait({"mount", device});
        points = MountPoints(mountInfo_, device);
    }
    if (points.empty()) return std::nullopt;
    return points.front();
}

}  // namespace orv::lnx
