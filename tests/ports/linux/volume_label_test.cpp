// Disc labels read from images made at test time: ISO 9660 by xorriso, UDF by mkudffs,
// and files that are neither.
#include "ports/linux/volume_label.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
    }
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
    }
}

TEST(VolumeLabelTest, FilesThatAreNoDiscGiveNoLabel) {
    ScratchFolder folder;
    // Zeros over every sector a label could be read from, and one that almost is a descriptor.
    std::string stray(300 * 2048, '\0');
    const std::string lookalike = std::string("\x01") + "CD00" + "2";  // almost a descriptor
    stray.replace(16 * 2048, lookalike.size(), lookalike);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"short text file", "this is no disc image\n"},
        {"zeros", std::string(300 * 2048, '\0')},
        {"a stray almost-descriptor", stray},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LabelOf(folder.write("image", c.content))) << c.name;
    }
    EXPECT_FALSE(ReadVolumeLabel(-1));
}

}  // namespace
}  // namespace orv::lnx
