// The drive's own eject button under systemd-udevd, 60-cdrom_id.rules and our guard: the
// button is pressed from outside (QEMU), udev hears the drive's eject request and asks the
// guard. Judged by QEMU's tray state and by the guard's answer in udevd's log. Runs only in
// the guest's second phase, with udevd started (see guest_init.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "ports/linux/drives/drives.h"
#include "tests/vm/button_press.h"
#include "tests/vm/lock_holder.h"

namespace orv::vm {
namespace {

enum class Before {
    LockedByTheProgram,
    LockedThenUnlockedByTheProgram,
    MountedWithoutTheProgramsLock,
    MarkerOfAKilledProgram,
};

class EjectButtonTest : public ButtonPressTest<Before> {
protected:
    void TearDown() override {
        holder.reset();
        ButtonPressTest::TearDown();
    }

    lnx::LinuxDrives drives;
    std::unique_ptr<LockHolder> holder;
};

TEST_P(EjectButtonTest, TheButtonOpensTheTrayUnlessTheProgramHoldsItsLock) {
    const ButtonRow<Before>& row = GetParam();
    const std::string device = kDiscDrive.device;
    switch (row.before) {
        case Before::LockedByTheProgram:
            holder = std::make_unique<LockHolder>(device);
            ASSERT_TRUE(holder->locked());
            break;
        case Before::LockedThenUnlockedByTheProgram:
            // This probe runs as /bin/orvane too: a marker left behind would keep it shut.
            ASSERT_TRUE(drives.setMediaLock(device, true));
            ASSERT_TRUE(drives.setMediaLock(device, false));
            break;
        case Before::MountedWithoutTheProgramsLock:
            // Neither the mount's lock nor udev's is the program's.
            MountAsTheDiskServiceDoes();
            break;
        case Before::MarkerOfAKilledProgram:
            holder = std::make_unique<LockHolder>(device);
            ASSERT_TRUE(holder->locked());
            holder->end(WayOut::Killed);
            holder->wait();
            ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked) << "a killed program keeps its lock";
            break;
    }
    PressAndJudge(row);
    if (HasFatalFailure()) return;
    if (!row.opens) {
        EXPECT_TRUE(host.state(kDiscDrive.qemuId).locked);
        // The program's own unlock still works afterwards, and the button then opens.
        holder->end(WayOut::Exit);
        holder->wait();
        EXPECT_FALSE(host.state(kDiscDrive.qemuId).locked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EjectButtonTest,
    ::testing::Values(ButtonRow<Before>{"locked_by_the_program_stays_shut",
                                        Before::LockedByTheProgram, Verdict::Kept, false},
                      // An unlocked door opens at the press; the drive asks nobody.
                      ButtonRow<Before>{"unlocked_by_the_program_opens",
                                        Before::LockedThenUnlockedByTheProgram, Verdict::NotAsked,
                                        true},
                      ButtonRow<Before>{"mounted_and_locked_by_udev_only_opens",
                                        Before::MountedWithoutTheProgramsLock, Verdict::Refused,
                                        true},
                      ButtonRow<Before>{"marker_of_a_killed_program_opens",
                                        Before::MarkerOfAKilledProgram, Verdict::Refused, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::vm
