// The INI settings store: odd values round-trip, writes of an unchanged value stay off the
// disc, and failed writes (no folder, a full disc) lose nothing. Damaged, odd and linked
// files: settings_file_test.cpp.
#include "ports/linux/settings/settings_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "os_test_folder.h"
#include "ports/linux/settings/ini_text.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

class SettingsStoreTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder / "Orvane.ini";
};

struct OddValue {
    const char* name;
    std::string value;
};

TEST_F(SettingsStoreTest, ValuesOfAnyTextRoundTripThroughTheFile) {
    const OddValue cases[] = {
        {"plain flag", "01"},
        {"empty", ""},
        {"line breaks", "one\ntwo\r\nthree"},
        {"outer blanks", "  padded  "},
        {"only blanks", "   "},
        {"tab at the end", "x\t"},
        {"equals and brackets", "a=b [c] ;d #e"},
        {"backslashes and escape look-alikes", "C:\\new\\x41\\\\n"},
        {"embedded NUL", std::string("a\0b", 3)},
        {"not UTF-8", std::string("\xff\xfe latin \xe9", 10)},
        {"UTF-8 text", "Disque \xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
        {"control bytes", std::string("\x01\x7f\x1b", 3)},
    };
    {
        IniSettingsStore store(path);
        for (const OddValue& c : cases)
            ASSERT_TRUE(store.write("Orvane", "Settings", c.name, c.value)) << c.name;
    }
    IniSettingsStore fresh(path);  // a new start reads them from the disc
    for (const OddValue& c : cases) {
        EXPECT_EQ(fresh.read("Orvane", "Settings", c.name), c.value) << c.name;
    }
    // And the file stays a text file another start will accept.
    EXPECT_TRUE(ParseIni(folder.read("Orvane.ini")).has_value());
}

TEST_F(SettingsStoreTest, SectionsKeepTheirOwnKeysAndAMissingKeyReadsEmpty) {
    IniSettingsStore store(path);
    ASSERT_TRUE(store.write("Orvane", "Settings", "CDColour", "2"));
    ASSERT_TRUE(store.write("Orvane", "HideMenu", "HideHelpMenu", "1"));
    ASSERT_TRUE(store.write("Orvane", "Settings", "CDColour", "3"));  // replaced, not added
    EXPECT_EQ(store.read("Orvane", "Settings", "CDColour"), "3");
    EXPECT_EQ(store.read("Orvane", "HideMenu", "HideHelpMenu"), "1");
    EXPECT_EQ(store.read("Orvane", "Settings", "HideHelpMenu"), "");
    EXPECT_EQ(store.read("Orvane", "HideMenu", "Speed"), "");
    EXPECT_EQ(folder.read("Orvane.ini"), "[Settings]\nCDColour=3\n\n[HideMenu]\nHideHelpMenu=1\n");
}

TEST_F(SettingsStoreTest, AChangeMadeOnDiscIsSeenAtTheNextRead) {
    IniSettingsStore store(path);
    ASSERT_TRUE(store.write("Orvane", "Settings", "AutoDelay", "5"));
    EXPECT_EQ(store.read("Orvane", "Settings", "AutoDelay"), "5");
    folder.write("Orvane.ini", "[Settings]\nAutoDelay = 12 \nOpenExplore=01\n");
    EXPECT_EQ(store.read("Orvane", "Settings", "AutoDelay"), "12");
    EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), "01");
}

TEST_F(SettingsStoreTest, TheFirstRunCreatesTheFolder) {
    IniSettingsStore store(folder / "config/Orvane/Orvane.ini");
    EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), "");
    ASSERT_TRUE(store.write("Orvane", "Settings", "OpenExplore", "01"));
    EXPECT_EQ(folder.read("config/Orvane/Orvane.ini"), "[Settings]\nOpenExplore=01\n");
}

// What a write does on the disc: how often the writer was called, and whether the file is
// still the one it was (same inode, same modification time).
struct QuietWrite {
    const char* name;
    std::string before;  // the file at the start ("" for none)
    bool discFullFirst;  // an earlier write of another value failed and is pending
    std::string key, value;
    bool touchesDisc;
};

class QuietWriteTest : public ::testing::TestWithParam<QuietWrite> {};

TEST_P(QuietWriteTest, WritingTheStoredValueAgainDoesNoIo) {
    const QuietWrite& c = GetParam();
    ScratchFolder own;
    const std::string file = own / "Orvane.ini";
    if (!c.before.empty()) own.write("Orvane.ini", c.before);
    int writes = 0;
    bool full = c.discFullFirst;
    IniSettingsStore store(file, [&](int fd, const void* data, std::size_t size) -> ssize_t {
        ++writes;
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    if (c.discFullFirst) {
        ASSERT_FALSE(store.write("Orvane", "Settings", "CDColour", "3"));
        full = false;
    }
    struct stat old {};
    ::stat(file.c_str(), &old);
    const int writesBefore = writes;
    ASSERT_TRUE(store.write("Orvane", "Settings", c.key, c.value));
    struct stat now {};
    ::stat(file.c_str(), &now);
    const bool sameFile = old.st_ino == now.st_ino && old.st_mtim.tv_sec == now.st_mtim.tv_sec &&
                          old.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
    EXPECT_EQ(writes > writesBefore, c.touchesDisc);
    EXPECT_EQ(!sameFile, c.touchesDisc);
    EXPECT_EQ(IniSettingsStore(file).read("Orvane", "Settings", c.key), c.value);
    if (c.discFullFirst) {
        EXPECT_EQ(IniSettingsStore(file).read("Orvane", "Settings", "CDColour"), "3");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuietWriteTest,
    ::testing::Values(
        QuietWrite{"SameValue", "[Settings]\nPrimaryCD=/dev/sr0\n", false, "PrimaryCD", "/dev/sr0",
                   false},
        QuietWrite{"SameEmptyValue", "[Settings]\nPrimaryCD=\n", false, "PrimaryCD", "", false},
        QuietWrite{"SameValueInAFileWithADamagedLine", "[Settings]\nPrimaryCD=\nhand-written\n",
                   false, "PrimaryCD", "", false},
        QuietWrite{"AnotherValue", "[Settings]\nPrimaryCD=/dev/sr0\n", false, "PrimaryCD",
                   "/dev/sr1", true},
        QuietWrite{"AnEmptyValueNotYetStored", "[Settings]\nSpeed=20\n", false, "PrimaryCD", "",
                   true},
        QuietWrite{"SameValueWithAnEarlierWritePending", "[Settings]\nPrimaryCD=\n", true,
                   "PrimaryCD", "", true}),
    [](const ::testing::TestParamInfo<QuietWrite>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AnUnwritableFolderFailsWritesAndKeepsThemForTheSession) {
    // The settings folder would have to be made inside a plain file: it never can be.
    folder.write("blocker", "a file, not a folder");
    IniSettingsStore store(folder / "blocker/Orvane/Orvane.ini");
    EXPECT_FALSE(store.write("Orvane", "Settings", "Speed", "20"));
    EXPECT_FALSE(store.write("Orvane", "Settings", "CDColour", "3"));
    ASSERT_TRUE(store.lastWriteFailure().has_value());
    EXPECT_EQ(store.lastWriteFailure()->where, folder / "blocker/Orvane/Orvane.ini");
    EXPECT_EQ(store.lastWriteFailure()->reason, std::strerror(ENOTDIR));
    EXPECT_EQ(store.read("Orvane", "Settings", "Speed"), "20");
    EXPECT_EQ(store.read("Orvane", "Settings", "CDColour"), "3");
    EXPECT_EQ(folder.read("blocker"), "a file, not a folder");
}

// Runs in a child process as an ordinary user (root, whom no folder's permissions stop,
// first gives the folder and the file to user "nobody" and becomes that user): reads and
// writes beside a damaged file in a folder the user may not write to. Exits 0 when the
// write failed and the session still reads the value it tried to store, 2 when the child
// could not become that user.
void WriteInALockedFolder(const ScratchFolder& folder, const std::string& path) {
    if (test::RunningAsRoot()) {
        const uid_t nobody = 65534;
        if (::chown(folder.path().c_str(), nobody, nobody) != 0 ||
            ::chown(path.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
            ::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0) {
            std::exit(2);
        }
    }
    IniSettingsStore store(path);
    const bool readAround = store.read("Orvane", "Settings", "Speed") == "";
    const bool written = store.write("Orvane", "Settings", "Speed", "1");
    const bool kept = store.read("Orvane", "Settings", "Speed") == "1";
    std::exit(readAround && !written && kept ? 0 : 1);
}

TEST_F(SettingsStoreTest, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    // Without rights on the folder the damaged file can be neither renamed nor replaced.
    folder.write("Orvane.ini", std::string("\0\0damaged", 9));
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    EXPECT_EXIT(WriteInALockedFolder(folder, path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(folder.read("Orvane.ini"), std::string("\0\0damaged", 9));
}

// Every value stored before a write that hits a full disc.
void ExpectOldFileIntact(const ScratchFolder& folder, const std::string& before) {
    EXPECT_EQ(folder.read("Orvane.ini"), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), "Orvane.ini") << "left behind";
    }
}

TEST_F(SettingsStoreTest, AFullDiscLeavesTheOldFileAndEveryValue) {
    {
        IniSettingsStore store(path);
        ASSERT_TRUE(store.write("Orvane", "Settings", "OpenExplore", "01"));
        ASSERT_TRUE(store.write("Orvane", "Settings", "Speed", "35"));
    }
    const std::string before = folder.read("Orvane.ini");
    // Some bytes go out, then the disc is full, as a real write would end.
    bool full = false;
    IniSettingsStore store(path, [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        full = true;
        return ::write(fd, data, std::min<std::size_t>(size, 7));
    });
    EXPECT_FALSE(store.write("Orvane", "Settings", "Speed", "20"));
    ASSERT_TRUE(store.lastWriteFailure().has_value());
    EXPECT_EQ(store.lastWriteFailure()->where, path);
    EXPECT_EQ(store.lastWriteFailure()->reason, std::strerror(ENOSPC));
    ExpectOldFileIntact(folder, before);
    EXPECT_EQ(store.read("Orvane", "Settings", "Speed"), "20");  // the session goes on with it
    EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), "01");
    EXPECT_EQ(IniSettingsStore(path).read("Orvane", "Settings", "Speed"), "35");
}

TEST_F(SettingsStoreTest, AWriteAfterTheDiscHasRoomAgainSavesWhatWasKept) {
    bool full = true;
    IniSettingsStore store(path, [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    EXPECT_FALSE(store.write("Orvane", "Settings", "CDColour", "2"));
    full = false;
    EXPECT_TRUE(store.write("Orvane", "Settings", "Speed", "1"));
    IniSettingsStore fresh(path);
    EXPECT_EQ(fresh.read("Orvane", "Settings", "CDColour"), "2");
    EXPECT_EQ(fresh.read("Orvane", "Settings", "Speed"), "1");
}

// Runs in a child process: a write under an 8-byte file size limit. Exits 0 when the
// write failed and the session still reads the value it tried to store.
void WriteUnderSizeLimit(const std::string& path) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    IniSettingsStore store(path);
    const bool written = store.write("Orvane", "Settings", "AutoDelay", "30");
    const bool kept = store.read("Orvane", "Settings", "AutoDelay") == "30";
    std::exit(!written && kept ? 0 : 1);
}

TEST_F(SettingsStoreTest, AFileSizeLimitFailsTheWriteWithoutHarm) {
    // The real thing: the kernel refuses the bytes (EFBIG) once the limit is reached.
    {
        IniSettingsStore store(path);
        ASSERT_TRUE(store.write("Orvane", "Settings", "OpenExplore", "01"));
    }
    const std::string before = folder.read("Orvane.ini");
    EXPECT_EXIT(WriteUnderSizeLimit(path), ::testing::ExitedWithCode(0), "");
    ExpectOldFileIntact(folder, before);
}

}  // namespace
}  // namespace orv::lnx
