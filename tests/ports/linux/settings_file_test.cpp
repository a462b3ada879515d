// The settings file when it is not what the program wrote: a damaged file loses only its
// damaged lines and is kept aside before a rewrite, a FIFO or a file over 1 MiB is never
// read, and a symbolic link stays a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "os_test_folder.h"
#include "ports/linux/settings/ini_text.h"
#include "ports/linux/settings/settings_store.h"
#include "sim/sim_machine.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// The damaged files set aside beside the settings file.
std::vector<std::string> SetAside(const ScratchFolder& folder) {
    return folder.names("Orvane.ini.corrupt-");
}

class SettingsFileTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder / "Orvane.ini";
};

// The file as the program writes it; each damaged file below spoils it in one place.
const std::string kGoodFile =
    "[Settings]\nOpenExplore=00\nLoadStartup=00\nCDColour=2\nSpeed=20\n\n"
    "[HideMenu]\nHideHelpMenu=1\n";
const std::vector<std::pair<std::string, std::string>> kGoodValues = {
    {"OpenExplore", "00"}, {"LoadStartup", "00"}, {"CDColour", "2"},
    {"Speed", "20"},       {"HideHelpMenu", "1"},
};
std::string SectionOf(const std::string& key) {
    return key == "HideHelpMenu" ? "HideMenu" : "Settings";
}
const std::vector<std::string> kSections = {"Settings", "HideMenu"};
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct DamagedFile {
    const char* name;
    std::string content;
    std::vector<std::string> lost;  // keys that read as missing; every other keeps its value
    std::pair<std::string, std::string> changed = {};  // a key whose value reads otherwise
    bool whole = false;  // nothing was skipped, so nothing is set aside before a rewrite
};

class DamagedFileTest : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedFileTest, LosesOnlyWhatIsDamagedAndIsKeptAsideBeforeARewrite) {
    const DamagedFile& c = GetParam();
    ScratchFolder own;
    const std::string file = own.write("Orvane.ini", c.content);
    IniSettingsStore store(file);
    auto lost = [&](const std::string& key) {
        return std::find(c.lost.begin(), c.lost.end(), key) != c.lost.end();
    };
    for (const auto& [key, good] : kGoodValues) {
        SCOPED_TRACE(key);
        const std::optional<std::string> value = store.read("Orvane", SectionOf(key), key);
        if (key == c.changed.first) {
            EXPECT_EQ(value, c.changed.second);
        } else if (!lost(key)) {
            EXPECT_EQ(value, good);
        } else if (key == "OpenExplore" && c.lost.size() == kGoodValues.size()) {
            // Not one value survived: no one can say whether this was a first run.
            EXPECT_EQ(value, std::nullopt);
        } else {
            // A lost first-run mark reads as missing too: whether the salvaged values make
            // this a first run is the program's question, not the file's.
            EXPECT_EQ(value, "");
        }
        // A lost key must not turn up in another section either.
        for (const std::string& section : kSections) {
            if (lost(key) && section != SectionOf(key)) {
                EXPECT_EQ(store.read("Orvane", section, key), "") << section;
            }
        }
    }
    EXPECT_TRUE(SetAside(own).empty()) << "reading moves nothing";

    ASSERT_TRUE(store.write("Orvane", "Settings", "AutoDelay", "9"));
    const std::vector<std::string> aside = SetAside(own);
    if (c.whole) {
        EXPECT_TRUE(aside.empty());
    } else {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(own.read(aside[0]), c.content);  // kept byte for byte
    }
    // The rewritten file is wholly readable and holds everything that survived.
    const std::string rewritten = own.read("Orvane.ini");
    const std::optional<IniDocument> document = ParseIni(rewritten);
    ASSERT_TRUE(document.has_value()) << rewritten;
    for (const IniDocument::Section& section : document->sections()) {
        for (const std::string& key : c.lost) {
            EXPECT_EQ(document->get(section.name, key), std::nullopt) << section.name << " " << key;
        }
    }
    IniSettingsStore fresh(file);
    EXPECT_EQ(fresh.read("Orvane", "Settings", "AutoDelay"), "9");
    for (const auto& [key, good] : kGoodValues) {
        if (key == c.changed.first) {
            EXPECT_EQ(fresh.read("Orvane", SectionOf(key), key), c.changed.second) << key;
        } else if (!lost(key)) {
            EXPECT_EQ(fresh.read("Orvane", SectionOf(key), key), good) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"BadByteInAValue",
                    Replaced(kGoodFile, "CDColour=2", "CDColour=2\xff"),
                    {},
                    {"CDColour", "2\xff"},
                    true},
        DamagedFile{"BadByteInAKey",
                    Replaced(kGoodFile, "Speed=",
                             "Spe\xff"
                             "ed="),
                    {"Speed"}},
        DamagedFile{"BadByteInTheFirstRunMark",
                    Replaced(kGoodFile, "OpenExplore=", "Open\xe9xplore="),
                    {"OpenExplore"}},
        DamagedFile{"BadByteInASectionName",
                    Replaced(kGoodFile, "[HideMenu]", "[Hide\xffMenu]"),
                    {"HideHelpMenu"}},
        DamagedFile{"UnclosedSectionDoesNotLendItsKeysToTheOneBefore",
                    Replaced(kGoodFile, "[HideMenu]", "[HideMenu"),
                    {"HideHelpMenu"}},
        DamagedFile{"NulByteInASectionName",
                    Replaced(kGoodFile, "[HideMenu]", std::string("[Hide\0Menu]", 11)),
                    {"HideHelpMenu"}},
        DamagedFile{"LineWithoutEquals",
                    Replaced(kGoodFile, "CDColour=2\n", "CDColour=2\nwritten by hand\n"),
                    {}},
        DamagedFile{"KeyBeforeAnySection", "Stray=1\n" + kGoodFile, {}},
        DamagedFile{"TruncatedLastLine",
                    kGoodFile.substr(0, kGoodFile.size() - std::string("Menu=1\n").size()),
                    {"HideHelpMenu"}},
        DamagedFile{"NulByte",
                    Replaced(kGoodFile, "Speed=20",
                             std::string("Speed=2\0"
                                         "0",
                                         9)),
                    {"Speed"}},
        DamagedFile{"BinaryGarbage",
                    std::string("\x7f"
                                "ELF\0\0\x01\x02garbage",
                                16),
                    {"OpenExplore", "LoadStartup", "CDColour", "Speed", "HideHelpMenu"}},
        DamagedFile{"SecondCopyOfAKey", kGoodFile + "[Settings]\nSpeed=75\n", {}, {}, false},
        DamagedFile{"CrlfLineEnds",
                    [] {
                        std::string crlf;
                        for (char ch : kGoodFile)
                            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                        return crlf;
                    }(),
                    {},
                    {},
                    true},
        DamagedFile{"ByteOrderMark", "\xEF\xBB\xBF" + kGoodFile, {}, {}, true}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// The program's start on a file that lost its mark, as the user's login would run it: the
// mark comes back and nothing else changes, and the start after it is an ordinary one.
struct LostMarkCase {
    const char* name;
    std::string content;
    std::vector<std::pair<std::string, std::string>> kept;  // [Settings] values that stay
    bool setAside;                                          // the damaged file is kept aside
};

// The program started on a real settings file, the rest of its machine simulated.
struct ProgramOnFile {
    explicit ProgramOnFile(const std::string& file) : store(file) { core.start(); }
    sim::SimMachine machine;
    IniSettingsStore store;
    Machine onFile{machine.shell,   machine.loop,     machine.drives,   store,
                   machine.startup, machine.launcher, machine.regional, machine.dialogs};
    sim::SimCore core{onFile, machine.loop};
};

class LostMarkTest : public ::testing::TestWithParam<LostMarkCase> {};

TEST_P(LostMarkTest, TheMarkComesBackAndNothingElseIsOverwritten) {
    const LostMarkCase& c = GetParam();
    ScratchFolder own;
    const std::string file = own.write("Orvane.ini", c.content);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ProgramOnFile program(file);
        const sim::SimMachine& machine = program.machine;
        IniSettingsStore& store = program.store;
        EXPECT_TRUE(machine.startup.saves.empty()) << "start-up must not be turned on";
        EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), "01");
        for (const auto& [key, value] : c.kept) {
            EXPECT_EQ(store.read("Orvane", "Settings", key), value) << key;
        }
        EXPECT_EQ(SetAside(own).size(), c.setAside ? 1u : 0u);
    }
    EXPECT_TRUE(ParseIni(own.read("Orvane.ini")).has_value()) << "an ordinary file";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LostMarkTest,
    ::testing::Values(LostMarkCase{"IntactFile",
                                   "[Settings]\nLoadStartup=00\nCDColour=3\n",
                                   {{"LoadStartup", "00"}, {"CDColour", "3"}},
                                   false},
                      LostMarkCase{"SectionNameInOtherCase",
                                   "[settings]\nSpeed=20\nLoadStartup=00\n",
                                   {{"Speed", "20"}, {"LoadStartup", "00"}},
                                   false},
                      LostMarkCase{"DamagedMarkLine",
                                   Replaced(kGoodFile, "OpenExplore=", "Open\xe9xplore="),
                                   {{"LoadStartup", "00"}, {"CDColour", "2"}, {"Speed", "20"}},
                                   true},
                      LostMarkCase{"OnlyAHideFlagSalvaged",
                                   "[HideMenu]\nHideHelpMenu=1\ngarbage\n",
                                   {{"LoadStartup", ""}, {"CDColour", ""}},
                                   true}),
    [](const ::testing::TestParamInfo<LostMarkCase>& info) {
        return std::string(info.param.name);
    });

// A damaged file of which not one value could be read: it held something, so the start
// seeds nothing and turns the start-up entry back on for no one; its first rewrite keeps
// it aside, and the start after that finds a file with values and only the mark missing.
TEST_F(SettingsFileTest, ADamagedFileWithNothingReadableIsNoFirstRun) {
    static const char kDamaged[] = "\0\xff[Settings\x01]\nLoadStartup=00";
    folder.write("Orvane.ini", std::string(kDamaged, sizeof kDamaged - 1));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ProgramOnFile program(path);
        const sim::SimMachine& machine = program.machine;
        IniSettingsStore& store = program.store;
        EXPECT_TRUE(machine.startup.saves.empty()) << "start-up must not be turned on";
        EXPECT_EQ(store.read("Orvane", "Settings", "LoadStartup"), "");
        // The first start cannot tell and writes no mark; the second finds a value and does.
        EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), start == 1 ? "" : "01");
        EXPECT_EQ(SetAside(folder).size(), 1u);
    }
}

TEST_F(SettingsFileTest, TwoDamagedFilesInOneSecondAreBothKept) {
    IniSettingsStore store(path);
    folder.write("Orvane.ini", std::string("\0first", 6));
    EXPECT_TRUE(store.write("Orvane", "Settings", "Speed", "1"));
    folder.write("Orvane.ini", std::string("\0second", 7));
    EXPECT_TRUE(store.write("Orvane", "Settings", "Speed", "1"));
    std::vector<std::string> contents;
    for (const std::string& name : SetAside(folder)) contents.push_back(folder.read(name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{std::string("\0first", 6), std::string("\0second", 7)}));
}

TEST_F(SettingsFileTest, AFolderWhereTheFileShouldBeIsMovedAsideAtTheFirstWrite) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    folder.write("Orvane.ini/inside", "kept");
    IniSettingsStore store(path);
    EXPECT_EQ(store.read("Orvane", "Settings", "CDColour"), "");
    EXPECT_EQ(store.read("Orvane", "Settings", "OpenExplore"), std::nullopt);
    EXPECT_TRUE(SetAside(folder).empty());
    EXPECT_TRUE(store.write("Orvane", "Settings", "CDColour", "1"));
    ASSERT_EQ(SetAside(folder).size(), 1u);
    EXPECT_EQ(folder.read(SetAside(folder)[0] + "/inside"), "kept");
    EXPECT_EQ(folder.read("Orvane.ini"), "[Settings]\nCDColour=1\n");
}

// Runs in a child process, so that a read that blocks ends in the alarm, not in a hung
// test: reads from a FIFO in the settings file's place, then exits 0 when they returned at
// once as from a damaged file of which nothing could be read.
void ReadBesideAFifo(const std::string& path, const std::optional<std::string>& mark) {
    ::alarm(20);
    IniSettingsStore store(path);
    const bool ok = store.read("Orvane", "Settings", "Speed") == "" &&
                    store.read("Orvane", "Settings", "OpenExplore") == mark;
    std::exit(ok ? 0 : 1);
}

TEST_F(SettingsFileTest, AFifoIsNeverOpenedForReadingAndIsMovedAsideAtTheFirstWrite) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EXIT(ReadBesideAFifo(path, std::nullopt), ::testing::ExitedWithCode(0), "");
    IniSettingsStore store(path);
    EXPECT_TRUE(store.write("Orvane", "Settings", "Speed", "20"));
    ASSERT_EQ(SetAside(folder).size(), 1u);
    struct stat aside {};
    ASSERT_EQ(::lstat((folder / SetAside(folder)[0]).c_str(), &aside), 0);
    EXPECT_TRUE(S_ISFIFO(aside.st_mode));
    EXPECT_EQ(folder.read("Orvane.ini"), "[Settings]\nSpeed=20\n");
}

TEST_F(SettingsFileTest, ALinkToWhatIsNoFileIsLeftAloneAndWritesStayInMemory) {
    // Linking the file to /dev/null is a way to keep no settings; a FIFO stands in for it.
    ASSERT_EQ(::mkfifo((folder / "sink").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("sink", path.c_str()), 0);
    // The user keeps no settings on purpose: seeding them at every start would turn the
    // start-up entry back on each time.
    EXPECT_EXIT(ReadBesideAFifo(path, std::nullopt), ::testing::ExitedWithCode(0), "");
    IniSettingsStore store(path);
    EXPECT_FALSE(store.write("Orvane", "Settings", "Speed", "20"));
    EXPECT_EQ(store.lastWriteFailure(), std::nullopt) << "kept nowhere on purpose: nothing to tell";
    EXPECT_EQ(store.read("Orvane", "Settings", "Speed"), "20");
    struct stat link {
    }, sink{};
    ASSERT_EQ(::lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(::lstat((folder / "sink").c_str(), &sink), 0);
    EXPECT_TRUE(S_ISFIFO(sink.st_mode));
    EXPECT_TRUE(SetAside(folder).empty());
}

struct SizeCase {
    const char* name;
    std::size_t size;
    bool read;
};

class FileSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileSizeTest, AFileOverOneMebibyteIsDamagedAndKeptAside) {
    ScratchFolder own;
    std::string content = "[Settings]\nCDColour=2\n";
    content += std::string(GetParam().size - content.size() - 1, ';') + "\n";  // one comment
    const std::string file = own.write("Orvane.ini", content);
    IniSettingsStore store(file);
    EXPECT_EQ(store.read("Orvane", "Settings", "CDColour"), GetParam().read ? "2" : "");
    ASSERT_TRUE(store.write("Orvane", "Settings", "Speed", "1"));
    if (GetParam().read) {
        EXPECT_TRUE(SetAside(own).empty());
    } else {
        ASSERT_EQ(SetAside(own).size(), 1u);
        EXPECT_EQ(own.read(SetAside(own)[0]), content);
        EXPECT_EQ(own.read("Orvane.ini"), "[Settings]\nSpeed=1\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileSizeTest,
    ::testing::Values(SizeCase{"JustOneMebibyte", IniSettingsStore::kMaxFileBytes, true},
                      SizeCase{"OneByteMore", IniSettingsStore::kMaxFileBytes + 1, false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it names
    std::string file;                                        // where the text must land
};

class LinkedFileTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedFileTest, ALinkStaysALinkAndItsFileIsReplaced) {
    ScratchFolder own;
    MakeFolders(own / "dotfiles");
    for (const auto& [link, target] : GetParam().links) {
        ASSERT_EQ(::symlink(target.c_str(), (own / link).c_str()), 0) << link;
    }
    IniSettingsStore store(own / "Orvane.ini");
    ASSERT_TRUE(store.write("Orvane", "Settings", "Speed", "20"));
    ASSERT_TRUE(store.write("Orvane", "Settings", "CDColour", "1"));
    for (const auto& [link, target] : GetParam().links) {
        struct stat info {};
        ASSERT_EQ(::lstat((own / link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link << " is no longer a link";
    }
    EXPECT_EQ(own.read(GetParam().file), "[Settings]\nSpeed=20\nCDColour=1\n");
    // No temporary left anywhere.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(own.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path();
    }
    EXPECT_EQ(IniSettingsStore(own / "Orvane.ini").read("Orvane", "Settings", "Speed"), "20");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinkedFileTest,
    ::testing::Values(
        LinkCase{"Relative", {{"Orvane.ini", "dotfiles/orvane.ini"}}, "dotfiles/orvane.ini"},
        LinkCase{"Chain",
                 {{"Orvane.ini", "middle"}, {"middle", "dotfiles/orvane.ini"}},
                 "dotfiles/orvane.ini"},
        LinkCase{"NamesAFileNotMadeYet", {{"Orvane.ini", "dotfiles/new.ini"}}, "dotfiles/new.ini"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, ADamagedFileBehindALinkIsCopiedAsideAndTheLinkKept) {
    MakeFolders(folder / "dotfiles");
    folder.write("dotfiles/orvane.ini", "[Settings]\nCDColour=2\nno equals here\n");
    ASSERT_EQ(::symlink("dotfiles/orvane.ini", path.c_str()), 0);
    IniSettingsStore store(path);
    EXPECT_EQ(store.read("Orvane", "Settings", "CDColour"), "2");
    ASSERT_TRUE(store.write("Orvane", "Settings", "Speed", "1"));
    ASSERT_EQ(SetAside(folder).size(), 1u);
    EXPECT_EQ(folder.read(SetAside(folder)[0]), "[Settings]\nCDColour=2\nno equals here\n");
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder.read("dotfiles/orvane.ini"), "[Settings]\nCDColour=2\nSpeed=1\n");
}

}  // namespace
}  // namespace orv::lnx
