// Mounting and unmounting a disc: a mounted disc must be unmounted before its tray will
// open, and mounted before a file manager can show it. Both may wait on a desktop service
// (a password prompt, a spinning disc), so they answer through a callback and never hold up
// the icon. `PlainMounter` needs no desktop service; the desktop library adds one that asks
// UDisks2, which needs no root. Usage: `mounter->mount("/dev/sr0", [](auto folder, auto why) {});`
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/seam.h"

namespace orv::lnx {

// Where drive work finished late reports its failure: the core's CoreEvents::onDriveWorkFailed.
using WorkFailed =
    std::function<void(DriveWork work, const std::string& drive, const std::string& reason)>;

// True when no mount of the device is left; else the system's words for what stopped it.
using UnmountDone = std::function<void(bool unmounted, const std::string& reason)>;
// The folder where the disc is now mounted, or nullopt and the system's words for why not.
using MountDone =
    std::function<void(const std::optional<std::string>& folder, const std::string& reason)>;

class Mounter {
public:
    virtual ~Mounter() = default;
    // Unmounts every mount of `device`; on failure the mounts that could not be undone stay
    // as they were. `done` runs once, on this thread, during the call or from the event loop.
    virtual void unmount(const std::string& device, UnmountDone done) = 0;
    // Mounts `device` where the system puts removable discs (a mount already there is
    // taken as it is). `done` runs as for unmount.
    virtual void mount(const std::string& device, MountDone done) = 0;
};

// umount2 for each mount point (enough for root), else the umount program (which lets a
// user undo a mount fstab marks "user"); mount through the mount program and fstab. The
// programs run while the caller waits, each for at most `programLimitMs`, then are killed:
// a hung mount must not hold the icon for longer.
class PlainMounter : public Mounter {
public:
    explicit PlainMounter(std::string mountInfoPath = "/proc/self/mountinfo",
                          int programLimitMs = 10000)
        : mountInfo_(std::move(mountInfoPath)), programLimitMs_(programLimitMs) {}

    void unmount(const std::string& device, UnmountDone done) override;
    void mount(const std::string& device, MountDone done) override;

private:
    std::string mountInfo_;
    int programLimitMs_;
};

}  // namespace orv::lnx
