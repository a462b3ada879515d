// Starting other programs: the association lookup and command line of LaunchDocument, the
// text helpers under it, and the explore, help and product page commands.
#include "core/automation/launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "sim/sim_machine.h"

namespace orv {
namespace {

const char* const kCommandKey = "htmlfile\\shell\\open\\command";
const char* const kBrowser = R"("C:\Program Files\Web Browser\browser.exe" "%1")";

ClassesValue Value(std::uint32_t type, std::string data, bool readOk = true) {
    return ClassesValue{true, true, type, readOk, std::move(data)};
}

struct LaunchCase {
    const char* name;
    const char* document;
    std::optional<ClassesValue> command;  // nullopt: the class has no open command
    bool classRegistered;
    const char* started;      // nullptr: no command line may start
    bool handedOver = false;  // with no command line: the launcher opens the document itself
};

class LaunchDocumentTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchDocumentTest, StartsTheAssociatedCommandLine) {
    const LaunchCase& c = GetParam();
    sim::SimLauncher launcher;
    if (c.classRegistered) launcher.setString(".htm", "htmlfile");
    if (c.command) launcher.setValue(kCommandKey, *c.command);

    const bool result = LaunchDocument(launcher, c.document);

    if (c.started == nullptr) {
        EXPECT_EQ(result, c.handedOver);
        EXPECT_TRUE(launcher.started.empty());
        const std::vector<std::string> opened =
            c.handedOver ? std::vector<std::string>{c.document} : std::vector<std::string>{};
        EXPECT_EQ(launcher.openedDocuments, opened);
        return;
    }
    EXPECT_TRUE(launcher.openedDocuments.empty());
    EXPECT_TRUE(result);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].commandLine, c.started);
    EXPECT_EQ(launcher.started[0].state, WindowState::MaximizedFocused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchDocumentTest,
    ::testing::Values(
        LaunchCase{"MarkerTwiceGetsTheDocumentTwice", R"(C:\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1 /title=%1"), true,
                   R"(viewer.exe C:\Orvane\Help.htm /title=C:\Orvane\Help.htm)"},
        LaunchCase{"NoMarkerAppendsTheDocument", R"(C:\Orvane\Help.htm)", Value(1, "viewer.exe"),
                   true, R"(viewer.exe C:\Orvane\Help.htm)"},
        LaunchCase{"NoMarkerAppendsABlankPathQuoted", R"(C:\Program Files\Orvane\Help.htm)",
                   Value(1, "viewer.exe"), true,
                   R"(viewer.exe "C:\Program Files\Orvane\Help.htm")"},
        LaunchCase{
            "QuotedMarkerTakesABlankPathOnceQuoted", R"(C:\Program Files\Orvane\Help.htm)",
            Value(1, kBrowser), true,
            R"("C:\Program Files\Web Browser\browser.exe" "C:\Program Files\Orvane\Help.htm")"},
        LaunchCase{"UnquotedMarkerQuotesABlankPath", R"(C:\Program Files\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1 -nohome"), true,
                   R"(viewer.exe "C:\Program Files\Orvane\Help.htm" -nohome)"},
        LaunchCase{"QuotedAndUnquotedMarkersEachQuotedOnce", R"(C:\My Docs\a.htm)",
                   Value(1, R"(v.exe "%1" %1)"), true,
                   R"(v.exe "C:\My Docs\a.htm" "C:\My Docs\a.htm")"},
        LaunchCase{"DocumentHoldingTheMarkerIsInsertedOncePerMarker", R"(C:\x%1y\Help.htm)",
                   Value(1, "viewer.exe %1 %1"), true,
                   R"(viewer.exe C:\x%1y\Help.htm C:\x%1y\Help.htm)"},
        LaunchCase{"TemplateCutAtItsNul", R"(C:\Orvane\Help.htm)",
                   Value(1, std::string("viewer.exe %1\0garbage", 21)), true,
                   R"(viewer.exe C:\Orvane\Help.htm)"},
        LaunchCase{"CommandOfAnotherValueTypeIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(3, "viewer.exe %1"), true, nullptr, true},
        LaunchCase{"ExpandableStringCountsAsAnotherTypeAndIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(2, "viewer.exe %1"), true, nullptr, true},
        LaunchCase{"UnreadableCommandIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1", false), true, nullptr, true},
        LaunchCase{"EmptyCommandIsHandedOver", R"(C:\Orvane\Help.htm)", Value(1, ""), true, nullptr,
                   true},
        LaunchCase{"ClassWithoutCommandIsHandedOver", R"(C:\Orvane\Help.htm)", std::nullopt, true,
                   nullptr, true},
        LaunchCase{"NoClassIsHandedOver", R"(C:\Orvane\Help.htm)", Value(1, "viewer.exe %1"), false,
                   nullptr, true},
        LaunchCase{"NoExtensionStartsNothing", R"(C:\Orvane\Help)", Value(1, "viewer.exe %1"), true,
                   nullptr},
        LaunchCase{"DotOnlyInAFolderNameFindsNoClass", R"(C:\Orvane.1\Help)",
                   Value(1, "viewer.exe %1"), true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the system has an association service, its answer (the user's own choice) is the
// command, whatever the class registry holds; the command line is built as from the registry.
TEST(LaunchDocument, TheAssociationServiceAnswersBeforeTheRegistry) {
    const struct {
        const char* name;
        std::string answer;
        const char* started;  // nullptr: nothing started, the document handed over
    } rows[] = {
        {"the user's browser, marker quoted", kBrowser,
         R"("C:\Program Files\Web Browser\browser.exe" "C:\Program Files\Orvane\Help.htm")"},
        {"a command without a marker", "viewer.exe",
         R"(viewer.exe "C:\Program Files\Orvane\Help.htm")"},
        {"no command (a shell handler only)", "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimLauncher launcher;
        launcher.setString(".htm", "htmlfile");
        launcher.setString(kCommandKey, "legacy.exe %1");
        launcher.associated = row.answer;
        const std::string document = R"(C:\Program Files\Orvane\Help.htm)";
        EXPECT_TRUE(LaunchDocument(launcher, document));
        EXPECT_EQ(launcher.associationsAsked, std::vector<std::string>{".htm"});
        if (row.started == nullptr) {
            EXPECT_TRUE(launcher.started.empty());
            EXPECT_EQ(launcher.openedDocuments, std::vector<std::string>{document});
        } else {
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_EQ(launcher.started[0].commandLine, row.started);
            EXPECT_TRUE(launcher.openedDocuments.empty());
        }
    }
}

TEST(LaunchDocument, AStartThatFailsIsReportedAsNotStarted) {
    sim::SimLauncher launcher;
    launcher.setString(".htm", "htmlfile");
    launcher.setString(kCommandKey, "missing.exe %1");
    launcher.startSucceeds = false;
    EXPECT_FALSE(LaunchDocument(launcher, "C:\\Orvane\\Help.htm"));
    EXPECT_EQ(launcher.started.size(), 1u);
}

struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
};

class FileExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FileExtension, IsWhatFollowsTheLastDot) {
    EXPECT_EQ(GetFileExtension(GetParam().path), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileExtension,
    ::testing::Values(ExtensionCase{"Plain", R"(C:\Orvane\Help.htm)", "htm"},
                      ExtensionCase{"LastOfSeveral", "page.tar.html", "html"},
                      ExtensionCase{"DotInFolderOnly", R"(C:\My.Folder\Help)", R"(Folder\Help)"},
                      ExtensionCase{"DotInFolderAndFile", R"(C:\My.Folder\Help.htm)", "htm"},
                      ExtensionCase{"NoDot", R"(C:\Orvane\Help)", ""},
                      ExtensionCase{"TrailingDot", "Help.", ""},
                      ExtensionCase{"WebAddress", "https://orvane.example/updates.html", "html"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
    const char* name;
    const char* target;
    const char* pattern;
    const char* replacement;
    const char* result;
    bool replaced;
};

class ReplaceTextTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, ReplacesEveryOccurrenceOnce) {
    const ReplaceCase& c = GetParam();
    std::string target = c.target;
    EXPECT_EQ(ReplaceText(target, c.pattern, c.replacement), c.replaced);
    EXPECT_EQ(target, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTest,
    ::testing::Values(ReplaceCase{"Twice", "a %1 b %1", "%1", "X", "a X b X", true},
                      ReplaceCase{"AtBothEnds", "%1-%1", "%1", "yy", "yy-yy", true},
                      ReplaceCase{"InsertedTextNotSearchedAgain", "%1", "%1", "%1%1", "%1%1", true},
                      ReplaceCase{"ReplacementGrowsAroundPattern", "aa", "a", "aba", "abaaba",
                                  true},
                      ReplaceCase{"NotFound", "viewer.exe", "%1", "X", "viewer.exe", false},
                      ReplaceCase{"EmptyPatternMatchesNothing", "abc", "", "X", "abc", false},
                      ReplaceCase{"EmptyTarget", "", "%1", "X", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegValueCase {
    const char* name;
    ClassesValue value;
    const char* text;
};

class RegValue : public ::testing::TestWithParam<RegValueCase> {};

TEST_P(RegValue, ReadsStringsAndNumbersOnly) {
    sim::SimLauncher launcher;
    launcher.setValue("key", GetParam().value);
    EXPECT_EQ(QueryRegValue(launcher, "key", ""), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegValue,
    ::testing::Values(
        RegValueCase{"String", Value(1, "htmlfile"), "htmlfile"},
        RegValueCase{"StringUpToFirstNul", Value(1, std::string("html\0file\0", 10)), "html"},
        RegValueCase{"EmptyString", Value(1, ""), ""},
        RegValueCase{"StringReadFails", Value(1, "htmlfile", false), ""},
        RegValueCase{"Number", Value(4, std::string("\x2A\0\0\0", 4)), "42"},
        RegValueCase{"NumberLittleEndian", Value(4, std::string("\x01\x02\0\0", 4)), "513"},
        RegValueCase{"NumberAllBitsSet", Value(4, std::string("\xFF\xFF\xFF\xFF", 4)),
                     "4294967295"},
        RegValueCase{"NumberReadFails", Value(4, std::string("\x2A\0\0\0", 4), false), ""},
        RegValueCase{"NumberTooShort", Value(4, std::string("\x2A\0", 2)), ""},
        RegValueCase{"ExpandableString", Value(2, "%SystemRoot%\\x.exe"), ""},
        RegValueCase{"Binary", Value(3, "abc"), ""},
        RegValueCase{"MultiString", Value(7, std::string("a\0b\0\0", 5)), ""},
        RegValueCase{"ValueMissing", ClassesValue{true, false, 1, false, ""}, ""},
        RegValueCase{"KeyMissing", ClassesValue{}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegValue, AKeyNeverRegisteredReadsEmpty) {
    sim::SimLauncher launcher;
    EXPECT_EQ(QueryRegValue(launcher, ".htm", ""), "");
}

// The program on a simulated machine with CD drives D:\ and E:\, the primary drive as stored
// (with two drives, a stored text that names neither stays the primary drive as it is).
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { sm.store.set("Settings", "OpenExplore", "01"); }
    // Starts the program; an empty primary drive means a machine without CD drives.
    void start(const std::string& primaryDrive = "D:\\") {
        if (!primaryDrive.empty()) {
            sm.drives.add("D:\\");
            sm.drives.add("E:\\");
            sm.store.set("Settings", "PrimaryCD", primaryDrive);
        }
        sm.start();
        sm.launcher.started.clear();
    }
    sim::SimMachine sm;
};

struct ExploreCase {
    const char* name;
    const char* primaryDrive;
    const char* commandLine;
};

class ExploreCommandTest : public CommandsTest,
                           public ::testing::WithParamInterface<ExploreCase> {};

TEST_P(ExploreCommandTest, PassesTheDriveAsOneArgument) {
    start(GetParam().primaryDrive);
    sm.choose(MenuItemId::Explore);
    ASSERT_EQ(sm.launcher.started.size(), 1u);
    EXPECT_EQ(sm.launcher.started[0].commandLine, GetParam().commandLine);
    EXPECT_EQ(sm.launcher.started[0].state, WindowState::NormalFocused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExploreCommandTest,
    ::testing::Values(ExploreCase{"DriveRootAsHeld", R"(D:\)", R"(Explorer.exe D:\)"},
                      ExploreCase{"LetterAndColonAsHeld", "D:", "Explorer.exe D:"},
                      ExploreCase{"FolderBackslashesAsHeld", R"(C:\a\b\)",
                                  R"(Explorer.exe C:\a\b\)"},
                      ExploreCase{"NoPrimaryDrive", "", "Explorer.exe "},
                      ExploreCase{"StoredTextWithBlanksStaysOneArgument", R"(D:\ /select,C:\x)",
                                  R"(Explorer.exe "D:\ /select,C:\x")"},
                      ExploreCase{"TabIsABlankToo", "D:\\\t/e", "Explorer.exe \"D:\\\t/e\""},
                      ExploreCase{"StoredTextWithQuotesCannotCloseTheArgument",
                                  R"(D:\" /root,"C:\)", R"(Explorer.exe "D:\ /root,C:\")"},
                      ExploreCase{"QuoteWithoutBlank", R"(D:\"x)", R"(Explorer.exe "D:\x")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, HelpOpensTheHelpPageBesideTheProgram) {
    sm.launcher.setString(".htm", "htmlfile");
    sm.launcher.setString(kCommandKey, kBrowser);
    start();
    sm.choose(MenuItemId::Help);
    ASSERT_EQ(sm.launcher.started.size(), 1u);
    EXPECT_EQ(sm.launcher.started[0].commandLine,
              R"("C:\Program Files\Web Browser\browser.exe" "C:\Program Files\Orvane\Help.htm")");
}

TEST_F(CommandsTest, HelpWithoutAnAssociationStartsNothing) {
    start();
    sm.choose(MenuItemId::Help);
    EXPECT_TRUE(sm.launcher.started.empty());
}

TEST_F(CommandsTest, CheckForUpdatesOpensTheProductPageWithTheWebBrowser) {
    sm.launcher.setString(".html", "webpage");
    sm.launcher.setString("webpage\\shell\\open\\command", "browser.exe --url %1");
    start();
    sm.choose(MenuItemId::Properties);
    sm.dialogs.last->chooseCheckForUpdates();  // the dialog's "More" menu
    ASSERT_EQ(sm.launcher.started.size(), 1u);
    const std::string line = sm.launcher.started[0].commandLine;
    EXPECT_EQ(line.rfind("browser.exe --url ", 0), 0u) << line;
    EXPECT_EQ(GetFileExtension(line), "html") << line;
}

TEST(DevicePathCommands, ExploreOpensTheDriveFolderAndHelpUsesSlashes) {
    sim::SimMachine sm;
    sm.drives.setNaming(DriveNaming::DevicePaths);
    sm.store.set("Settings", "OpenExplore", "01");
    sm.drives.add("/dev/sr0");
    sm.launcher.folder = "/opt/orvane";
    sm.launcher.setString(".htm", "htmlfile");
    sm.launcher.setString(kCommandKey, "xdg-open %1");
    sm.start();
    sm.launcher.started.clear();

    sm.choose(MenuItemId::Explore);
    EXPECT_EQ(sm.launcher.openedFolders, std::vector<std::string>{"/dev/sr0"});
    EXPECT_TRUE(sm.launcher.started.empty());

    // The desktop's library opens documents: no association is read, no command line built.
    sm.choose(MenuItemId::Help);
    sm.choose(MenuItemId::Properties);
    sm.dialogs.last->chooseCheckForUpdates();
    EXPECT_TRUE(sm.launcher.started.empty());
    ASSERT_EQ(sm.launcher.openedDocuments.size(), 2u);
    EXPECT_EQ(sm.launcher.openedDocuments[0], "/opt/orvane/Help.htm");
    EXPECT_EQ(sm.launcher.openedDocuments[1].rfind("https://", 0), 0u);
}

// Drive work the port finished late and could not do is told in a balloon over the icon,
// in the system's own words; once the exit has begun nothing is shown.
TEST(LateDriveWork, AFailureIsToldInABalloon) {
    const struct {
        const char* name;
        DriveWork work;
        std::string reason;
        bool exiting;
        const char* title;  // nullptr: no balloon
        const char* text;
        bool locked = false;  // the drives were locked meanwhile
    } rows[] = {
        {"tray held by a program", DriveWork::OpenTray, "Error unmounting /dev/sr0: target is busy",
         false, "Cannot open the tray of /dev/sr0", "Error unmounting /dev/sr0: target is busy"},
        {"mount refused", DriveWork::Explore, "Not authorized to perform operation", false,
         "Cannot open /dev/sr0", "Not authorized to perform operation"},
        {"no reason given", DriveWork::Explore, "", false, "Cannot open /dev/sr0",
         "The system gave no reason."},
        {"after the exit began", DriveWork::OpenTray, "target is busy", true, nullptr, ""},
        {"drives locked meanwhile keep the padlock", DriveWork::OpenTray, "target is busy", false,
         "Cannot open the tray of /dev/sr0", "target is busy", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine sm;
        sm.drives.setNaming(DriveNaming::DevicePaths);
        sm.drives.add("/dev/sr0");
        CoreEvents& app = sm.start();
        if (row.exiting) app.shutdown();
        if (row.locked) sm.choose(MenuItemId::LockCD);
        const std::size_t before = sm.shell.calls.size();
        app.onDriveWorkFailed(row.work, "/dev/sr0", row.reason);
        if (row.title == nullptr) {
            EXPECT_EQ(sm.shell.calls.size(), before);
            continue;
        }
        ASSERT_GT(sm.shell.calls.size(), before);
        const auto balloon =
            std::find_if(sm.shell.calls.begin() + before, sm.shell.calls.end(),
                         [](const auto& c) { return !FieldText(c.record.szInfoTitle).empty(); });
        ASSERT_NE(balloon, sm.shell.calls.end());
        EXPECT_EQ(FieldText(balloon->record.szInfoTitle), row.title);
        EXPECT_EQ(FieldText(balloon->record.szInfo), row.text);
        const Picture shown = sim::SimShell::pictureOf(sm.shell.calls.back().record.hIcon);
        EXPECT_EQ(shown.kind, row.locked ? Picture::Kind::Lock : Picture::Kind::Frame);
    }
}

// A port that keeps its data apart from the program, as an installed Linux program does.
TEST(DevicePathCommands, HelpOpensThePageWhereThePortKeepsIt) {
    sim::SimMachine sm;
    sm.launcher.folder = "/usr/bin";
    sm.launcher.name = "orvane";
    sm.launcher.dataFolder = "/usr/share/orvane";
    sm.drives.setNaming(DriveNaming::DevicePaths);
    sm.start();  // a first run: the start-up entry is written

    sm.choose(MenuItemId::Help);
    EXPECT_EQ(sm.launcher.openedDocuments, std::vector<std::string>{"/usr/share/orvane/Help.htm"});
    // The start-up entry still names the program, not its data folder.
    ASSERT_EQ(sm.startup.saves.size(), 1u);
    EXPECT_EQ(sm.startup.saves[0].data, "/usr/bin/orvane");
}

// A launcher whose every start throws, as a port's process call might: the commands
// swallow it, and the program goes on.
TEST(FailedLaunches, AreIgnoredSilently) {
    for (DriveNaming naming : {DriveNaming::Letters, DriveNaming::DevicePaths}) {
        SCOPED_TRACE(naming == DriveNaming::Letters ? "letters" : "device paths");
        sim::SimMachine sm;
        sm.drives.setNaming(naming);
        sm.drives.add(naming == DriveNaming::Letters ? "D:\\" : "/dev/sr0");
        sm.launcher.setString(".htm", "htmlfile");
        sm.launcher.setString(".html", "htmlfile");
        sm.launcher.setString(kCommandKey, kBrowser);
        int attempts = 0;
        sm.launcher.onLaunch = [&attempts] {
            ++attempts;
            throw std::runtime_error("cannot start");
        };
        sm.start();
        EXPECT_NO_THROW(sm.choose(MenuItemId::Explore));
        EXPECT_NO_THROW(sm.choose(MenuItemId::Help));
        EXPECT_NO_THROW(sm.choose(MenuItemId::Properties));
        EXPECT_NO_THROW(sm.dialogs.last->chooseCheckForUpdates());
        EXPECT_EQ(attempts, 3);
        // The program goes on: the dialog is still open and the menu still answers.
        EXPECT_TRUE(sm.dialogs.last->shown);
        sm.rightClick();
        EXPECT_FALSE(sm.shell.menus.empty());
    }
}

}  // namespace
}  // namespace orv
