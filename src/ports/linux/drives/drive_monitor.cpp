// Reads udev's add and remove events for disks and passes on those of CD drives. Events
// arrive after udev's rules ran, so a new drive's node already has its group and mode when
// the core tries to lock it.
#include "ports/linux/drives/drive_monitor.h"

#include <libudev.h>

#include <QSocketNotifier>

#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/held_locks.h"

namespace orv::lnx {

DriveMonitor::DriveMonitor(LinuxDrives& drives, Report added, Report removed)
    : drives_(drives), added_(std::move(added)), removed_(std::move(removed)) {
    for (const std::string& device : drives_.cdromDevices()) known_.insert(device);
    udev_ = udev_new();
    if (udev_ == nullptr) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr) return;
    // Whole disks only (no partitions, no other subsystems), filtered before we wake.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", "disk") < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        return;
    }
    notifier_ =
        std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

DriveMonitor::~DriveMonitor() {
    notifier_.reset();
    if (monitor_ != nullptr) udev_monitor_unref(monitor_);
    if (udev_ != nullptr) udev_unref(udev_);
}

void DriveMonitor::readEvents() {
    // The socket is non-blocking: every event queued is read, then the loop waits again.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        const std::string event = action != nullptr ? action : "";
        const std::string path = node != nullptr ? node : "";
        udev_device_unref(device);
        handle(event, path);
    }
}

void DriveMonitor::handle(const std::string& action, const std::string& devicePath) {
    if (devicePath.empty()) return;
    if (action == "add" && drives_.driveType(devicePath) == kDriveCdrom) {
        known_.insert(devicePath);
        if (added_) added_(devicePath);
    } else if (action == "remove" && known_.erase(devicePath) > 0) {
        // The disk took its lock with it; a disk that takes its name holds none of ours.
        ForgetGoneLocks();
        if (removed_) removed_(devicePath);
    }
}

}  // namespace orv::lnx
