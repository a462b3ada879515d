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
#include "tests/vm/host_link.h"
#include "tests/vm/lock_holder.h"
#include "tests/vm/real_drive_rig.h"
#include "tests/vm/udev_log.h"

namespace orv::vm {
namespace {

enum class Before {
    LockedByTheProgram,
    LockedThenUnlockedByTheProgram,
    MountedWithoutTheProgramsLock,
    MarkerOfAKilledProgram,
};

struct ButtonRow {
    const char* name;
    Before before;
    Verdict verdict;
    bool opens;
};
void PrintTo(const ButtonRow& row, std::ostream* out) {
    *out << row.name;
}

class EjectButtonTest : public ::testing::TestWithParam<ButtonRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("UDEVD_LOG")) << "udevd is not running in this phase";
        ASSERT_TRUE(ResetDrive(kDiscDrive));
        Settle();
        host.moves();
    }
    void TearDown() override {
        holder.reset();
        ResetDrive(kDiscDrive);
        Settle();
    }

    HostLink& host = HostLink::instance();
    lnx::LinuxDrives drives;
    std::unique_ptr<LockHolder> holder;
};

TEST_P(EjectButtonTest, TheButtonOpensTheTrayUnlessTheProgramHoldsItsLock) {
    const ButtonRow& row = GetParam();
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
            // As on a desktop: the disc is mounted, and udev has locked the drive itself
            // (cdrom_id --lock-media on every change event). Neither lock is the program's.
            ASSERT_EQ(MountDisc(), "");
            std::system("udevadm trigger --action=change /sys/block/sr0");
            Settle();
            ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked) << "udev did not lock the drive";
            break;
        case Before::MarkerOfAKilledProgram:
            holder = std::make_unique<LockHolder>(device);
            ASSERT_TRUE(holder->locked());
            holder->end(WayOut::Killed);
            holder->wait();
            ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked) << "a killed program keeps its lock";
            break;
    }
    Settle();
    ASSERT_FALSE(host.state(kDiscDrive.qemuId).trayOpen);
    const std::streamoff offset = LogSize();

    host.pressEjectButton(kDiscDrive.qemuId);
    EXPECT_EQ(GuardVerdict(host, offset, row.verdict != Verdict::NotAsked), row.verdict);
    if (row.opens) {
        EXPECT_TRUE(TrayOpensWithinPatience(host)) << "the button did not open the tray";
    } else {
        Settle();  // udev has answered the request: whatever it did is done
        EXPECT_FALSE(host.state(kDiscDrive.qemuId).trayOpen) << "the button opened a locked tray";
        EXPECT_TRUE(host.state(kDiscDrive.qemuId).locked);
        // The program's own unlock still works afterwards, and the button then opens.
        holder->end(WayOut::Exit);
        holder->wait();
        EXPECT_FALSE(host.state(kDiscDrive.qemuId).locked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EjectButtonTest,
    ::testing::Values(ButtonRow{"locked_by_the_program_stays_shut", Before::LockedByTheProgram,
                                Verdict::Kept, false},
                      // An unlocked door opens at the press; the drive asks nobody.
                      ButtonRow{"unlocked_by_the_program_opens",
                                Before::LockedThenUnlockedByTheProgram, Verdict::NotAsked, true},
                      ButtonRow{"mounted_and_locked_by_udev_only_opens",
                                Before::MountedWithoutTheProgramsLock, Verdict::Refused, true},
                      ButtonRow{"marker_of_a_killed_program_opens", Before::MarkerOfAKilledProgram,
                                Verdict::Refused, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::vm
