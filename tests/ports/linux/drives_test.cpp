// The Linux drives: CD-ROM drives found in a fake sysfs tree, the mount table, space
// figures, and the paths that must fail quietly (no device, no disc, a refused eject).
#include "ports/linux/drives/drives.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <functional>

#include "os_test_folder.h"
#include "ports/linux/drives/mount_table.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// Records what it was asked and answers as told: at once, or, while `holdUnmount` is set,
// when the test calls finishUnmount (as a desktop service answers later).
class RecordingMounter : public Mounter {
public:
    void unmount(const std::string& device, UnmountDone done) override {
        calls.push_back("unmount " + device);
        if (holdUnmount) {
            held = std::move(done);
            return;
        }
        done(unmountWorks, unmountWorks ? "" : "target is busy");
    }
    void mount(const std::string& device, MountDone done) override {
        calls.push_back("mount " + device);
        done(std::nullopt, "no");
    }
    void finishUnmount() {
        UnmountDone done = std::move(held);
        held = nullptr;
        done(unmountWorks, unmountWorks ? "" : "target is busy");
    }
    bool unmountWorks = true;
    bool holdUnmount = false;
    UnmountDone held;
    std::vector<std::string> calls;
};

class DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Block devices as sysfs shows them; only type 5 is a CD-ROM drive.
        folder.write("sys/class/block/sr1/device/type", "5\n");
        folder.write("sys/class/block/sda/device/type", "0\n");
        folder.write("sys/class/block/sr10/device/type", "5\n");
        folder.write("sys/class/block/sr0/device/type", "5\n");
        folder.write("sys/class/block/loop0/size", "0\n");  // no device, no type
        folder.write("sys/class/block/sr2/device/type", "5\n");
        folder.write("proc/mountinfo", "");
    }
    LinuxDrives drives() {
        return LinuxDrives({folder / "sys", folder / "dev", folder / "proc/mountinfo"}, mounter);
    }
    ScratchFolder folder;
    std::shared_ptr<RecordingMounter> mounter = std::make_shared<RecordingMounter>();
};

TEST_F(DrivesTest, ListsEveryCdromDriveInNameOrder) {
    const std::string dev = folder / "dev";
    LinuxDrives d = drives();
    EXPECT_EQ(d.naming(), DriveNaming::DevicePaths);
    const std::string expected =
        dev + "/sr0" + '\0' + dev + "/sr1" + '\0' + dev + "/sr2" + '\0' + dev + "/sr10" + '\0';
    EXPECT_EQ(d.logicalDriveStrings(2047), expected);
    // A buffer one short of the list and its closing NUL receives nothing.
    EXPECT_EQ(d.logicalDriveStrings(static_cast<std::uint32_t>(expected.size())), "");
    EXPECT_EQ(d.logicalDriveStrings(static_cast<std::uint32_t>(expected.size() + 1)), expected);
}

// The listing remembers each entry's kind between calls (the disc watch lists every few
// seconds); an entry the kernel replaced under the same name is looked at afresh.
TEST_F(DrivesTest, ListingFollowsDevicesThatCameAndWentUnderTheSameName) {
    namespace fs = std::filesystem;
    const std::string dev = folder / "dev";
    const fs::path block = folder / "sys/class/block";
    // The new entry is made beside the old one and moved over it, so it is another inode,
    // as a device the kernel adds again is another entry.
    const auto replace = [&](const std::string& name, const std::string& type) {
        folder.write("sys/class/block/new/device/type", type);
        fs::remove_all(block / name);
        fs::rename(block / "new", block / name);
    };
    const struct {
        const char* name;
        std::function<void()> change;
        std::string listed;
    } steps[] = {
        {"as set up", [] {},
         dev + "/sr0" + '\0' + dev + "/sr1" + '\0' + dev + "/sr2" + '\0' + dev + "/sr10" + '\0'},
        {"sr1 became a disk", [&] { replace("sr1", "0\n"); },
         dev + "/sr0" + '\0' + dev + "/sr2" + '\0' + dev + "/sr10" + '\0'},
        {"sda became a CD-ROM drive", [&] { replace("sda", "5\n"); },
         dev + "/sda" + '\0' + dev + "/sr0" + '\0' + dev + "/sr2" + '\0' + dev + "/sr10" + '\0'},
        {"sr2 went", [&] { fs::remove_all(block / "sr2"); },
         dev + "/sda" + '\0' + dev + "/sr0" + '\0' + dev + "/sr10" + '\0'},
        {"sr2 came back", [&] { replace("sr2", "5\n"); },
         dev + "/sda" + '\0' + dev + "/sr0" + '\0' + dev + "/sr2" + '\0' + dev + "/sr10" + '\0'},
    };
    LinuxDrives d = drives();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(d.logicalDriveStrings(2047), step.listed);
    }
}

TEST_F(DrivesTest, DriveTypeFollowsTheKernelsDeviceType) {
    const std::string dev = folder / "dev";
    const struct {
        const char* name;
        std::string drive;
        std::uint32_t type;
    } cases[] = {
        {"CD-ROM drive", dev + "/sr0", kDriveCdrom},
        {"hard disc", dev + "/sda", 1},
        {"block device without type", dev + "/loop0", 1},
        {"vanished drive", dev + "/sr7", 1},
        {"empty drive string", "", 1},
        {"path outside the device folder", "/elsewhere/sr0", 1},
        {"climbing out of sysfs", dev + "/../sr0", 1},
    };
    LinuxDrives d = drives();
    for (const auto& c : cases) EXPECT_EQ(d.driveType(c.drive), c.type) << c.name;
}

TEST_F(DrivesTest, NoSysfsMeansNoDrives) {
    LinuxDrives d({folder / "nothing", folder / "dev", folder / "proc/mountinfo"}, mounter);
    EXPECT_EQ(d.logicalDriveStrings(2047), "");
}

TEST_F(DrivesTest, ADriveThatCannotBeReadAnswersNoDisc) {
    const std::string notADrive = folder.write("dev/sr0", std::string(40000, 'x'));
    const struct {
        const char* name;
        std::string drive;
    } cases[] = {
        {"missing device node", folder / "dev/sr1"},
        {"a plain file, no drive", notADrive},
        {"empty drive string", ""},
        {"a folder", folder.path()},
    };
    LinuxDrives d = drives();
    for (const auto& c : cases) {
        VolumeBuffers buffers;
        buffers.label = std::string(1024, ' ');
        buffers.fileSystem = std::string(1024, ' ');
        d.queryVolume(c.drive, buffers);
        EXPECT_EQ(buffers.label, std::string(1024, ' ')) << c.name;
        EXPECT_EQ(buffers.fileSystem, std::string(1024, ' ')) << c.name;
        EXPECT_EQ(buffers.serial, 0u) << c.name;
    }
}

TEST_F(DrivesTest, LockAndTrayRequestsOnAMissingDeviceFailQuietly) {
    LinuxDrives d = drives();
    const std::string missing = folder / "dev/sr3";
    EXPECT_FALSE(d.setMediaLock(missing, true));
    EXPECT_FALSE(d.setMediaLock(missing, false));
    EXPECT_FALSE(d.setMediaLock("", true));
    // A plain file opens, but it is no drive: the request is refused.
    EXPECT_FALSE(d.setMediaLock(folder.write("dev/sr0", "x"), true));
    d.moveTray({missing, true, "", ""});
    d.moveTray({missing, false, "", ""});
    d.moveTray({"", true, "", ""});
    EXPECT_TRUE(mounter->calls.empty());  // nothing mounted: nothing to undo
    EXPECT_FALSE(d.diskSpace(missing).availableToUser);
    EXPECT_FALSE(d.diskSpace(missing).totalSize);
}

TEST_F(DrivesTest, AMountedDiscIsUnmountedBeforeTheTrayOpens) {
    const std::string device = folder.write("dev/sr0", "not a real drive");
    folder.write("proc/mountinfo",
                 "30 1 11:0 / /media/u/DISC ro,nosuid - iso9660 " + device + " ro\n");
    std::vector<std::string> reports;
    const auto report = [&reports](DriveWork work, const std::string& drive,
                                   const std::string& reason) {
        reports.push_back((work == DriveWork::OpenTray ? "tray " : "explore ") + drive + ": " +
                          reason);
    };
    // Only a tray that really opened is reported as open: what follows an eject waits for it.
    const auto opened = [&reports](const std::string& drive) {
        reports.push_back("opened " + drive);
    };
    {
        // The unmount is refused (busy): the disc stays mounted, no eject is tried, and the
        // refusal is reported in the system's words.
        mounter->unmountWorks = false;
        LinuxDrives d = drives();
        d.setFailureReport(report);
        d.setOpenedReport(opened);
        EXPECT_EQ(d.moveTray({device, true, "", ""}), TrayMove::Later);
        EXPECT_EQ(mounter->calls, (std::vector<std::string>{"unmount " + device}));
        EXPECT_EQ(reports, (std::vector<std::string>{"tray " + device + ": target is busy"}));
    }
    {
        // Unmounted, but the drive refuses the eject (here: it is no drive at all): the
        // disc is mounted again, as the desktop had it.
        mounter->calls.clear();
        reports.clear();
        mounter->unmountWorks = true;
        LinuxDrives d = drives();
        d.setFailureReport(report);
        d.setOpenedReport(opened);
        EXPECT_EQ(d.moveTray({device, true, "", ""}), TrayMove::Later);
        EXPECT_EQ(mounter->calls,
                  (std::vector<std::string>{"unmount " + device, "mount " + device}));
        EXPECT_TRUE(reports.empty());
    }
    {
        // An unmount that answers later: the call returns at once, and the eject (and so
        // the remount after its refusal) waits for the answer.
        mounter->calls.clear();
        mounter->holdUnmount = true;
        LinuxDrives d = drives();
        d.setFailureReport(report);
        d.moveTray({device, true, "", ""});
        EXPECT_EQ(mounter->calls, (std::vector<std::string>{"unmount " + device}));
        mounter->finishUnmount();
        EXPECT_EQ(mounter->calls,
                  (std::vector<std::string>{"unmount " + device, "mount " + device}));
        EXPECT_TRUE(reports.empty());
        mounter->holdUnmount = false;
    }
    {
        mounter->calls.clear();
        LinuxDrives d = drives();
        // closing never touches the mounts
        EXPECT_EQ(d.moveTray({device, false, "", ""}), TrayMove::Now);
        EXPECT_TRUE(mounter->calls.empty());
    }
}

TEST_F(DrivesTest, SpaceFiguresComeFromTheMountPoint) {
    const std::string device = folder.write("dev/sr0", "x");
    const std::string mounted = folder / "media/my disc";
    MakeFolders(mounted);
    // The mount table escapes the blank in the folder's name.
    folder.write("proc/mountinfo",
                 "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                 "31 25 11:0 / " +
                     folder.path() + "/media/my\\040disc ro - iso9660 " + device + " ro\n");
    struct statvfs expected {};
    ASSERT_EQ(::statvfs(mounted.c_str(), &expected), 0);
    const DiskSpace space = drives().diskSpace(device);
    ASSERT_TRUE(space.availableToUser && space.totalSize);
    EXPECT_EQ(*space.totalSize, std::uint64_t(expected.f_blocks) * expected.f_frsize);
    EXPECT_LE(*space.availableToUser, *space.totalSize);
    EXPECT_FALSE(drives().diskSpace(folder / "dev/sr1").totalSize);  // not mounted
}

// A hand-edited primary drive that names a hard disc or a partition: mounted, readable and
// openable, but no CD-ROM drive. No request may reach it: no unmount, no door command, no
// lock, no label, no space figures.
TEST_F(DrivesTest, WhatIsNoCdromDriveIsNeverTouched) {
    folder.write("sys/class/block/sdb1/partition", "1\n");  // a partition has no device type
    const std::string mounted = folder / "media/stick";
    MakeFolders(mounted);
    const struct {
        const char* name;
        std::string drive;
    } cases[] = {
        {"partition of a disc", folder.write("dev/sdb1", "a partition")},
        {"whole hard disc", folder.write("dev/sda", "a disc")},
        {"device outside the device folder", folder.write("elsewhere/sr0", "a file")},
    };
    std::string table;
    for (const auto& c : cases)
        table += "40 1 8:17 / " + mounted + " rw - vfat " + c.drive + " rw\n";
    folder.write("proc/mountinfo", table);
    LinuxDrives d = drives();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(MountPoints(folder / "proc/mountinfo", c.drive).empty());
        d.moveTray({c.drive, true, "", ""});
        d.moveTray({c.drive, false, "", ""});
        EXPECT_TRUE(mounter->calls.empty()) << "the mount was touched";
        EXPECT_FALSE(d.setMediaLock(c.drive, true));
        const DiskSpace space = d.diskSpace(c.drive);
        EXPECT_FALSE(space.totalSize);
        EXPECT_FALSE(space.availableToUser);
        VolumeBuffers buffers;
        buffers.label = std::string(1024, ' ');
        d.queryVolume(c.drive, buffers);
        EXPECT_EQ(buffers.label, std::string(1024, ' '));
        EXPECT_EQ(buffers.maxComponentLength, 0u);
    }
}

// Labels are cut by characters; these are the pieces the drive system divides them into.
TEST_F(DrivesTest, LabelCharactersAreWholeUtf8Sequences) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    } rows[] = {
        // clang-format off
        {"letters of one and two bytes", "f\xC3\xBC" "e", {"f", "\xC3\xBC", "e"}},
        {"signs of three and four bytes", "\xE6\x97\xA5\xF0\x9F\x92\xBF", {"\xE6\x97\xA5", "\xF0\x9F\x92\xBF"}},
        {"a byte that starts nothing", "a\xFF" "b", {"a", "\xFF", "b"}},
        {"a sequence cut short by the end", "a\xE6\x97", {"a", "\xE6", "\x97"}},
        {"an overlong form is two stray bytes", "\xC0\x80", {"\xC0", "\x80"}},
        // clang-format on
    };
    const LinuxDrives d = drives();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < row.text.size();) {
            const std::size_t size = d.characterSize(row.text, at);
            ASSERT_GE(size, 1u);
            pieces.push_back(row.text.substr(at, size));
            at += size;
        }
        EXPECT_EQ(pieces, row.pieces);
    }
}

TEST(MountTableTest, ParsesEntriesAndMatchesOnlyWholeMounts) {
    const std::string table =
        "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "40 25 11:0 / /media/u/A\\040B\\134C ro,nosuid shared:7 master:2 - udf /dev/sr0 ro\n"
        "41 25 11:0 /sub /bound ro - udf /dev/sr0 ro\n"
        "garbage line\n"
        "42 25 x:y / /bad ro - udf /dev/sr0 ro\n";
    const std::vector<MountEntry> entries = ParseMountInfo(table);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].mountPoint, "/mnt/parent");
    EXPECT_EQ(entries[0].source, "/dev/root");
    EXPECT_EQ(entries[1].mountPoint, "/media/u/A B\\C");
    EXPECT_EQ(entries[1].fileSystem, "udf");
    EXPECT_EQ(entries[1].major, 11u);
    EXPECT_EQ(entries[1].minor, 0u);
    EXPECT_EQ(entries[2].root, "/sub");

    ScratchFolder folder;
    const std::string path = folder.write("mountinfo", table);
    // /dev/sr0 is no block device here, so it is matched by name; the bind mount of a
    // sub-folder is not the disc.
    if (std::filesystem::exists("/dev/sr0")) GTEST_SKIP() << "this machine has a real /dev/sr0";
    EXPECT_EQ(MountPoints(path, "/dev/sr0"), (std::vector<std::string>{"/media/u/A B\\C"}));
    EXPECT_TRUE(MountPoints(path, "").empty());
    EXPECT_TRUE(MountPoints(folder / "no-such-table", "/dev/sr0").empty());
}

}  // namespace
}  // namespace orv::lnx
