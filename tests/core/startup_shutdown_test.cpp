// Start-up order, shutdown order and the eject rule at exit, on the simulated machine. A
// small journal wraps the shell, the drives and the store so that the order of their calls
// across the three can be checked; the core runs on it as a port's main runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/core/journal_machine.h"

namespace orv {
namespace {

// The journal must hold the first-run read of OpenExplore at index 0. It must be followed in turn
// by the drive list, the primary drive's read, the settings load and the hide settings. The icon
// add must be the very last entry.
TEST_F(Lifecycle, StartUpRunsSeedDriveMenuSettingsThenIcon) {
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("Settings", "CDColour", "2");  // so that the icon's picture shows the load
    sm.store.set("Settings", "OpenExplore", "01");
    start();

    // Each index is -1 when no such journal line exists, so the ASSERT makes sure the first-run
    // read happened at all.
    const int seed = first("read OpenExplore");
    const int list = first("list drives");
    const int primary = first("read PrimaryCD");
    const int load = first("read EjectOnShutdown");
    const int hide = first("read HideCloseMenu");
    const int add = first("tray add");
    ASSERT_GE(seed, 0);
    EXPECT_EQ(seed, 0) << "the first-run check comes first";
    EXPECT_LT(seed, list);
    EXPECT_LT(list, primary);
    EXPECT_LT(primary, load);
    EXPECT_LT(load, hide) << "the hide settings apply once the drive menu exists";
    EXPECT_LT(hide, add);
    EXPECT_EQ(add, static_cast<int>(journal.size()) - 1) << "the icon is added last";

    // The add must carry the tip text and frame 0 of the stored colour 2, and the window must be
    // hidden from the task list once.
    const auto& addCall = sm.shell.calls.front();
    EXPECT_EQ(addCall.message, TrayMessage::Add);
    EXPECT_EQ(FieldText(addCall.record.szTip), "Orvane");
    EXPECT_EQ(addCall.record.hIcon, sm.shell.pictureHandle(Picture::frameOf(2, 0)));
    EXPECT_EQ(sm.shell.hiddenFromTaskList, 1);
}

// After the start only Timer6 is enabled, at interval 60, while Timer2, 3, 4 and 7 stay off.
TEST_F(Lifecycle, OnlyTimer6RunsAfterStartUp) {
    start();
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer6));
    for (TimerId id : {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4, TimerId::Timer7}) {
        EXPECT_FALSE(sm.loop.timerEnabled(id)) << static_cast<int>(id);
    }
    EXPECT_EQ(sm.loop.timerInterval(TimerId::Timer6), 60u);
}

// A port connects to the core's events before it starts it: whatever arrives in between is
// not acted on, and the start that follows is an ordinary one.
enum class Early { Command, MenuAboutToShow, LeftClick, MenuCommand, DriveAdded, TrayOpened, End };

// One early event, with the name the instantiation gives its test.
struct EarlyCase {
    const char* name;
    Early event;
};

class EventBeforeTheStart : public Lifecycle, public testing::WithParamInterface<EarlyCase> {};

// connect() wires the core without starting it. The row's event must leave the journal empty, and
// only a command gets an answer, NotStarted. The start after it must leave the loop running, add
// the icon, send no door command and keep Timers 2 to 4 off.
TEST_P(EventBeforeTheStart, IsIgnoredAndTheStartIsOrdinary) {
    sm.drives.add("D:\\");
    sm.drives.add("E:\\");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "AutoCD", "01");
    CoreEvents& core = connect();
    std::vector<CommandOutcome> answers;
    switch (GetParam().event) {
        case Early::Command:
            core.onCommand({CommandName::Eject, ""},
                           [&](CommandOutcome o) { answers.push_back(o); });
            break;
        // Even before the start, the menu request returns items, yet it reads and shows nothing.
        case Early::MenuAboutToShow: EXPECT_FALSE(core.onMenuAboutToShow().items.empty()); break;
        case Early::LeftClick: core.onTrayCallback(0x0201); break;
        case Early::MenuCommand: core.onMenuCommand(MenuItemId::EjectPrim, 0); break;
        case Early::DriveAdded: core.onDriveAdded("E:\\"); break;
        case Early::TrayOpened: core.onTrayOpened("D:\\"); break;
        // A shutdown before the start must not end the loop, as the ended() check after the start
        // shows.
        case Early::End: core.shutdown(); break;
    }
    EXPECT_EQ(journal, Journal{}) << "nothing read, written, listed or shown";
    EXPECT_EQ(answers, GetParam().event == Early::Command ? std::vector{CommandOutcome::NotStarted}
                                                          : std::vector<CommandOutcome>{});
    start();
    EXPECT_FALSE(sm.loop.ended());
    EXPECT_TRUE(sm.shell.iconPresent);
    EXPECT_TRUE(sm.drives.doorCommands.empty());
    for (TimerId id : {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4}) {
        EXPECT_FALSE(sm.loop.timerEnabled(id)) << static_cast<int>(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Events, EventBeforeTheStart,
                         testing::Values(EarlyCase{"ACommandFromAnotherProcess", Early::Command},
                                         EarlyCase{"TheDesktopAsksForTheMenu",
                                                   Early::MenuAboutToShow},
                                         EarlyCase{"ALeftClick", Early::LeftClick},
                                         EarlyCase{"AMenuCommand", Early::MenuCommand},
                                         EarlyCase{"ADrivePluggedIn", Early::DriveAdded},
                                         EarlyCase{"ATrayOpenedLate", Early::TrayOpened},
                                         EarlyCase{"TheSessionEnds", Early::End}),
                         [](const auto& info) { return std::string(info.param.name); });

// Colour 7 lies outside the sets, so the icon is added, and stays present, with handle 0.
TEST_F(Lifecycle, ColourOutsideTheSetsAddsTheIconWithoutPicture) {
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "CDColour", "7");
    start();
    ASSERT_FALSE(sm.shell.calls.empty());
    EXPECT_EQ(sm.shell.calls.front().record.hIcon, 0u);
    EXPECT_TRUE(sm.shell.iconPresent);
}

// ejects is the expected outcome of the exit. locked defaults to false, so only the three locked
// rows exit through shutdown instead of the menu's Exit.
struct ExitCase {
    const char* name;
    const char* ejectOnShutdown;  // stored "EjectOnShutdown"
    bool discInDrive;
    bool ejects;
    bool locked = false;  // every CD drive locked when the exit starts
};

class ExitRule : public Lifecycle, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRule, EjectsThePrimaryDriveOnlyWithTheOptionAndADisc) {
    const ExitCase& c = GetParam();
    if (c.discInDrive) {
        sm.drives.disc("D:\\", "MYDISC");
    } else {
        sm.drives.add("D:\\");
    }
    sm.drives.add("E:\\");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "EjectOnShutdown", c.ejectOnShutdown);
    CoreEvents& a = start();
    sm.loop.advance(10'000);  // past the first disc watch tick (about 9.7 s)
    ASSERT_EQ(state().DiscPresent, c.discInDrive);
    if (c.locked) {
        a.onMenuCommand(MenuItemId::LockCD, 0);
        ASSERT_TRUE(state().DrivesLocked);
        ASSERT_TRUE(sm.drives.find("D:\\")->locked && sm.drives.find("E:\\")->locked);
    }

    // The journal is cleared so that every index below counts from the start of the exit.
    journal.clear();
    const std::uint64_t before = sm.loop.now();
    // The locked menu has no Exit: the end of the session or a close of the hidden window
    // runs the shutdown then.
    if (c.locked) {
        a.shutdown();
    } else {
        a.onMenuCommand(MenuItemId::Exit, 0);
    }

    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
    // Two waits of two seconds set the lower bound, and the upper bound allows no third wait.
    EXPECT_GE(sm.loop.now() - before, 4000u) << "two waits of two seconds";
    EXPECT_LT(sm.loop.now() - before, 4200u);

    // Required order: the first unlock, the Ready tip, the last balloon, then the icon's removal.
    // An eject comes after the removal, and only with exactly "01" and a disc the watch has seen.
    const int unlock = first("unlock ");
    const int ready = first("tray modify tip=Orvane Ready");
    const int balloon = last("tray modify balloon");
    const int removed = first("tray delete");
    ASSERT_GE(unlock, 0) << "every exit unlocks, locked or not";
    for (const char* root : {"D:\\", "E:\\"}) {
        SCOPED_TRACE(root);
        EXPECT_FALSE(sm.drives.find(root)->locked) << "a drive is left locked after the exit";
        // Builds each drive's unlock line from its letter, so "D:\\" gives the line "unlock
        // \\.\D:".
        const int released = first(std::string("unlock \\\\.\\") + root[0] + ":");
        EXPECT_GE(released, 0);
        EXPECT_LT(released, removed);
    }
    EXPECT_FALSE(state().DrivesLocked);
    EXPECT_LT(unlock, ready);
    EXPECT_LT(ready, balloon);
    EXPECT_LT(balloon, removed) << "the balloon comes before the icon goes";
    const int eject = first("eject ");
    if (c.ejects) {
        EXPECT_EQ(journal[static_cast<std::size_t>(eject)], "eject D:\\");
        EXPECT_GT(eject, removed) << "the tray opens after the icon has gone";
    } else {
        EXPECT_EQ(eject, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitRule,
                         testing::Values(ExitCase{"OptionAndDisc", "01", true, true},
                                         ExitCase{"OptionWithoutDisc", "01", false, false},
                                         ExitCase{"DiscWithoutOption", "00", true, false},
                                         ExitCase{"OptionNotExactly01", "1", true, false},
                                         ExitCase{"LockedWithOptionAndDisc", "01", true, true,
                                                  true},
                                         ExitCase{"LockedWithoutOption", "00", true, false, true},
                                         ExitCase{"LockedWithoutDisc", "01", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ExitRightAfterStartNeverEjects) {
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "EjectOnShutdown", "01");
    // The loop is never advanced, so DiscPresent is still false when the shutdown reads it.
    CoreEvents& a = start();
    a.shutdown();
    EXPECT_EQ(first("eject "), -1) << "no watch tick has seen the disc yet";
    EXPECT_TRUE(sm.loop.ended());
}

TEST_F(Lifecycle, ClicksDuringTheExitWaitsAreIgnoredAndExitRunsOnce) {
    sm.drives.add("D:\\");
    CoreEvents& a = start();
    // Both posts fall inside the shutdown's waits, at 500 and 900 ms. Neither may eject or remove
    // the icon a second time.
    sm.loop.post(500, [&] { a.onTrayCallback(0x0201); });              // left click
    sm.loop.post(900, [&] { a.onMenuCommand(MenuItemId::Exit, 0); });  // a second exit
    a.shutdown();
    EXPECT_EQ(first("eject "), -1) << "the left click must not open the tray mid-exit";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tray delete"), 1);
}

TEST_F(Lifecycle, DestroyingTheWindowRemovesTheIcon) {
    start();
    ASSERT_TRUE(sm.shell.iconPresent);
    // end() destroys the window, and the last shell call must be the icon's Delete.
    end();
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_EQ(sm.shell.calls.back().message, TrayMessage::Delete);
}

TEST_F(Lifecycle, NoCdDrivesStillStartsAndExits) {
    // The one drive added is not taken as a CD drive, so CdDrives[0] holds "0". The exit then
    // unlocks nothing, yet it still ends the loop and removes the icon.
    sm.drives.add("C:\\", 3);
    CoreEvents& a = start();
    EXPECT_EQ(state().CdDrives[0], "0");
    EXPECT_TRUE(sm.shell.iconPresent);
    a.shutdown();
    EXPECT_EQ(first("unlock "), -1);
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
}

}  // namespace
}  // namespace orv
