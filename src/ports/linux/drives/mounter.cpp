// The plain mounter: system calls where the user may make them, the mount programs (which
// honour fstab's "user" entries) where not. It finishes before it returns.
#include "ports/linux/drives/mounter.h"

#include <sys/mount.h>

#include "ports/linux/drives/mount_table.h"
#include "ports/linux/launch/child_process.h"

namespace orv::lnx {

void PlainMounter::unmount(const std::string& device, UnmountDone done) {
    std::string reason;
    for (const std::string& point : MountPoints(mountInfo_, device)) {
        if (::umount2(point.c_str(), 0) == 0) continue;
        if (RunAndWait({"umount", point}, programLimitMs_) != 0) {
            reason = "Could not unmount " + point + " (it may be in use)";
        }
    }
    const bool unmounted = MountPoints(mountInfo_, device).empty();
    done(unmounted, unmounted ? std::string() : reason);
}

void PlainMounter::mount(const std::string& device, MountDone done) {
    std::vector<std::string> points = MountPoints(mountInfo_, device);
    if (points.empty()) {
        RunAndWait({"mount", device}, programLimitMs_);
        points = MountPoints(mountInfo_, device);
    }
    if (points.empty()) {
        done(std::nullopt, "Could not mount " + device);
        return;
    }
    done(points.front(), {});
}

}  // namespace orv::lnx
