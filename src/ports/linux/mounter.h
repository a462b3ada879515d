// Mounting and unmounting a disc: a mounted disc must be unmounted before its tray will
// open, and mounted before a file manager can show it. `PlainMounter` needs no desktop
// service; the desktop library adds one that asks UDisks2, which needs no root.
// Usage: `auto mounter = std::make_shared<PlainMounter>();`
#pragma once

#include <optional>
#include <string>

namespace orv::lnx {

class Mounter {
public:
    virtual ~Mounter() = default;
    // Unmounts every mount of `device`. True when none is left; on failure the mounts
    // that could not be undone stay as they were.
    virtual bool unmount(const std::string& device) = 0;
    // Mounts `device` where the system puts removable discs. The mount point, or nullopt.
    virtual std::optional<std::string> mount(const std::string& device) = 0;
};

// umount2 for each mount point (enough for root), else the umount program (which lets a
// user undo a mount fstab marks "user"); mount through the mount program and fstab.
class PlainMounter : public Mounter {
public:
    explicit PlainMounter(std::string mountInfoPath = "/proc/self/mountinfo")
        : mountInfo_(std::move(mountInfoPath)) {}

    bool unmount(const std::string& device) override;
    std::optional<std::string> mount(const std::string& device) override;

private:
    std::string mountInfo_;
};

}  // namespace orv::lnx
