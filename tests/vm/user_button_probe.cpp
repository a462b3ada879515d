// The drive's own eject button under systemd-udevd and our guard, with the program run by a
// desktop user and the disc mounted by root: the user's lock keeps the tray shut, the
// user's unlock lets the button open it, and another account's marker, from an account
// that cannot open the drive, keeps nothing shut. Runs in the guest's second phase.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "tests/vm/host_link.h"
#include "tests/vm/real_drive_rig.h"
#include "tests/vm/udev_log.h"
#include "tests/vm/user_program.h"

namespace orv::vm {
namespace {

enum class UserBefore {
    LockedByTheUser,
    LockedThenUnlockedByTheUser,
    OtherAccountsMarker,  // the door is locked by udev for the mount; the marker is another's
};

struct UserButtonRow {
    const char* name;
    UserBefore before;
    Verdict verdict;
    bool opens;
};
void PrintTo(const UserButtonRow& row, std::ostream* out) {
    *out << row.name;
}

class UserEjectButtonTest : public ::testing::TestWithParam<UserButtonRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("UDEVD_LOG")) << "udevd is not running in this phase";
        ASSERT_TRUE(ResetDrive(kDiscDrive));
        Settle();
        host.moves();
    }
    void TearDown() override {
        user.reset();
        ::unlink(otherMarker.c_str());
        ResetDrive(kDiscDrive);
        Settle();
    }
    // As on a desktop: udev locks the drive itself for the mount (cdrom_id --lock-media on
    // each change event).
    void MountAsTheDiskServiceDoes() {
        ASSERT_EQ(MountDisc(), "");
        std::system("udevadm trigger --action=change /sys/block/sr0");
        Settle();
        ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked) << "udev did not lock the drive";
    }

    HostLink& host = HostLink::instance();
    std::unique_ptr<UserProgram> user;
    const std::string otherMarker = "/run/user/1001/orvane-eject-guard/sr0";
};

TEST_P(UserEjectButtonTest, TheButtonFollowsTheUsersLockWithTheDiscMounted) {
    const UserButtonRow& row = GetParam();
    MountAsTheDiskServiceDoes();
    switch (row.before) {
        case UserBefore::LockedByTheUser:
            user = std::make_unique<UserProgram>(kDesktopUser);
            ASSERT_EQ(user->ask("lock /dev/sr0"), "ok");
            break;
        case UserBefore::LockedThenUnlockedByTheUser:
            user = std::make_unique<UserProgram>(kDesktopUser);
            ASSERT_EQ(user->ask("lock /dev/sr0"), "ok");
            ASSERT_EQ(user->ask("unlock /dev/sr0"), "ok");
            ASSERT_FALSE(host.state(kDiscDrive.qemuId).locked);
            break;
        case UserBefore::OtherAccountsMarker: {
            // A running /bin/orvane of an account outside the cdrom group, and a marker of
            // its own naming it, as a lock would leave it.
            user = std::make_unique<UserProgram>(kOtherUser);
            ASSERT_EQ(user->ask("lock /dev/sr0"), "refused") << "that account reached the drive";
            const std::string folder = "/run/user/1001/orvane-eject-guard";
            ::mkdir(folder.c_str(), 0755);
            std::ofstream(otherMarker) << user->pid() << "\n";
            ASSERT_EQ(::chown(folder.c_str(), kOtherUser.uid, kOtherUser.gid), 0);
            ASSERT_EQ(::chown(otherMarker.c_str(), kOtherUser.uid, kOtherUser.gid), 0);
            break;
        }
    }
    Settle();
    ASSERT_FALSE(host.state(kDiscDrive.qemuId).trayOpen);
    const std::streamoff offset = LogSize();

    host.pressEjectButton(kDiscDrive.qemuId);
    EXPECT_EQ(GuardVerdict(host, offset, row.verdict != Verdict::NotAsked), row.verdict);
    if (row.opens) {
        EXPECT_TRUE(TrayOpensWithinPatience(host)) << "the button did not open the tray";
        return;
    }
    Settle();
    EXPECT_FALSE(host.state(kDiscDrive.qemuId).trayOpen) << "the button opened a locked tray";
    // The user's unlock then lets the button through.
    ASSERT_EQ(user->ask("unlock /dev/sr0"), "ok");
    EXPECT_FALSE(host.state(kDiscDrive.qemuId).locked);
    host.pressEjectButton(kDiscDrive.qemuId);
    EXPECT_TRUE(TrayOpensWithinPatience(host)) << "the button did not open after the unlock";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserEjectButtonTest,
    ::testing::Values(UserButtonRow{"locked_by_the_user_stays_shut", UserBefore::LockedByTheUser,
                                    Verdict::Kept, false},
                      // An unlocked door opens at the press; the drive asks nobody.
                      UserButtonRow{"unlocked_by_the_user_opens",
                                    UserBefore::LockedThenUnlockedByTheUser, Verdict::NotAsked,
                                    true},
                      UserButtonRow{"another_accounts_marker_keeps_nothing_shut",
                                    UserBefore::OtherAccountsMarker, Verdict::Refused, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::vm
