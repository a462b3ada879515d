// Which of udev's device events reach the core as a CD drive coming or going, on a fake
// sysfs tree: a CD drive added or removed does, other disks and other actions do not, and a
// removed drive's lock is dropped with it.
#include "ports/linux/drives/drive_monitor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "os_test_folder.h"
#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/held_locks.h"
#include "qt_test_app.h"

namespace orv::lnx {
namespace {

using Strings = std::vector<std::string>;

class DriveMonitorTest : public ::testing::Test {
protected:
    DriveMonitorTest() {
        test::QtApp();
        folder.write("sys/class/block/sr0/device/type", "5\n");
        folder.write("sys/class/block/sda/device/type", "0\n");
        // Made once the drives are in place: it knows those there at its start.
        monitor = std::make_unique<DriveMonitor>(
            drives, [this](const std::string& d) { told.push_back("added " + d); },
            [this](const std::string& d) { told.push_back("removed " + d); });
    }
    std::string dev(const std::string& name) const { return folder / ("dev/" + name); }
    void plugIn(const std::string& name) {
        folder.write("sys/class/block/" + name + "/device/type", "5\n");
    }

    test::ScratchFolder folder;
    LinuxDrives drives{{folder / "sys", folder / "dev", folder / "mountinfo"}, nullptr};
    Strings told;
    std::unique_ptr<DriveMonitor> monitor;
};

TEST_F(DriveMonitorTest, OnlyACdDriveComingOrGoingIsPassedOn) {
    struct Row {
        const char* name;
        const char* action;
        const char* device;
        bool plugIn;  // the drive is in sysfs as a CD drive when the event comes
        Strings told;
    };
    const Row rows[] = {
        {"a CD drive added", "add", "sr1", true, {"added sr1"}},
        {"another disk added", "add", "sda", false, {}},
        {"another disk removed", "remove", "sda", false, {}},
        {"a drive there at the start removed", "remove", "sr0", false, {"removed sr0"}},
        {"removed twice", "remove", "sr0", false, {}},
        {"the added drive removed", "remove", "sr1", false, {"removed sr1"}},
        {"a disc changed", "change", "sr2", true, {}},
        {"no node", "add", "", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        told.clear();
        if (row.plugIn && row.device[0] != '\0') plugIn(row.device);
        monitor->handle(row.action, row.device[0] != '\0' ? dev(row.device) : "");
        Strings expected;
        for (const std::string& line : row.told) {
            const std::size_t space = line.find(' ');
            expected.push_back(line.substr(0, space + 1) + dev(line.substr(space + 1)));
        }
        EXPECT_EQ(told, expected);
    }
}

// The drive took its lock with it: the eject guard's marker goes at once, not at the end.
TEST_F(DriveMonitorTest, ARemovedDrivesLockIsDropped) {
    ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
    SetHeldLocksSysfs(folder / "sys");
    folder.write("sys/class/block/sr0/diskseq", "7\n");
    NoteLockTaken(dev("sr0"));
    const std::string marker = folder / (std::string(kGuardFolderName) + "/sr0");
    ASSERT_EQ(::access(marker.c_str(), F_OK), 0);
    folder.write("sys/class/block/sr0/diskseq", "9\n");  // gone, and back as a new disk
    monitor->handle("remove", dev("sr0"));
    EXPECT_NE(::access(marker.c_str(), F_OK), 0);
    SetHeldLocksSysfs("/sys");
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace orv::lnx
