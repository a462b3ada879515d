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

#include "tests/vm/button_press.h"
#include "tests/vm/user_program.h"

namespace orv::vm {
namespace {

enum class UserBefore {
    LockedByTheUser,
    LockedThenUnlockedByTheUser,
    OtherAccountsMarker,  // the door is locked by udev for the mount; the marker is another's
};

using UserButtonRow = ButtonRow<UserBefore>;

class UserEjectButtonTest : public ButtonPressTest<UserBefore> {
protected:
    void TearDown() override {
        user.reset();
        ::unlink(otherMarker.c_str());
        ButtonPressTest::TearDown();
    }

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
    PressAndJudge(row);
    if (HasFatalFailure() || row.opens) return;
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
