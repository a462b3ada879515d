// What the program shows for each kind of disc, read from images made at test time: ISO
// 9660 by xorriso (plain, Joliet, an ISO/HFS+ hybrid), UDF by mkudffs, and files that are
// no disc at all.
#include "ports/linux/drives/volume_label.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

bool HaveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<VolumeLabel> LabelOf(const std::string& image) {
    const int fd = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<VolumeLabel> label = ReadVolumeLabel(fd);
    ::close(fd);
    return label;
}

TEST(VolumeLabelTest, ReadsTheIsoVolumeIdentifier) {
    if (!HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
    const struct {
        const char* name;
        std::string volumeId;
        std::string label;
    } cases[] = {
        {"plain", "MYDISC", "MYDISC"},
        {"longest, 32 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"no label at all", "", ""},
        {"inner blank kept, UTF-8 as written", "My Disc \xc3\xa9", "My Disc \xc3\xa9"},
        {"label that reads like an empty drive", "No Disc", "No Disc"},
    };
    ScratchFolder folder;
    folder.write("content/readme.txt", "a file on the disc\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = folder / "disc.iso";
        const std::string command = "xorriso -as mkisofs -V '" + c.volumeId + "' -o '" + image +
                                    "' '" + (folder / "content") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::optional<VolumeLabel> label = LabelOf(image);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->label, c.label);
        EXPECT_EQ(label->fileSystem, "iso9660");
        // The descriptor's volume space size covers the whole image xorriso wrote.
        struct stat image_stat {};
        ASSERT_EQ(::stat(image.c_str(), &image_stat), 0);
        EXPECT_EQ(label->size, static_cast<std::uint64_t>(image_stat.st_size));
    }
}

// A Joliet disc carries a second name, in UCS-2, beside the primary descriptor's ASCII one;
// desktops show the Joliet name. xorriso writes the same name into both, so the test puts
// a different one into the Joliet descriptor, as discs made elsewhere have it.
TEST(VolumeLabelTest, AJolietDiscShowsItsJolietName) {
    if (!HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
    ScratchFolder folder;
    folder.write("content/a", "a");
    const std::string image = folder / "disc.iso";
    ASSERT_EQ(std::system(("xorriso -as mkisofs -J -V HOLIDAY_2024 -o '" + image + "' '" +
                           (folder / "content") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const int fd = ::open(image.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    bool patched = false;
    for (int n = 16; n < 32 && !patched; ++n) {
        char head[6] = {};
        ASSERT_EQ(::pread(fd, head, 6, n * 2048), 6);
        if (head[0] != 2 || std::string(head + 1, 5) != "CD001") continue;
        // The supplementary descriptor's volume identifier: 16 UCS-2 characters, big-endian.
        const std::u16string wide = u"Holiday \u20ac 2024";
        std::string ucs2;
        for (char16_t c : wide) {
            ucs2 += static_cast<char>(c >> 8);
            ucs2 += static_cast<char>(c & 0xFF);
        }
        while (ucs2.size() < 32) ucs2 += std::string("\0 ", 2);
        ASSERT_EQ(::pwrite(fd, ucs2.data(), 32, n * 2048 + 40), 32);
        patched = true;
    }
    ::close(fd);
    ASSERT_TRUE(patched) << "xorriso wrote no Joliet descriptor";
    const std::optional<VolumeLabel> label = LabelOf(image);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->label, "Holiday \xe2\x82\xac 2024");
    EXPECT_EQ(label->fileSystem, "iso9660");
}

// A disc for both kinds of computer: an ISO 9660 volume and an HFS+ one in an Apple
// partition. Linux reads (and mounts) the ISO side, so that is the name shown.
TEST(VolumeLabelTest, AnIsoAndHfsPlusHybridShowsItsIsoName) {
    if (!HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
    ScratchFolder folder;
    folder.write("content/a", "a");
    const std::string image = folder / "disc.iso";
    ASSERT_EQ(std::system(("xorriso -as mkisofs -hfsplus -V 'Mac Disc' -o '" + image + "' '" +
                           (folder / "content") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::optional<VolumeLabel> label = LabelOf(image);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->label, "Mac Disc");
    EXPECT_EQ(label->fileSystem, "iso9660");
}

TEST(VolumeLabelTest, AnIsoLabelInLatin1ComesOutAsUtf8) {
    if (!HaveProgram("xorriso")) GTEST_SKIP() << "xorriso is not installed";
    ScratchFolder folder;
    folder.write("content/a", "a");
    const std::string image = folder / "disc.iso";
    ASSERT_EQ(std::system(("xorriso -as mkisofs -V CAFE -o '" + image + "' '" +
                           (folder / "content") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    // Byte 43 of the volume identifier: "CAF" then 0xC9 (E acute in Latin-1).
    const int fd = ::open(image.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const char latin1 = '\xc9';
    ASSERT_EQ(::pwrite(fd, &latin1, 1, 16 * 2048 + 40 + 3), 1);
    ::close(fd);
    const std::optional<VolumeLabel> label = LabelOf(image);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->label, "CAF\xc3\x89");
}

TEST(VolumeLabelTest, ReadsTheUdfLogicalVolumeIdentifier) {
    if (!HaveProgram("mkudffs")) GTEST_SKIP() << "mkudffs (udftools) is not installed";
    const struct {
        const char* name;
        std::string label;
    } cases[] = {
        {"plain", "BACKUP_2024"},
        {"longer than ISO allows, with blanks", "Holiday photos of the whole family 2024"},
        {"beyond Latin-1: stored as UTF-16", "Disc \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = folder / "disc.udf";
        ::unlink(image.c_str());
        const std::string command = "mkudffs --blocksize=2048 --media-type=dvd --label='" +
                                    c.label + "' '" + image + "' 2000 >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::optional<VolumeLabel> label = LabelOf(image);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->label, c.label);
        EXPECT_EQ(label->fileSystem, "udf");
        EXPECT_FALSE(label->size) << "UDF states no size the program reads";
    }
}

TEST(VolumeLabelTest, FilesThatAreNoDiscGiveNoLabel) {
    ScratchFolder folder;
    // Zeros over every sector a label could be read from, and one that almost is a descriptor.
    std::string stray(300 * 2048, '\0');
    const std::string lookalike = std::string("\x01") + "CD00" + "2";  // almost a descriptor
    stray.replace(16 * 2048, lookalike.size(), lookalike);
    // The swap signature sits at the end of the first 4 KiB page.
    std::string swap(64 * 4096, '\0');
    swap.replace(4096 - 10, 10, "SWAPSPACE2");
    swap[1024] = 1;                          // version 1
    swap.replace(1028, 4, "\x3f\0\0\0", 4);  // last page
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"short text file", "this is no disc image\n"},
        {"zeros", std::string(300 * 2048, '\0')},
        {"a stray almost-descriptor", stray},
        {"a swap area: known to the probe, but no file system", swap},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LabelOf(folder.write("image", c.content))) << c.name;
    }
    EXPECT_FALSE(ReadVolumeLabel(-1));
}

}  // namespace
}  // namespace orv::lnx
