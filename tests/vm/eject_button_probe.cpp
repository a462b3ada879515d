// The drive's own eject button under systemd-udevd, 60-cdrom_id.rules and our guard: the
// button is pressed from outside (QEMU), udev hears the drive's eject request and asks the
// guard. Judged by QEMU's tray state and by the guard's answer in udevd's log. Runs only in
// the guest's second phase, with udevd started (see guest_init.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "ports/linux/drives/drives.h"
#include "tests/vm/host_link.h"
#include "tests/vm/lock_holder.h"
#include "tests/vm/real_drive_rig.h"
#include "tests/vm/udev_log.h"

namespace orv::vm {
namespace {

constexpr auto kPatience = std::chrono::seconds(90);
constexpr auto kStep = std::chrono::milliseconds(200);

enum class Before {
    LockedByTheProgram,
    LockedThenUnlockedByTheProgram,
    MountedWithoutTheProgramsLock,
    MarkerOfAKilledProgram,
};

// What the guard told udev: success (the tray is kept shut), failure, or nothing at all.
enum class Verdict { Kept, Refused, NotAsked };
void PrintTo(Verdict verdict, std::ostream* out) {
    *out << (verdict == Verdict::Kept      ? "kept shut"
             : verdict == Verdict::Refused ? "refused"
                                           : "not asked");
}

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

    // Waits for the guard's answer about sr0 in udevd's log after `offset`.
    Verdict GuardVerdict(std::streamoff offset, bool expectAsked) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        do {
            const std::string text = LogFrom(offset);
            if (GuardAnswered(text, "sr0", "succeeded")) return Verdict::Kept;
            if (GuardAnswered(text, "sr0", "failed")) return Verdict::Refused;
            if (!expectAsked && host.state(kDiscDrive.qemuId).trayOpen) break;
            std::this_thread::sleep_for(kStep);
        } while (std::chrono::steady_clock::now() < deadline);
        return Verdict::NotAsked;
    }
    bool TrayOpensWithinPatience() {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        do {
            if (host.state(kDiscDrive.qemuId).trayOpen) return true;
            std::this_thread::sleep_for(kStep);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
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
    EXPECT_EQ(GuardVerdict(offset, row.verdict != Verdict::NotAsked), row.verdict);
    if (row.opens) {
        EXPECT_TRUE(TrayOpensWithinPatience()) << "the button did not open the tray";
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
