// The drives as the kernel knows them: every block device of CD-ROM type, named by its
// device path ("/dev/sr0"). Usage: `LinuxDrives drives;` for this machine, or
// `LinuxDrives drives({sysfs, dev, mountinfo}, std::make_shared<SomeMounter>())`.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/seam.h"
#include "ports/linux/drives/mounter.h"

namespace orv::lnx {

// Where the kernel's views live; tests point them at fake trees.
struct SystemPaths {
    std::string sysfs = "/sys";
    std::string dev = "/dev";
    std::string mountInfo = "/proc/self/mountinfo";
};

class LinuxDrives : public DriveSystem {
public:
    LinuxDrives();
    LinuxDrives(SystemPaths paths, std::shared_ptr<Mounter> mounter);

    DriveNaming naming() const override { return DriveNaming::DevicePaths; }
    std::string logicalDriveStrings(std::uint32_t bufferLength) override;
    std::uint32_t driveType(const std::string& drive) override;
    void queryVolume(const std::string& drive, VolumeBuffers& buffers) override;
    TrayMove moveTray(const DoorCommand& command) override;
    bool setMediaLock(const std::string& devicePath, bool prevent,
                      std::string* reason = nullptr) override;
    DiskSpace diskSpace(const std::string& driveName) override;
    // Labels are UTF-8 here; a byte that starts no well-formed sequence stands alone.
    std::size_t characterSize(const std::string& text, std::size_t at) const override;

    // The CD-ROM device paths, in name order (sr2 before sr10).
    std::vector<std::string> cdromDevices() const;
    // Where a tray that could not open after its unmount is reported.
    void setFailureReport(WorkFailed report) { failed_ = std::move(report); }
    // Where a tray that opened after its unmount is reported (the core's onTrayOpened).
    using TrayOpened = std::function<void(const std::string& drive)>;
    void setOpenedReport(TrayOpened report) { opened_ = std::move(report); }

private:
    bool isCdrom(const std::string& blockName) const;

    SystemPaths paths_;
    // What the last listing found of each block device, by name: the kernel's entry (its
    // inode, new for every device the kernel adds) and whether it is a CD-ROM drive. A
    // device keeps its kind for as long as its entry lives, so an entry seen before needs
    // no look at its type again: the disc watch lists the drives every few seconds, and
    // each look walks a link through sysfs.
    struct SeenEntry {
        std::uint64_t inode = 0;
        bool cdrom = false;
    };
    mutable std::map<std::string, SeenEntry> seen_;
    std::shared_ptr<Mounter> mounter_;
    WorkFailed failed_;
    TrayOpened opened_;
};

}  // namespace orv::lnx
