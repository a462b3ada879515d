// The drive probe that runs inside the VM: the program's own Linux drive code and core
// drive procedures on the kernel's real sr/cdrom drivers. Every tray movement and door lock
// is judged by what QEMU reports to the host, never by what the code says it did.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "core/drives/counted_list.h"
#include "core/drives/drive_list.h"
#include "ports/linux/drives/cdrom_device.h"
#include "ports/linux/drives/drives.h"
#include "tests/vm/host_link.h"
#include "tests/vm/real_drive_rig.h"

namespace orv::vm {
namespace {

using Moves = std::vector<std::string>;

std::string Moved(const RealDrive& drive, const char* where) {
    return std::string(drive.qemuId) + ":" + where;
}

class RealDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const RealDrive* d : {&kDiscDrive, &kEmptyDrive}) {
            ASSERT_TRUE(ResetDrive(*d)) << d->device << " cannot be opened";
            const HostTray tray = host.state(d->qemuId);
            ASSERT_FALSE(tray.trayOpen || tray.locked) << d->device << " did not reset";
        }
        host.moves();  // what the reset did is not the case's business
    }
    void TearDown() override {
        ResetDrive(kDiscDrive);
        ResetDrive(kEmptyDrive);
    }

    std::string Label(const RealDrive& drive) {
        return ReadVolumeInfo(drives, drive.device).VolumeName;
    }
    // The Linux code moves the tray of `drive` itself; the command strings are for ports
    // that send them.
    void MoveTray(const RealDrive& drive, bool open) {
        drives.moveTray(DoorCommand{drive.device, open, "", ""});
    }
    HostTray Host(const RealDrive& drive) { return host.state(drive.qemuId); }

    lnx::LinuxDrives drives;
    HostLink& host = HostLink::instance();
};

// ---- Listing ---------------------------------------------------------------------------

TEST_F(RealDriveTest, ListsBothDrivesAsCdromDrivesInOrder) {
    CountedList all{};
    CountedList cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    ASSERT_EQ(CountOf(cds), 2);
    EXPECT_EQ(cds[1], kDiscDrive.device);
    EXPECT_EQ(cds[2], kEmptyDrive.device);
}

struct TypeRow {
    const char* name;
    const char* drive;
    bool cdrom;
};
void PrintTo(const TypeRow& row, std::ostream* out) {
    *out << row.name;
}

class DriveTypeTest : public RealDriveTest, public ::testing::WithParamInterface<TypeRow> {};

TEST_P(DriveTypeTest, MatchesTheKernelsOwnDeviceClass) {
    EXPECT_EQ(drives.driveType(GetParam().drive) == kDriveCdrom, GetParam().cdrom);
}

INSTANTIATE_TEST_SUITE_P(Devices, DriveTypeTest,
                         ::testing::Values(TypeRow{"drive_with_disc", "/dev/sr0", true},
                                           TypeRow{"empty_drive", "/dev/sr1", true},
                                           TypeRow{"missing_drive", "/dev/sr7", false},
                                           TypeRow{"character_device", "/dev/null", false},
                                           TypeRow{"no_drive", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Tray movement and labels ----------------------------------------------------------

class TrayTest : public RealDriveTest, public ::testing::WithParamInterface<RealDrive> {};

TEST_P(TrayTest, EjectThenCloseMovesTheRealTrayAndTheLabelFollows) {
    const RealDrive& d = GetParam();
    EXPECT_EQ(Label(d), d.closedLabel);

    MoveTray(d, true);
    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{Moved(d, "open")});
    EXPECT_EQ(Label(d), kNoDisc);

    MoveTray(d, false);
    EXPECT_FALSE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{Moved(d, "closed")});
    // Straight after the close: the drive's "medium changed" answers come first, and the
    // code must get past them on its own.
    EXPECT_EQ(Label(d), d.closedLabel);
}

// The disc watch lists the drives and reads every label and the space on each tick while a
// tray is out; none of that may pull the tray back in (a blocking open of the device would).
TEST_P(TrayTest, WatchingAnOpenTrayLeavesItOpen) {
    const RealDrive& d = GetParam();
    MoveTray(d, true);
    ASSERT_TRUE(Host(d).trayOpen);
    host.moves();

    CountedList all{};
    CountedList cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    EXPECT_EQ(CountOf(cds), 2) << "a drive with its tray out is still a drive";
    EXPECT_EQ(Label(d), kNoDisc);
    const DiskSpace space = drives.diskSpace(d.device);
    EXPECT_FALSE(space.totalSize.has_value());

    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{});
}

TEST_P(TrayTest, RepeatedCommandsLeaveTheTrayWhereItIs) {
    const RealDrive& d = GetParam();
    MoveTray(d, false);
    EXPECT_FALSE(Host(d).trayOpen);
    MoveTray(d, true);
    MoveTray(d, true);
    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{Moved(d, "open")});
}

INSTANTIATE_TEST_SUITE_P(Drives, TrayTest, ::testing::Values(kDiscDrive, kEmptyDrive),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Door lock -------------------------------------------------------------------------

class LockTest : public RealDriveTest, public ::testing::WithParamInterface<RealDrive> {};

TEST_P(LockTest, LockOutlivesItsDescriptorAndHoldsTheTrayUntilUnlocked) {
    const RealDrive& d = GetParam();
    // setMediaLock opens and closes its own descriptor: the lock must stay after that.
    ASSERT_TRUE(drives.setMediaLock(d.device, true));
    EXPECT_TRUE(Host(d).locked);

    host.pressEjectButton(d.qemuId);
    EXPECT_FALSE(Host(d).trayOpen) << "the drive's own button opened a locked tray";

    // The kernel refuses this eject with a positive SCSI status, not -1.
    EXPECT_FALSE(lnx::CdromDevice(d.device).eject()) << "a refused eject counted as done";
    MoveTray(d, true);
    EXPECT_FALSE(Host(d).trayOpen);
    EXPECT_TRUE(Host(d).locked);
    EXPECT_EQ(host.moves(), Moves{});

    // A new descriptor lifts a lock set through an earlier one.
    ASSERT_TRUE(drives.setMediaLock(d.device, false));
    EXPECT_FALSE(Host(d).locked);
    MoveTray(d, true);
    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{Moved(d, "open")});
}

TEST_P(LockTest, UnlockingAnUnlockedDriveIsAcceptedAndChangesNothing) {
    const RealDrive& d = GetParam();
    EXPECT_TRUE(drives.setMediaLock(d.device, false));
    EXPECT_FALSE(Host(d).locked);
    EXPECT_FALSE(Host(d).trayOpen);
}

INSTANTIATE_TEST_SUITE_P(Drives, LockTest, ::testing::Values(kDiscDrive, kEmptyDrive),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealDriveTest, LockRequestsOnWhatIsNoDriveAreRefused) {
    EXPECT_FALSE(drives.setMediaLock("/dev/sr7", true));
    EXPECT_FALSE(drives.setMediaLock("/dev/null", true));
    EXPECT_FALSE(drives.setMediaLock("", true));
}

// ---- Descriptors across a tray cycle ---------------------------------------------------

// The user takes the disc out and puts it back with the drive's own button while the
// program holds nothing open. Reads through a descriptor opened before that fail with EIO
// until the device is opened afresh, so the code must not keep descriptors between calls.
TEST_F(RealDriveTest, AfterATrayCycleByHandTheCodeStillReadsLocksAndMoves) {
    const RealDrive& d = kDiscDrive;
    // O_DIRECT: a read served from the page cache would not reach the drive at all.
    const int before = ::open(d.device, O_RDONLY | O_NONBLOCK | O_DIRECT);
    ASSERT_GE(before, 0);
    alignas(4096) std::array<char, 2048> sector{};
    ASSERT_EQ(::pread(before, sector.data(), sector.size(), 16 * 2048), 2048);

    host.pressEjectButton(d.qemuId);
    host.pushTrayIn(d.qemuId);
    ASSERT_EQ(host.moves(), (Moves{Moved(d, "open"), Moved(d, "closed")}));

    // What makes this case matter: the earlier descriptor no longer reads.
    errno = 0;
    EXPECT_EQ(::pread(before, sector.data(), sector.size(), 16 * 2048), -1);
    EXPECT_EQ(errno, EIO);
    ::close(before);

    EXPECT_EQ(Label(d), d.closedLabel);
    EXPECT_TRUE(drives.setMediaLock(d.device, true));
    EXPECT_TRUE(Host(d).locked);
    EXPECT_TRUE(drives.setMediaLock(d.device, false));
    EXPECT_FALSE(Host(d).locked);
    MoveTray(d, true);
    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_EQ(host.moves(), Moves{Moved(d, "open")});
}

// ---- A mounted disc --------------------------------------------------------------------

TEST_F(RealDriveTest, AMountedDiscIsUnmountedBeforeItsTrayOpens) {
    const RealDrive& d = kDiscDrive;
    ASSERT_EQ(MountDisc(), "");
    ASSERT_TRUE(IsMounted(d.device));
    EXPECT_EQ(Label(d), d.closedLabel);

    MoveTray(d, true);
    EXPECT_TRUE(Host(d).trayOpen);
    EXPECT_FALSE(IsMounted(d.device)) << "the disc is still mounted";
}

// The disc must come out unmounted only when it really comes out: a locked door refuses
// the eject, and the disc is mounted again where it was.
TEST_F(RealDriveTest, ARefusedEjectLeavesAMountedDiscMounted) {
    const RealDrive& d = kDiscDrive;
    ASSERT_EQ(MountDisc(), "");
    ASSERT_TRUE(drives.setMediaLock(d.device, true));

    MoveTray(d, true);
    EXPECT_FALSE(Host(d).trayOpen);
    EXPECT_TRUE(IsMounted(d.device)) << "a refused eject left the disc unmounted";
}

// ---- Space figures ---------------------------------------------------------------------

// A pressed disc has nothing free; its size is the whole image the drive holds.
TEST_F(RealDriveTest, SpaceOfAMountedDiscIsItsSizeWithNothingFree) {
    ASSERT_EQ(MountDisc(), "");
    const DiskSpace space = drives.diskSpace(kDiscDrive.device);
    ASSERT_TRUE(space.totalSize.has_value());
    EXPECT_EQ(*space.totalSize, Host(kDiscDrive).mediumBytes);
    ASSERT_TRUE(space.availableToUser.has_value());
    EXPECT_EQ(*space.availableToUser, 0u);
}

// Not mounted: the size its file system states, which for this disc is the whole image,
// and nothing free, as a pressed disc reports itself.
TEST_F(RealDriveTest, SpaceOfAnUnmountedDiscIsItsSizeWithNothingFree) {
    ASSERT_FALSE(IsMounted(kDiscDrive.device));
    const DiskSpace space = drives.diskSpace(kDiscDrive.device);
    ASSERT_TRUE(space.totalSize.has_value());
    EXPECT_EQ(*space.totalSize, Host(kDiscDrive).mediumBytes);
    ASSERT_TRUE(space.availableToUser.has_value());
    EXPECT_EQ(*space.availableToUser, 0u);
}

// An empty drive still answers a size request with a capacity of its own: that is no disc.
TEST_F(RealDriveTest, AnEmptyDriveHasNoSpaceFigures) {
    ASSERT_FALSE(Host(kEmptyDrive).medium);
    const DiskSpace space = drives.diskSpace(kEmptyDrive.device);
    EXPECT_FALSE(space.totalSize.has_value());
    EXPECT_FALSE(space.availableToUser.has_value());
}

}  // namespace
}  // namespace orv::vm
