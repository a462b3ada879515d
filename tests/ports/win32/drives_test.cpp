// The Win32 drives under Wine, on the drives every prefix has (C: and Z:) and on a letter no
// drive uses: listing cut to what was written, labels only from a query that succeeded,
// space figures, and a lock on a device that cannot be opened.
#include "ports/win32/drives/drives.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/drives/drive_list.h"

namespace orv::w32::test {
namespace {

// A letter no drive of the prefix uses.
std::string UnusedLetter() {
    const DWORD used = GetLogicalDrives();
    for (char letter = 'Y'; letter >= 'F'; --letter) {
        if ((used & (1u << (letter - 'A'))) == 0) return std::string(1, letter);
    }
    return {};
}

class Win32DrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        missing = UnusedLetter();
        ASSERT_FALSE(missing.empty());
    }
    Win32Drives drives;
    std::string missing;
};

TEST_F(Win32DrivesTest, ListingHoldsEachRootWithOneNulAndNothingMore) {
    const std::string listing = drives.logicalDriveStrings(2047);
    ASSERT_FALSE(listing.empty());
    ASSERT_EQ(listing.size() % 4, 0u) << "every entry is a root and its NUL";
    const DWORD used = GetLogicalDrives();
    std::string expected;
    for (int k = 0; k < 26; ++k) {
        if (used & (1u << k)) expected += std::string(1, static_cast<char>('A' + k)) + ":\\" + '\0';
    }
    EXPECT_EQ(listing, expected);
    // Through the core: the roots in letter order.
    CountedList all{};
    ListDrives(drives, all);
    EXPECT_EQ(all[1], "C:\\");
}

TEST_F(Win32DrivesTest, ListingIntoTooSmallBufferIsEmpty) {
    EXPECT_EQ(drives.logicalDriveStrings(3), "");
    EXPECT_EQ(drives.logicalDriveStrings(0), "");
}

TEST_F(Win32DrivesTest, DriveTypes) {
    EXPECT_EQ(drives.driveType("C:\\"), static_cast<std::uint32_t>(DRIVE_FIXED));
    EXPECT_EQ(drives.driveType(missing + ":\\"), static_cast<std::uint32_t>(DRIVE_NO_ROOT_DIR));
}

TEST_F(Win32DrivesTest, FailedVolumeQueryLeavesBuffersUntouched) {
    VolumeBuffers buffers;
    buffers.label.assign(1024, ' ');
    buffers.fileSystem.assign(1024, ' ');
    drives.queryVolume(missing + ":\\", buffers);
    EXPECT_EQ(buffers.label, std::string(1024, ' '));
    EXPECT_EQ(buffers.fileSystem, std::string(1024, ' '));
    EXPECT_EQ(buffers.serial, 0u);
    EXPECT_EQ(buffers.flags, 0u);
    EXPECT_EQ(ReadVolumeInfo(drives, missing + ":\\").VolumeName, "No Disc");
}

TEST_F(Win32DrivesTest, SuccessfulVolumeQueryWritesLabelWithNulAtFullLength) {
    VolumeBuffers buffers;
    buffers.label.assign(1024, ' ');
    buffers.fileSystem.assign(1024, ' ');
    drives.queryVolume("C:\\", buffers);
    EXPECT_EQ(buffers.label.size(), 1024u);
    EXPECT_NE(buffers.label.find('\0'), std::string::npos);
    EXPECT_NE(buffers.fileSystem.find('\0'), std::string::npos);
    const VolumeInfo info = ReadVolumeInfo(drives, "C:\\");
    EXPECT_NE(info.VolumeName, "No Disc");
    EXPECT_FALSE(info.FileSystemName.empty());
}

TEST_F(Win32DrivesTest, DiskSpace) {
    const DiskSpace c = drives.diskSpace("C:");
    ASSERT_TRUE(c.availableToUser.has_value());
    ASSERT_TRUE(c.totalSize.has_value());
    EXPECT_GT(*c.totalSize, 0u);
    EXPECT_LE(*c.availableToUser, *c.totalSize);
    const struct {
        const char* name;
        std::string drive;
    } unreadable[] = {{"no such drive", missing + ":"}, {"no drive named", ""}};
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.name);
        const DiskSpace s = drives.diskSpace(u.drive);
        EXPECT_FALSE(s.availableToUser.has_value());
        EXPECT_FALSE(s.totalSize.has_value());
    }
}

TEST_F(Win32DrivesTest, LockOnDeviceThatCannotBeOpenedFails) {
    EXPECT_FALSE(drives.setMediaLock("\\\\.\\" + missing + ":", true));
    EXPECT_FALSE(drives.setMediaLock("\\\\.\\" + missing + ":", false));
    EXPECT_FALSE(drives.setMediaLock("", true));
}

// Labels are cut by characters; in a double-byte code page (932 here) a lead byte and the
// byte after it are one character, in a single-byte one (1252) every byte is one, and in
// UTF-8 (65001, the code page the manifest asks for) a whole sequence is one.
TEST(AnsiCharacters, ADoubleByteCharacterIsOneCharacter) {
    const struct {
        const char* name;
        unsigned codePage;
        std::string text;
        std::vector<std::string> pieces;
    } rows[] = {
        {"two double-byte characters",
         932,
         "A\x93\xFA\x96\x7B"
         "B",
         {"A", "\x93\xFA", "\x96\x7B", "B"}},
        {"a second byte that is an ASCII letter", 932, "\x83J", {"\x83J"}},
        {"a lead byte at the end stands alone", 932, "AB\x93", {"A", "B", "\x93"}},
        {"single-byte katakana", 932, "\xB1\xB2", {"\xB1", "\xB2"}},
        {"every byte of a single-byte code page", 1252, "\x93\xFA", {"\x93", "\xFA"}},
        // U+5F20 U+4F1F, two three-byte sequences, then a four-byte one (U+1F4BF).
        {"UTF-8: whole sequences",
         65001,
         "\xE5\xBC\xA0\xE4\xBC\x9F"
         "A\xF0\x9F\x92\xBF",
         {"\xE5\xBC\xA0", "\xE4\xBC\x9F", "A", "\xF0\x9F\x92\xBF"}},
        {"UTF-8: a two-byte sequence (U+00E9)", 65001, "\xC3\xA9x", {"\xC3\xA9", "x"}},
        {"UTF-8: a sequence cut short at the end", 65001, "A\xE5\xBC", {"A", "\xE5", "\xBC"}},
        {"UTF-8: a stray continuation byte", 65001, "\xA0Z", {"\xA0", "Z"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < row.text.size();) {
            const std::size_t size = AnsiCharacterSize(row.text, at, row.codePage);
            pieces.push_back(row.text.substr(at, size));
            at += size;
        }
        EXPECT_EQ(pieces, row.pieces);
    }
}

}  // namespace
}  // namespace orv::w32::test
