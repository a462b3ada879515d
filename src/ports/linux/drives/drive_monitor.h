// Tells the core when a CD drive comes or goes (a USB drive plugged in or pulled out), from
// udev's device events through libudev's monitor, as the system's own programs follow
// devices. The monitor's socket is filtered in the kernel to disks, so other devices never
// wake the program; without udev (a container) nothing arrives and nothing changes.
// Usage: `DriveMonitor monitor(drives, events);` once the core's events are connected.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace orv::lnx {

class LinuxDrives;

class DriveMonitor {
public:
    // `added` and `removed` get the drive's device path ("/dev/sr1").
    using Report = std::function<void(const std::string& devicePath)>;
    DriveMonitor(LinuxDrives& drives, Report added, Report removed);
    ~DriveMonitor();
    DriveMonitor(const DriveMonitor&) = delete;
    DriveMonitor& operator=(const DriveMonitor&) = delete;

    // False when udev's monitor could not be opened (no netlink, no udev).
    bool watching() const { return notifier_ != nullptr; }

    // One device event as udev gives it ("add", "/dev/sr1"): passed on when it is a CD
    // drive's coming or going. Called for each event read; tests call it directly.
    void handle(const std::string& action, const std::string& devicePath);

private:
    void readEvents();

    LinuxDrives& drives_;
    Report added_, removed_;
    std::set<std::string> known_;  // the CD drives seen: a removed disk has no type to read
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orv::lnx
