// What the eject-button cases share: a table row (a state to set up, the guard's expected
// answer, whether the tray opens), the fixture that puts the drive back between rows, and
// the press itself, judged by the guard's answer in udevd's log and by QEMU's tray.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ios>
#include <ostream>

#include "tests/vm/host_link.h"
#include "tests/vm/real_drive_rig.h"
#include "tests/vm/udev_log.h"

namespace orv::vm {

template <class Before>
struct ButtonRow {
    const char* name;
    Before before;
    Verdict verdict;
    bool opens;
};
template <class Before>
void PrintTo(const ButtonRow<Before>& row, std::ostream* out) {
    *out << row.name;
}

template <class Before>
class ButtonPressTest : public ::testing::TestWithParam<ButtonRow<Before>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("UDEVD_LOG")) << "udevd is not running in this phase";
        ASSERT_TRUE(ResetDrive(kDiscDrive));
        Settle();
        host.moves();
    }
    void TearDown() override {
        ResetDrive(kDiscDrive);
        Settle();
    }
    // As on a desktop: the disc is mounted, and udev locks the drive itself for the mount
    // (cdrom_id --lock-media on each change event).
    void MountAsTheDiskServiceDoes() {
        ASSERT_EQ(MountDisc(), "");
        std::system("udevadm trigger --action=change /sys/block/sr0");
        Settle();
        ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked) << "udev did not lock the drive";
    }
    // The button pressed on a shut tray: the guard answers as `row` expects, and the tray
    // opens, or stays shut once udev has done whatever it does for the request.
    void PressAndJudge(const ButtonRow<Before>& row) {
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
    }

    HostLink& host = HostLink::instance();
};

}  // namespace orv::vm
