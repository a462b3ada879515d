// The program's drive code as a desktop user runs it, on the real driver: uid 1000 in the
// cdrom group with no capabilities, the node root:cdrom 0660 as udev's default rules make
// it, and the disc mounted by root as the desktop's disk service does. The kernel treats
// such a user differently from root (an unlock is refused while the disc is mounted), and
// the program must still do, and say, what is true. Judged by what QEMU reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vm/host_link.h"
#include "tests/vm/real_drive_rig.h"
#include "tests/vm/user_program.h"

namespace orv::vm {
namespace {

using Moves = std::vector<std::string>;

const std::string kMarker = "/run/user/1000/orvane-eject-guard/sr0";

bool HasMarker() {
    return ::access(kMarker.c_str(), F_OK) == 0;
}

class UserDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ResetDrive(kDiscDrive));
        struct stat node {};
        ASSERT_EQ(::stat(kDiscDrive.device, &node), 0);
        ASSERT_TRUE(node.st_uid == 0 && node.st_gid == 24 && (node.st_mode & 0777) == 0660)
            << "the node is not root:cdrom 0660";
        ASSERT_FALSE(host.state(kDiscDrive.qemuId).locked);
        host.moves();
    }
    void TearDown() override {
        ::chmod(kDiscDrive.device, 0660);
        ResetDrive(kDiscDrive);
        ::unlink(kMarker.c_str());
    }
    HostLink& host = HostLink::instance();
};

// ---- Lock and unlock -------------------------------------------------------------------

struct LockRow {
    const char* name;
    bool mounted;
    mode_t nodeMode;
    const char* unlockAnswer;
    bool lockedAfterUnlock;
};
void PrintTo(const LockRow& row, std::ostream* out) {
    *out << row.name;
}

class UserLockTest : public UserDriveTest, public ::testing::WithParamInterface<LockRow> {};

// The eject guard's marker follows the door: there while it is locked, gone once it is
// free, and still there when the unlock failed.
TEST_P(UserLockTest, TheUnlockSaysWhatTheDoorDid) {
    const LockRow& row = GetParam();
    if (row.mounted) {
        ASSERT_EQ(MountDisc(), "");
    }
    ASSERT_EQ(::chmod(kDiscDrive.device, row.nodeMode), 0);
    UserProgram user(kDesktopUser);

    ASSERT_EQ(user.ask("lock /dev/sr0"), "ok");
    EXPECT_TRUE(host.state(kDiscDrive.qemuId).locked);
    EXPECT_TRUE(HasMarker());

    EXPECT_EQ(user.ask("unlock /dev/sr0"), row.unlockAnswer);
    EXPECT_EQ(host.state(kDiscDrive.qemuId).locked, row.lockedAfterUnlock);
    EXPECT_EQ(HasMarker(), row.lockedAfterUnlock);
    EXPECT_EQ(IsMounted(kDiscDrive.device), row.mounted);
    EXPECT_FALSE(host.state(kDiscDrive.qemuId).trayOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserLockTest,
    ::testing::Values(LockRow{"no_mount", false, 0660, "ok", false},
                      // The kernel refuses the plain unlock here; the drive's own command,
                      // sent through a descriptor open for writing, releases the door.
                      LockRow{"disc_mounted", true, 0660, "ok", false},
                      // A user who may read the node but not write it can lock, but nothing
                      // the kernel grants it releases a door held by a mount: the unlock
                      // must say it failed.
                      LockRow{"disc_mounted_node_read_only_for_the_user", true, 0640, "refused",
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Eject and close -------------------------------------------------------------------

class UserTrayTest : public UserDriveTest, public ::testing::WithParamInterface<bool> {};

// With the disc mounted the tray opens only after the disk service unmounted it, and the
// open is reported then, which is when the core starts to watch the tray.
TEST_P(UserTrayTest, EjectThenCloseMovesTheTray) {
    const bool mounted = GetParam();
    if (mounted) {
        ASSERT_EQ(MountDisc(), "");
    }
    UserProgram user(kDesktopUser);

    EXPECT_EQ(user.ask("eject /dev/sr0"), mounted ? "later opened" : "now");
    EXPECT_TRUE(host.state(kDiscDrive.qemuId).trayOpen);
    EXPECT_FALSE(IsMounted(kDiscDrive.device));
    EXPECT_EQ(host.moves(), Moves{"cd0:open"});

    EXPECT_EQ(user.ask("close /dev/sr0"), "now");
    EXPECT_FALSE(host.state(kDiscDrive.qemuId).trayOpen);
    EXPECT_EQ(host.moves(), Moves{"cd0:closed"});
}

INSTANTIATE_TEST_SUITE_P(Cases, UserTrayTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "disc_mounted" : "no_mount");
});

// ---- What the kernel grants the user ---------------------------------------------------

// The kernel's own answers to this user with the disc mounted, printed for the record;
// the cases above rest on them.
TEST_F(UserDriveTest, WhatTheKernelGrantsAUserWithTheDiscMounted) {
    ASSERT_EQ(MountDisc(), "");
    UserProgram user(kDesktopUser);
    const std::string lock = user.ask("lockdoor /dev/sr0 1");
    const bool lockedByPlainRequest = host.state(kDiscDrive.qemuId).locked;
    const std::string unlock = user.ask("lockdoor /dev/sr0 0");
    const bool lockedAfterPlainUnlock = host.state(kDiscDrive.qemuId).locked;
    const std::string openForWriting = user.ask("openrw /dev/sr0");
    std::cout << "kernel, to uid 1000 (cdrom group, no capabilities), disc mounted:\n"
              << "  CDROM_LOCKDOOR 1: " << lock << " (QEMU locked=" << lockedByPlainRequest
              << ")\n  CDROM_LOCKDOOR 0: " << unlock << " (QEMU locked=" << lockedAfterPlainUnlock
              << ")\n  open O_RDWR|O_NONBLOCK: " << openForWriting << std::endl;
    EXPECT_EQ(lock, "ok");
    EXPECT_TRUE(lockedByPlainRequest);
    EXPECT_EQ(unlock, "Device or resource busy");
    EXPECT_TRUE(lockedAfterPlainUnlock);
    EXPECT_EQ(openForWriting, "ok");
}

}  // namespace
}  // namespace orv::vm
