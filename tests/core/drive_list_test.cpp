// Drive discovery and volume information on simulated drives, and the drive forms each
// naming derives, for Windows letters and Linux device paths.
#include "core/drives/drive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drives/drive_naming.h"
#include "sim/sim_drives.h"

namespace orv {
namespace {

using namespace std::string_literals;

// Reads the count as text from element 0 through CountOf and returns the n entries that follow it,
// so stale entries above the count are left out of what the tests compare.
std::vector<std::string> Entries(const CountedList& list) {
    const int n = CountOf(list);
    return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + n);
}

constexpr std::uint32_t kRemovable = 2, kFixed = 3;

// ListDrives counts every drive (A, C and E give "3"), and SelectCdDrives keeps only those whose
// type marks a CD drive.
TEST(DriveList, OnlyTheCdromOfThreeDrivesIsSelected) {
    sim::SimDrives drives;
    drives.add("A:\\", kRemovable);
    drives.add("C:\\", kFixed);
    drives.add("E:\\");
    CountedList all{}, cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    EXPECT_EQ(all[0], "3");
    EXPECT_EQ(Entries(all), (std::vector<std::string>{"A:\\", "C:\\", "E:\\"}));
    EXPECT_EQ(cds[0], "1");
    EXPECT_EQ(Entries(cds), (std::vector<std::string>{"E:\\"}));
}

// With device-path naming the names pass through the listing and the selection unchanged.
TEST(DriveList, DevicePathsAreListedUnchanged) {
    sim::SimDrives drives;
    drives.setNaming(DriveNaming::DevicePaths);
    drives.add("/dev/sr0");
    drives.add("/dev/sr1");
    CountedList all{}, cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    EXPECT_EQ(Entries(cds), (std::vector<std::string>{"/dev/sr0", "/dev/sr1"}));
}

// Both rows end with a CD count of "0" and an empty first entry; a failing listing also leaves the
// full list with no entries.
TEST(DriveList, NoCdDrivesOrNoListing) {
    struct Row {
        const char* name;
        bool listingFails;
        std::vector<std::string> all;
    };
    const Row rows[] = {
        {"a machine without CD drives", false, {"C:\\"}},
        {"a listing that fails", true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimDrives drives;
        drives.add("C:\\", kFixed);
        drives.listingFails = row.listingFails;
        CountedList all{}, cds{};
        ListDrives(drives, all);
        SelectCdDrives(drives, all, cds);
        EXPECT_EQ(Entries(all), row.all);
        EXPECT_EQ(cds[0], "0");
        EXPECT_EQ(cds[1], "");
    }
}

TEST(DriveList, SelectionKeepsStaleEntriesAboveTheCount) {
    sim::SimDrives drives;
    drives.add("D:\\");
    CountedList all{}, cds{};
    cds[0] = "3";
    cds[1] = "X:\\";
    cds[2] = "Y:\\";
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    EXPECT_EQ(cds[0], "1");
    EXPECT_EQ(cds[1], "D:\\");
    EXPECT_EQ(cds[2], "Y:\\");
}

// The raw listing names 150 drives, but the list holds 100 entries: the count stops at "100" and
// the last entry is the hundredth name, /dev/sr99.
TEST(DriveList, OverlongListingIsCutAtAHundredDrives) {
    sim::SimDrives drives;
    std::string raw;
    // Each name ends with a NUL character, so the raw listing is a run of NUL-terminated names.
    for (int k = 0; k < 150; ++k) raw += "/dev/sr" + std::to_string(k) + '\0';
    drives.setNaming(DriveNaming::DevicePaths);
    drives.rawListing = raw;
    for (int k = 0; k < 150; ++k) drives.add("/dev/sr" + std::to_string(k));
    CountedList all{}, cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    EXPECT_EQ(all[0], "100");
    EXPECT_EQ(all[100], "/dev/sr99");
    EXPECT_EQ(cds[0], "100");
    EXPECT_EQ(cds[100], "/dev/sr99");
}

// The count is parsed from text and held to 0..100: "1e9" and "250" give 100, "-3" and "many" give
// 0, and "2.7" is cut to 2.
TEST(DriveList, SelectionReadsAnyCountSafely) {
    struct Row {
        const char* name;
        std::string count;
        std::string cdCount;
    };
    // Every one of the 100 elements names a CD drive, so the count decides alone.
    const Row rows[] = {
        {"huge count stops at the last element", "1e9", "100"},
        {"count above the list", "250", "100"},
        {"negative count", "-3", "0"},
        {"count that is no number", "many", "0"},
        {"fractional count", "2.7", "2"},
    };
    sim::SimDrives drives;
    CountedList all{};
    // Every element from 1 to kCountedListLast names a drive added with the default type, so each
    // one counts as a CD drive.
    for (int k = 1; k <= kCountedListLast; ++k) {
        all[static_cast<std::size_t>(k)] = "D" + std::to_string(k);
        drives.add(all[static_cast<std::size_t>(k)]);
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the count changes from row to row; the entries and the drives are shared.
        all[0] = row.count;
        CountedList cds{};
        SelectCdDrives(drives, all, cds);
        EXPECT_EQ(cds[0], row.cdCount);
    }
}

// An empty drive reads as "No Disc" with a file system of 1024 spaces and serial 0; a disc keeps
// its own label, even an empty one, and reports CDFS.
TEST(DriveList, VolumeInformation) {
    const std::string spaces(1024, ' ');
    struct Row {
        const char* name;
        bool hasDisc;
        std::string label;
        std::string volumeName;
        std::string fileSystem;
        std::uint32_t serial;
    };
    const Row rows[] = {
        {"disc with a label", true, "MYDISC", "MYDISC", "CDFS", 0x1234ABCD},
        {"disc with an empty label", true, "", "", "CDFS", 0x1234ABCD},
        {"no disc", false, "", "No Disc", spaces, 0},
        // Reads exactly like the empty drive to everyone who looks at the label.
        {"disc labelled No Disc", true, "No Disc", "No Disc", "CDFS", 0x1234ABCD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimDrives drives;
        auto& d = drives.add("E:\\");
        d.hasDisc = row.hasDisc;
        d.label = row.label;
        const VolumeInfo info = ReadVolumeInfo(drives, "E:\\");
        EXPECT_EQ(info.RootPath, "E:\\");
        EXPECT_EQ(info.VolumeName, row.volumeName);
        EXPECT_EQ(info.FileSystemName, row.fileSystem);
        EXPECT_EQ(info.SerialNumber, row.serial);
    }
}

// An empty drive string gives the empty-drive result without querying the drives.
TEST(DriveList, EmptyDriveStringIsNoDiscWithoutAQuery) {
    sim::SimDrives drives;
    drives.disc("C:\\", "SYSTEM");
    const VolumeInfo info = ReadVolumeInfo(drives, "");
    EXPECT_EQ(info.VolumeName, "No Disc");
    EXPECT_EQ(info.SerialNumber, 0u);
    EXPECT_TRUE(drives.volumeQueries.empty());
}

// A drive that does not exist is still queried once and reads as empty.
TEST(DriveList, MissingDriveIsNoDisc) {
    sim::SimDrives drives;
    const VolumeInfo info = ReadVolumeInfo(drives, "Q:\\");
    EXPECT_EQ(info.VolumeName, "No Disc");
    EXPECT_EQ(drives.volumeQueries, (std::vector<std::string>{"Q:\\"}));
}

TEST(DriveNamingForms, LettersAndDevicePaths) {
    struct Row {
        const char* name;
        DriveNaming naming;
        std::string root, lockArgument, lockDevice;
        std::string caption, entryDrive;
        std::string spaceOf, spaceName;
    };
    // Short names for the naming that each row uses.
    const auto L = DriveNaming::Letters;
    const auto P = DriveNaming::DevicePaths;
    const Row rows[] = {
        {"windows root", L, "D:\\", "D:", "\\\\.\\D:", "Eject D:\\ (MYDISC )", "D", "D:\\", "D:"},
        {"windows close entry", L, "E:\\", "E:", "\\\\.\\E:", "Close E:\\ (No Disc )", "E", "E",
         "E:"},
        {"windows empty drive", L, "", "", "\\\\.\\", "Eject ", "", "", ""},
        {"windows caption with a colon in the label", L, "F:\\",
         "F:", "\\\\.\\F:", "Eject F:\\ (A:B )", "F", "F:", "F:"},
        {"linux device", P, "/dev/sr0", "/dev/sr0", "/dev/sr0", "Eject /dev/sr0 (LABEL )",
         "/dev/sr0", "/dev/sr0", "/dev/sr0"},
        {"linux label with parentheses", P, "/dev/sr1", "/dev/sr1", "/dev/sr1",
         "Close /dev/sr1 (MY (2) )", "/dev/sr1", "/dev/sr1", "/dev/sr1"},
        {"linux caption of one word", P, "", "", "", "Eject", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LockArgument(row.naming, row.root), row.lockArgument);
        // The lock device is derived from the lock argument, so a wrong argument also breaks this
        // check.
        EXPECT_EQ(LockDevicePath(row.naming, row.lockArgument), row.lockDevice);
        EXPECT_EQ(EntryDrive(row.naming, row.caption), row.entryDrive);
        EXPECT_EQ(SpaceDriveName(row.naming, row.spaceOf), row.spaceName);
    }
}

}  // namespace
}  // namespace orv
