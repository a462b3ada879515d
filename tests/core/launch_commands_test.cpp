// The commands that start other programs, chosen from the tray menu and the Properties
// dialog on the simulated machine: explore, help, the product page, a failure the port
// reports late, and a launch that fails.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/automation/launch.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

const char* const kCommandKey = "htmlfile\\shell\\open\\command";
const char* const kBrowser = R"("C:\Program Files\Web Browser\browser.exe" "%1")";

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
