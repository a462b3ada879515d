// What a notification of the tray icon does, as one table: the mouse message, lock state,
// disc, the click settings and the mouse-over option, against the commands that result. Each
// state is reached as a user reaches it: stored settings, a disc the watch has seen, the lock
// chosen from the menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

enum class Shown { None, Main, Unlock };

constexpr std::uint32_t kMove = 0x200, kLeft = 0x201, kRight = 0x204, kMiddle = 0x207;

struct ClickCase {
    const char* name;
    std::uint32_t message;  // the mouse message of the icon's callback
    bool locked;
    bool discPresent;
    const char* openClick;    // stored "OpenClick"; nullptr: read fails
    const char* openExplore;  // stored "OpenExplore"; nullptr: read fails
    bool autoCloseMouse;
    std::vector<std::string> doors;  // "eject D:\" / "close D:\", in order
    Shown shown;
    bool balloonAndExplorer;
    bool watchOn;
};

class TrayNotification : public testing::TestWithParam<ClickCase> {
protected:
    std::vector<std::string> Doors() const {
        std::vector<std::string> out;
        for (const auto& c : sm.drives.doorCommands) {
            out.push_back(std::string(c.open ? "eject " : "close ") + c.drive);
        }
        return out;
    }
    sim::SimMachine sm;
};

TEST_P(TrayNotification, RunsTheExpectedCommands) {
    const ClickCase& c = GetParam();
    if (c.discPresent) {
        sm.drives.disc("D:\\", "MYDISC");
    } else {
        sm.drives.add("D:\\");
    }
    sm.store.set("Settings", "AutoCD", c.autoCloseMouse ? "01" : "00");
    if (c.openClick == nullptr) {
        sm.store.failingReads.insert("OpenClick");
    } else {
        sm.store.set("Settings", "OpenClick", c.openClick);
    }
    if (c.openExplore == nullptr) {
        // The start's seeding must not write a mark the failing read would then hide.
        sm.store.set("Settings", "OpenExplore", "01");
        sm.store.failingReads.insert("OpenExplore");
    } else {
        sm.store.set("Settings", "OpenExplore", c.openExplore);
    }
    CoreEvents& core = sm.start();
    // A disc the watch has seen twice: the watch rests. Without a disc the click comes
    // inside the start-up spin, before the watch has begun.
    if (c.discPresent) sm.loop.advance(20'000);
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2));
    if (c.locked) {
        core.onMenuCommand(MenuItemId::LockCD, 0);
        ASSERT_EQ(sm.shell.lockStates, std::vector<bool>{true});
    }
    const std::size_t balloonsBefore = sm.shell.calls.size();

    core.onTrayCallback(c.message);

    EXPECT_EQ(Doors(), c.doors);
    switch (c.shown) {
        case Shown::None: EXPECT_TRUE(sm.shell.menus.empty()); break;
        case Shown::Main:
            ASSERT_EQ(sm.shell.menus.size(), 1u);
            EXPECT_EQ(sm.shell.menus[0].menu.items.front().caption, "Explore CD");
            EXPECT_EQ(sm.shell.menus[0].align, MenuAlign::LeftEdgeAtPointer);
            EXPECT_EQ(sm.shell.foregroundCalls, 1) << "the menu must close on a click elsewhere";
            EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4)) << "opening the menu spins";
            break;
        case Shown::Unlock:
            ASSERT_EQ(sm.shell.menus.size(), 1u);
            EXPECT_EQ(sm.shell.menus[0].menu.items.front().caption, "Unlock CD Drives");
            EXPECT_EQ(sm.shell.menus[0].align, MenuAlign::RightEdgeAtPointer);
            break;
    }
    bool balloon = false;
    for (std::size_t k = balloonsBefore; k < sm.shell.calls.size(); ++k) {
        if (!FieldText(sm.shell.calls[k].record.szInfo).empty()) balloon = true;
    }
    EXPECT_EQ(balloon, c.balloonAndExplorer);
    EXPECT_EQ(!sm.launcher.started.empty(), c.balloonAndExplorer);
    EXPECT_EQ(sm.loop.timerEnabled(TimerId::Timer2), c.watchOn);
}

const std::vector<std::string> kNone;
const std::vector<std::string> kEject = {"eject D:\\"};
const std::vector<std::string> kClose = {"close D:\\"};
const std::vector<std::string> kCloseEject = {"close D:\\", "eject D:\\"};

// One row per case, one line per row, so that the columns read as a table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    States, TrayNotification,
    testing::Values(
        // name, message, locked, disc, OpenClick, OpenExplore, autoClose, doors, menu, info, watch
        ClickCase{"MoveSwitchesTheWatchOn", kMove, false, false, "00", "01", false, kNone, Shown::None, false, true},
        ClickCase{"MoveClosesWithAutoClose", kMove, false, true, "00", "01", true, kClose, Shown::None, false, true},
        ClickCase{"LeftNoDiscEjects", kLeft, false, false, "00", "01", false, kEject, Shown::None, false, true},
        ClickCase{"LeftNoDiscEjectsWhateverSettings", kLeft, false, false, "00", "00", false, kEject, Shown::None, false, true},
        ClickCase{"LeftNoDiscAutoCloseClosesThenOpens", kLeft, false, false, "00", "01", true, kCloseEject, Shown::None, false, true},
        ClickCase{"LeftDiscOpenClickEjects", kLeft, false, true, "01", "01", false, kEject, Shown::None, false, true},
        ClickCase{"LeftDiscExploreShowsInfoAndExplorer", kLeft, false, true, "00", "01", false, kNone, Shown::None, true, true},
        ClickCase{"LeftDiscNeitherDoesNothing", kLeft, false, true, "00", "00", false, kNone, Shown::None, false, true},
        ClickCase{"LeftDiscUnreadableOpenClickCountsAsOn", kLeft, false, true, nullptr, "01", false, kEject, Shown::None, false, true},
        ClickCase{"LeftDiscUnreadableMarkNeverExplores", kLeft, false, true, "00", nullptr, false, kNone, Shown::None, false, true},
        ClickCase{"RightShowsTheMainMenu", kRight, false, true, "01", "01", false, kNone, Shown::Main, false, true},
        ClickCase{"RightWithAutoCloseClosesFirst", kRight, false, false, "01", "01", true, kClose, Shown::Main, false, true},
        ClickCase{"MiddleOnlyCommonStep", kMiddle, false, false, "01", "01", true, kClose, Shown::None, false, true},
        ClickCase{"LockedLeftShowsUnlockMenu", kLeft, true, false, "01", "01", true, kNone, Shown::Unlock, false, false},
        ClickCase{"LockedRightShowsUnlockMenu", kRight, true, true, "01", "01", false, kNone, Shown::Unlock, false, false},
        ClickCase{"LockedMoveDoesNothing", kMove, true, false, "01", "01", true, kNone, Shown::None, false, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The button state comes from the mouse message the icon's callback carries.
struct MessageCase {
    const char* name;
    std::uint32_t message;
    bool ejects;  // with no disc present: only a left press ejects
    bool menu;    // only a right press shows the menu
};

class CallbackMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(CallbackMessage, MapsToTheButtonState) {
    const MessageCase& c = GetParam();
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    sm.start().onTrayCallback(c.message);
    EXPECT_EQ(!sm.drives.doorCommands.empty(), c.ejects);
    EXPECT_EQ(!sm.shell.menus.empty(), c.menu);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2)) << "every notification arms the watch";
}

INSTANTIATE_TEST_SUITE_P(Messages, CallbackMessage,
                         testing::Values(MessageCase{"Move", 0x200, false, false},
                                         MessageCase{"LeftDown", 0x201, true, false},
                                         MessageCase{"LeftUp", 0x202, false, false},
                                         MessageCase{"LeftDouble", 0x203, true, false},
                                         MessageCase{"RightDown", 0x204, false, true},
                                         MessageCase{"RightUp", 0x205, false, false},
                                         MessageCase{"MiddleDown", 0x207, false, false},
                                         MessageCase{"HorizontalWheel", 0x20E, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The shell's other events come through the icon's callback too; with "close the tray when
// the pointer passes" on, taking one for movement would close the tray by itself.
TEST(CallbackMessage, EventsThatAreNoMouseMessageAreIgnored) {
    const struct {
        const char* name;
        std::uint32_t message;
    } rows[] = {
        {"balloon shown (NIN_BALLOONSHOW)", 0x402},
        {"balloon hidden (NIN_BALLOONHIDE)", 0x403},
        {"balloon timed out (NIN_BALLOONTIMEOUT)", 0x404},
        {"balloon clicked (NIN_BALLOONUSERCLICK)", 0x405},
        {"keyboard selection (NIN_SELECT)", 0x400},
        {"keyboard context menu (WM_CONTEXTMENU)", 0x7B},
        {"just below the mouse messages", 0x1FF},
        {"just above the mouse messages", 0x20F},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine sm;
        sm.drives.add("D:\\");
        sm.store.set("Settings", "AutoCD", "01");
        sm.start().onTrayCallback(row.message);
        EXPECT_TRUE(sm.drives.doorCommands.empty()) << "no tray movement";
        EXPECT_TRUE(sm.shell.menus.empty());
        EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer2)) << "the disc watch is not re-armed";
    }
}

TEST(UnlockMenu, CancelDoesNothing) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "X");
    CoreEvents& core = sm.start();
    core.onMenuCommand(MenuItemId::LockCD, 0);
    ASSERT_TRUE(sm.drives.find("D:\\")->locked);
    sm.drives.lockRequests.clear();
    const auto calls = sm.shell.calls.size();
    core.onMenuCommand(MenuItemId::Cancel, 0);
    EXPECT_TRUE(sm.drives.find("D:\\")->locked);
    EXPECT_EQ(sm.shell.lockStates, std::vector<bool>{true});
    EXPECT_EQ(core.ContextMenu().items.front().caption, "Unlock CD Drives");
    EXPECT_EQ(sm.shell.calls.size(), calls);
    EXPECT_TRUE(sm.drives.lockRequests.empty());
}

TEST(PrimaryDriveItems, EjectAndCloseActOnThePrimaryRoot) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    sm.drives.add("E:\\");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    CoreEvents& core = sm.start();
    core.onMenuCommand(MenuItemId::EjectPrim, 0);
    core.onMenuCommand(MenuItemId::ClosePrim, 0);
    ASSERT_EQ(sm.drives.doorCommands.size(), 2u);
    EXPECT_EQ(sm.drives.doorCommands[0].openCommand, "Open E:\\: Alias DriveE:\\ Type CDAudio");
    EXPECT_EQ(sm.drives.doorCommands[0].doorCommand, "Set DriveE:\\ Door Open");
    EXPECT_EQ(sm.drives.doorCommands[1].doorCommand, "Set DriveE:\\ Door Closed");
    EXPECT_FALSE(sm.drives.find("E:\\")->trayOpen);
}

// ---- A desktop that draws the menu itself ----------------------------------------------------

// The desktop asks for the menu just before it shows it: the right click's work runs, the menu
// comes back as the answer, and no popup of the program's own is asked for.
struct AboutToShowCase {
    const char* name;
    bool locked;
    bool autoCloseMouse;
    const char* firstCaption;
    std::vector<std::string> doors;
    bool watchOn;
    bool spinRun;
};

class MenuAboutToShow : public testing::TestWithParam<AboutToShowCase> {};

TEST_P(MenuAboutToShow, DoesTheRightClicksWorkAndAnswersWithTheMenu) {
    const AboutToShowCase& c = GetParam();
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("Settings", "AutoCD", c.autoCloseMouse ? "01" : "00");
    CoreEvents& core = sm.start();
    sm.loop.advance(20'000);  // the start-up spin is over, the watch has seen the disc twice
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2) || sm.loop.timerEnabled(TimerId::Timer4));
    if (c.locked) core.onMenuCommand(MenuItemId::LockCD, 0);

    const Menu menu = core.onMenuAboutToShow();

    ASSERT_FALSE(menu.items.empty());
    EXPECT_EQ(menu.items.front().caption, c.firstCaption);
    EXPECT_TRUE(sm.shell.menus.empty()) << "the desktop shows the menu, not the program";
    std::vector<std::string> doors;
    for (const auto& d : sm.drives.doorCommands) {
        doors.push_back(std::string(d.open ? "eject " : "close ") + d.drive);
    }
    EXPECT_EQ(doors, c.doors);
    EXPECT_EQ(sm.loop.timerEnabled(TimerId::Timer2), c.watchOn);
    EXPECT_EQ(sm.loop.timerEnabled(TimerId::Timer4), c.spinRun);
}

INSTANTIATE_TEST_SUITE_P(
    States, MenuAboutToShow,
    testing::Values(
        // name, locked, autoClose, first caption, doors, watch, spin
        AboutToShowCase{"MainMenuArmsTheWatchAndSpins", false, false, "Explore CD", {}, true, true},
        AboutToShowCase{
            "AutoCloseClosesThePrimaryTray", false, true, "Explore CD", {"close D:\\"}, true, true},
        AboutToShowCase{
            "LockedGivesOnlyTheUnlockMenu", true, true, "Unlock CD Drives", {}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuAboutToShow, CarriesTheDriveEntriesAndHiddenItemsAsTheyStand) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("HideMenu", "HideExploreMenu", "1");
    const Menu menu = sm.start().onMenuAboutToShow();
    std::vector<std::string> visible;
    std::vector<std::string> entries;
    for (const auto& item : menu.items) {
        if (item.visible) visible.push_back(item.caption);
        if (item.id == MenuItemId::EjectOpen) {
            for (const auto& entry : item.children) entries.push_back(entry.caption);
        }
    }
    EXPECT_EQ(visible.front(), "Lock CD Drives") << "Explore CD is hidden by its setting";
    EXPECT_EQ(entries,
              (std::vector<std::string>{"-", "Eject D:\\ (MYDISC )", "Close D:\\ (MYDISC )", "-"}));
}

TEST(MenuAboutToShow, TheMenuFollowsTheLockWithNothingShown) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    CoreEvents& core = sm.start();
    EXPECT_EQ(core.ContextMenu().items.front().caption, "Explore CD");
    core.onMenuCommand(MenuItemId::LockCD, 0);
    ASSERT_TRUE(sm.drives.find("D:\\")->locked);
    EXPECT_EQ(core.ContextMenu().items.front().caption, "Unlock CD Drives");
    EXPECT_EQ(core.onMenuAboutToShow().items.front().caption, "Unlock CD Drives");
    core.onMenuCommand(MenuItemId::Unlock, 0);
    ASSERT_FALSE(sm.drives.find("D:\\")->locked);
    EXPECT_EQ(core.ContextMenu().items.front().caption, "Explore CD");
    EXPECT_TRUE(sm.shell.menus.empty());
}

TEST(MenuAboutToShow, OnceTheExitHasBegunNothingIsDone) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    sm.store.set("Settings", "AutoCD", "01");
    CoreEvents& core = sm.start();
    sm.loop.advance(10'000);
    std::optional<Menu> answered;
    sm.loop.post(500, [&] { answered = core.onMenuAboutToShow(); });
    core.onMenuCommand(MenuItemId::Exit, 0);  // its waits run the queued request
    ASSERT_TRUE(answered.has_value());
    EXPECT_FALSE(answered->items.empty());
    EXPECT_TRUE(sm.drives.doorCommands.empty()) << "no tray closed inside the exit";
    EXPECT_TRUE(sm.loop.ended());
}

}  // namespace
}  // namespace orv
