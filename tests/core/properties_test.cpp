// The Properties dialog's presenter against a recording dialog on the simulated machine:
// what is written at once, what OK stores, what closing discards, and the hidden menu.
#include <gtest/gtest.h>

#include "tests/core/properties_fixture.h"

namespace orv::test {
namespace {

// One pick in the colour or speed list: the combo, the index picked, and the key and text expected
// in the store.
struct PickCase {
    const char* name;
    DialogCombo combo;
    // -1 leaves the list with nothing selected.
    int index;
    const char* key;
    const char* value;  // nullptr: nothing is written
};

// Each row gets a fresh fixture with a started machine and the dialog open.
class PropertiesPick : public PropertiesTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PropertiesPick, ColourAndSpeedAreStoredAtOnce) {
    start();
    SimPropertiesView& v = open();
    // Cleared after the load, which itself writes Speed and CDColour. Only the pick's writes then
    // count.
    sm.store.writes.clear();
    sm.rightClick();  // a spin run of the icon is under way
    sm.loop.advance(9 * 65);
    ASSERT_GT(sm.state().j, 0);
    // Picking alone does not store. Leaving the list runs the store step.
    v.pick(GetParam().combo, GetParam().index);
    v.leave(GetParam().combo);
    // With no selection, leaving the list writes nothing and the run goes on.
    if (GetParam().value == nullptr) {
        EXPECT_TRUE(sm.store.writes.empty());
        return;
    }
    EXPECT_EQ(stored(GetParam().key), GetParam().value);
    EXPECT_EQ(sm.state().j, 0);  // a full-length preview run
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4));
    // The index picked becomes the main state's number. For example, Fastest at index 3 stores "1"
    // and sets Set_Speed to 3.
    const int index = GetParam().index;
    EXPECT_EQ(
        GetParam().combo == DialogCombo::Combo2 ? sm.state().Change_Colour : sm.state().Set_Speed,
        index);
}

// Colours store their index as text. Speeds store other text: index 0 (Slow) stores "75" and index
// 3 (Fastest) stores "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesPick,
    ::testing::Values(PickCase{"Silver", DialogCombo::Combo2, 1, "CDColour", "1"},
                      PickCase{"DarkSilver", DialogCombo::Combo2, 3, "CDColour", "3"},
                      PickCase{"Slow", DialogCombo::Combo3, 0, "Speed", "75"},
                      PickCase{"Fastest", DialogCombo::Combo3, 3, "Speed", "1"},
                      PickCase{"NoColourWritesNothing", DialogCombo::Combo2, -1, "CDColour",
                               nullptr},
                      PickCase{"NoSpeedWritesNothing", DialogCombo::Combo3, -1, "Speed", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// One pick in Combo1 and the texts then expected for OpenClick and OpenExplore.
struct ClickActionCase {
    const char* name;
    int index;
    const char* openClick;
    const char* openExplore;
};

class PropertiesClickAction : public PropertiesTest,
                              public ::testing::WithParamInterface<ClickActionCase> {};

// Leaving Combo1 writes OpenClick and OpenExplore together, one "01" at most.
TEST_P(PropertiesClickAction, LeavingCombo1WritesBothFlags) {
    start();
    SimPropertiesView& v = open();
    v.pick(DialogCombo::Combo1, GetParam().index);
    EXPECT_EQ(stored("OpenClick"), "<missing>");  // picking alone stores nothing yet
    v.leave(DialogCombo::Combo1);
    EXPECT_EQ(stored("OpenClick"), GetParam().openClick);
    EXPECT_EQ(stored("OpenExplore"), GetParam().openExplore);
}

// Index 0 (Explore CD) stores "00"/"01". Index 1 (Eject CD) stores "01"/"00". No selection stores
// "00" for both.
INSTANTIATE_TEST_SUITE_P(Cases, PropertiesClickAction,
                         ::testing::Values(ClickActionCase{"ExploreCd", 0, "00", "01"},
                                           ClickActionCase{"EjectCd", 1, "01", "00"},
                                           ClickActionCase{"NothingSelected", -1, "00", "00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click action picked with the keyboard: the focus is still in Combo1 when the dialog is
// ended, by Enter (OK), by a mouse click on OK (the focus leaves the list first), or by
// Escape or the close button.
enum class Ending { Enter, ClickOk, Escape };

struct KeyboardPickCase {
    const char* name;
    const char* storedOpenClick;  // before the dialog opens ("OpenExplore" is "01")
    // The index picked in Combo1 with the keyboard.
    int picked;
    // How the dialog ends while the focus is still in Combo1.
    Ending ending;
    const char* openClick;  // stored afterwards
    const char* openExplore;
    int openClickWrites;  // how often "OpenClick" was written meanwhile
};

class PropertiesKeyboardPick : public PropertiesTest,
                               public ::testing::WithParamInterface<KeyboardPickCase> {};

// Enter and a click on OK both keep the pick. Escape keeps only what was stored before.
TEST_P(PropertiesKeyboardPick, EnterKeepsThePickEscapeDoesNot) {
    const KeyboardPickCase& c = GetParam();
    // nullptr leaves the fixture's store, with OpenExplore "01" and no OpenClick. Otherwise
    // OpenExplore is set to the opposite of OpenClick's second character: "01" gives "00".
    if (c.storedOpenClick != nullptr) {
        store({{"Settings", "OpenClick", c.storedOpenClick},
               {"Settings", "OpenExplore", c.storedOpenClick[1] == '1' ? "00" : "01"}});
    }
    start();
    SimPropertiesView& v = open();
    // Cleared after the load, so that only the ending's writes count.
    sm.store.writes.clear();
    v.pick(DialogCombo::Combo1, c.picked);
    // Enter presses OK with the focus in Combo1. A click on OK first takes the focus out of the
    // list. Escape closes without OK.
    switch (c.ending) {
        case Ending::Enter: v.pressOk(); break;
        case Ending::ClickOk:
            v.leave(DialogCombo::Combo1);
            v.pressOk();
            break;
        case Ending::Escape: v.pressClose(); break;
    }
    EXPECT_TRUE(v.closed);
    EXPECT_EQ(stored("OpenClick"), c.openClick);
    EXPECT_EQ(stored("OpenExplore"), c.openExplore);
    int writes = 0;
    // Counts only the OpenClick writes. Leaving the list and then pressing OK must store the pick
    // once, not twice.
    for (const auto& w : sm.store.writes) writes += w.key == "OpenClick" ? 1 : 0;
    EXPECT_EQ(writes, c.openClickWrites);
}

// Escape writes no OpenClick at all. With nothing stored before, the key stays missing and
// OpenExplore keeps "01".
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesKeyboardPick,
    ::testing::Values(
        KeyboardPickCase{"EnterStoresEjectCd", nullptr, 1, Ending::Enter, "01", "00", 1},
        KeyboardPickCase{"EnterStoresExploreCdOverEject", "01", 0, Ending::Enter, "00", "01", 1},
        KeyboardPickCase{"ClickOnOkStoresItOnce", nullptr, 1, Ending::ClickOk, "01", "00", 1},
        KeyboardPickCase{"EscapeKeepsWhatWasStored", "01", 0, Ending::Escape, "01", "00", 0},
        KeyboardPickCase{"EscapeStoresNothingNew", nullptr, 1, Ending::Escape, "<missing>", "01",
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

// Enter with the focus still in the colour or speed list runs that list's store step, as
// leaving the list would: the dialog's pick is stored again over a value changed meanwhile.
struct EnterInListCase {
    // One list left focused at Enter: the index picked, its key, a value written in between, and
    // the text OK must store.
    const char* name;
    DialogCombo combo;
    int picked;
    const char* key;
    const char* changedMeanwhile;
    const char* storedAfterOk;
};

class PropertiesEnterInList : public PropertiesTest,
                              public ::testing::WithParamInterface<EnterInListCase> {};

// Picking alone stores nothing. OK with the focus in the list runs the list's store step.
TEST_P(PropertiesEnterInList, OkStoresTheFocusedListsPick) {
    const EnterInListCase& c = GetParam();
    start();
    SimPropertiesView& v = open();
    v.pick(c.combo, c.picked);
    sm.store.set("Settings", c.key, c.changedMeanwhile);  // by someone else
    // Because the focus is still in the list, OK stores the pick over the value changed in
    // between.
    v.pressOk();
    EXPECT_EQ(stored(c.key), c.storedAfterOk);
}

// Colour index 3 stores "3" over "0". Speed index 3 (Fastest) stores "1" over "75".
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesEnterInList,
    ::testing::Values(EnterInListCase{"Colour", DialogCombo::Combo2, 3, "CDColour", "0", "3"},
                      EnterInListCase{"Speed", DialogCombo::Combo3, 3, "Speed", "75", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Once the focus has left Combo1, OK stores only its own settings. It does not run Combo1's store
// step again, so a value changed in between stays.
TEST_F(PropertiesTest, EnterWithTheFocusOutsideTheListsStoresOnlyOkSettings) {
    start();
    SimPropertiesView& v = open();
    v.pick(DialogCombo::Combo1, 1);
    v.leave(DialogCombo::Combo1);                 // on to a check box
    sm.store.set("Settings", "OpenClick", "00");  // changed meanwhile by someone else
    v.pressOk();
    EXPECT_EQ(stored("OpenClick"), "00") << "OK ran a list's store step with no list focused";
}

struct DelayCase {
    const char* name;
    // Text typed into the delay box before OK.
    const char* typed;
    std::int32_t seconds;  // Sec2CloseTray afterwards; the eject before set it to 9
};

// Each row starts with TimerCheck "01" and AutoDelay "9" in the store.
class PropertiesOkWithCheck1 : public PropertiesTest,
                               public ::testing::WithParamInterface<DelayCase> {};

TEST_P(PropertiesOkWithCheck1, StoresTheTextAsTypedAndArmsTheCountdown) {
    store({{"Settings", "TimerCheck", "01"}, {"Settings", "AutoDelay", "9"}});
    start();
    sm.choose(MenuItemId::EjectPrim);  // the tray opens and the countdown runs
    // After 4000 ms of the tray's countdown, iCountSecs stands at 4 and Sec2CloseTray at 9.
    sm.loop.advance(4000);
    ASSERT_EQ(sm.state().Sec2CloseTray, 9);
    ASSERT_EQ(sm.state().iCountSecs, 4);
    SimPropertiesView& v = open();
    // Typed into the delay box, which is enabled because TimerCheck was "01" at load.
    v.type(GetParam().typed);
    v.pressOk();
    EXPECT_EQ(stored("TimerCheck"), "01");
    // The text is stored as typed, even when it is no number or empty.
    EXPECT_EQ(stored("AutoDelay"), GetParam().typed);
    // Only a number replaces the delay: "12" gives 12. "ten" and "" leave the 9 set before.
    EXPECT_EQ(sm.state().Sec2CloseTray, GetParam().seconds);
    // OK restarts the countdown from zero and turns Timer3 and Timer2 on.
    EXPECT_EQ(sm.state().iCountSecs, 0);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer3));
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2));
    EXPECT_TRUE(v.closed);
}

// The rows cover a number, text that is no number, and an empty box.
INSTANTIATE_TEST_SUITE_P(Cases, PropertiesOkWithCheck1,
                         ::testing::Values(DelayCase{"Number", "12", 12},
                                           DelayCase{"TextThatIsNoNumber", "ten", 9},
                                           DelayCase{"Empty", "", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// A countdown is started before the dialog opens, so the test can check that unticking Check1
// stops it.
TEST_F(PropertiesTest, OkWithCheck1ClearStopsTheCountdownAndKeepsAutoDelay) {
    store({{"Settings", "TimerCheck", "01"}, {"Settings", "AutoDelay", "7"}});
    start();
    sm.choose(MenuItemId::EjectPrim);  // a countdown is running
    ASSERT_TRUE(sm.loop.timerEnabled(TimerId::Timer3));
    SimPropertiesView& v = open();
    // Unticking Check1 disables the delay box at once.
    v.clickCheck(DialogCheck::Check1);
    EXPECT_FALSE(v.text1Enabled());
    // Typed while the box is disabled. OK must not store this text.
    v.type("30");
    v.pressOk();
    // With Check1 clear, OK stores TimerCheck "00", keeps AutoDelay at "7" and turns Timer3 off.
    EXPECT_EQ(stored("TimerCheck"), "00");
    EXPECT_EQ(stored("AutoDelay"), "7");
    EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer3));
}

TEST_F(PropertiesTest, OkWritesTheRunValueByCheck2) {
    store({{"Settings", "LoadStartup", "01"}});
    start();
    // Cleared after the start's own write to the Run entry.
    sm.startup.saves.clear();

    open().pressOk();  // ticked: the program's path
    ASSERT_EQ(sm.startup.saves.size(), 1u);
    // The entry goes under the current user's Run key, named for the program.
    EXPECT_EQ(sm.startup.saves[0].root, kHkeyCurrentUser);
    EXPECT_EQ(sm.startup.saves[0].keyPath, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    EXPECT_EQ(sm.startup.saves[0].valueName, "Orvane");
    // Quoted: the folder holds a blank.
    EXPECT_EQ(sm.startup.saves[0].data, "\"C:\\Program Files\\Orvane\\orvane.exe\"");
    // OK also stores the Check2 state as LoadStartup.
    EXPECT_EQ(stored("LoadStartup"), "01");

    SimPropertiesView& v = open();  // reopened after OK: a new dialog
    // Unticks Check2, which the load ticked from LoadStartup "01".
    v.clickCheck(DialogCheck::Check2);
    v.pressOk();
    ASSERT_EQ(sm.startup.saves.size(), 2u);
    EXPECT_EQ(sm.startup.saves[1].valueName, "Orvane");
    EXPECT_EQ(sm.startup.saves[1].data, "");  // the value stays, emptied
    // LoadStartup is stored "00" along with the emptied Run value.
    EXPECT_EQ(stored("LoadStartup"), "00");
}

// One box among Check3 to Check6 and the store key it writes at OK.
struct FlagCase {
    const char* name;
    DialogCheck box;
    const char* key;
};

// Each row starts from the fixture's store, where none of the four keys is set, so every box loads
// unticked.
class PropertiesOkFlags : public PropertiesTest, public ::testing::WithParamInterface<FlagCase> {};

// Exactly one of the four boxes is ticked before OK.
TEST_P(PropertiesOkFlags, TickedBoxIsStoredOnAndTheOthersOff) {
    start();
    SimPropertiesView& v = open();
    v.clickCheck(GetParam().box);
    v.pressOk();
    // OK writes all four keys: "01" for the ticked box and "00" for each unticked one.
    for (const char* key : {"AutoCD", "AutoExplore", "EjectOnShutdown", "CheckCDonStartup"}) {
        EXPECT_EQ(stored(key), std::string(key) == GetParam().key ? "01" : "00") << key;
    }
    // Only the mouse-over close applies at once; the exit eject and the start-up balloon
    // follow the store at the next load or start.
    EXPECT_EQ(sm.state().AutoCloseMouse, GetParam().box == DialogCheck::Check3);
    // The exit eject and the start-up balloon stay off in the main state even when their boxes are
    // ticked.
    EXPECT_FALSE(sm.state().EjectOnShutdown);
    EXPECT_FALSE(sm.state().POPStartup);
}

// Check3 is stored as AutoCD, the key that Describe shows as auto-close.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesOkFlags,
    ::testing::Values(FlagCase{"Check3CloseOnMouseOver", DialogCheck::Check3, "AutoCD"},
                      FlagCase{"Check4AutoExplore", DialogCheck::Check4, "AutoExplore"},
                      FlagCase{"Check5EjectAtExit", DialogCheck::Check5, "EjectOnShutdown"},
                      FlagCase{"Check6BalloonAtStart", DialogCheck::Check6, "CheckCDonStartup"}),
    [](const auto& info) { return std::string(info.param.name); });

// One hide item, its key under HideMenu, and the tray menu entry it hides.
struct HideCase {
    const char* name;
    HideItem item;
    const char* key;
    MenuItemId entry;
};

// Each row starts with no HideMenu keys stored, so every entry shows at first.
class PropertiesHideItems : public PropertiesTest,
                            public ::testing::WithParamInterface<HideCase> {};

// Each choice of the hide item toggles the item, writes the store at once and updates the tray
// menu, without OK.
TEST_P(PropertiesHideItems, ClickedTwiceHidesThenShowsTheTrayEntry) {
    start();
    SimPropertiesView& v = open();
    ASSERT_TRUE(menuShows(GetParam().entry));

    // The first choice stores "1", ticks the item and hides the entry.
    v.chooseHideItem(GetParam().item);
    EXPECT_EQ(stored(GetParam().key, "HideMenu"), "1");
    EXPECT_TRUE(v.hideItemChecked(GetParam().item));
    EXPECT_FALSE(menuShows(GetParam().entry));

    // The second choice stores "00", not "0" or "1": the texts for shown and hidden differ in
    // form.
    v.chooseHideItem(GetParam().item);
    EXPECT_EQ(stored(GetParam().key, "HideMenu"), "00");
    EXPECT_FALSE(v.hideItemChecked(GetParam().item));
    EXPECT_TRUE(menuShows(GetParam().entry));
}

// The Lock item hides LockCD and the Close item hides ClosePrim.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesHideItems,
    ::testing::Values(
        HideCase{"Explore", HideItem::Explore, "HideExploreMenu", MenuItemId::Explore},
        HideCase{"Lock", HideItem::Lock, "HideLockMenu", MenuItemId::LockCD},
        HideCase{"DiscInfo", HideItem::DiscInfo, "HideDiscMenu", MenuItemId::DiscInfo},
        HideCase{"Help", HideItem::Help, "HideHelpMenu", MenuItemId::Help},
        HideCase{"EjectOpen", HideItem::EjectOpen, "HideEjectOpenMenu", MenuItemId::EjectOpen},
        HideCase{"Close", HideItem::Close, "HideCloseMenu", MenuItemId::ClosePrim}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the dialog discards the changes to the boxes and the delay text. It still ends the
// dialog's spin behaviour.
TEST_F(PropertiesTest, CloseButtonDiscardsTicksAndText) {
    store({{"Settings", "LoadStartup", "01"}});
    start();
    sm.startup.saves.clear();
    SimPropertiesView& v = open();
    // Cleared after the load's own writes of Speed and CDColour.
    sm.store.writes.clear();
    v.clickCheck(DialogCheck::Check2);
    v.clickCheck(DialogCheck::Check1);
    v.type("30");
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer4));  // the icon rests
    // Closes without OK, as Escape or the close button does.
    v.pressClose();
    EXPECT_TRUE(sm.startup.saves.empty());
    EXPECT_TRUE(sm.store.writes.empty());
    EXPECT_EQ(stored("LoadStartup"), "01");
    EXPECT_TRUE(v.closed);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4));  // the icon shows the drives again
    EXPECT_EQ(turnsWithoutDisc(), 0);                    // and no longer turns for the dialog
}

// Closing re-reads the HideMenu keys from the store and applies them to the tray menu.
TEST_F(PropertiesTest, ClosingTheDialogAppliesTheStoredHideFlagsToTheMenu) {
    start();
    SimPropertiesView& v = open();
    ASSERT_TRUE(menuShows(MenuItemId::LockCD));
    sm.store.set("HideMenu", "HideLockMenu", "1");  // the file edited while the dialog is open
    // Nothing in the dialog was changed. The entry goes hidden only because closing reads the
    // edited key.
    v.pressClose();
    EXPECT_FALSE(menuShows(MenuItemId::LockCD));
}

// After OK unloads the dialog, its recording view still exists, and the test sends every kind of
// event to it.
TEST_F(PropertiesTest, AnUnloadedDialogIgnoresLateEvents) {
    start();
    SimPropertiesView& v = open();
    // OK unloads the dialog. Every call on v below is a late event.
    v.pressOk();
    sm.store.writes.clear();
    sm.startup.saves.clear();
    // Covers a hide item, a colour pick, leaving a list, a drive pick, OK and close. None of them
    // writes the store or the Run entry.
    v.chooseHideItem(HideItem::Lock);
    v.pick(DialogCombo::Combo2, 1);
    v.leave(DialogCombo::Combo1);
    v.pick(DialogCombo::Combo4, 1);
    v.pressOk();
    v.pressClose();
    EXPECT_TRUE(sm.store.writes.empty());
    EXPECT_TRUE(sm.startup.saves.empty());
    // The late drive pick did not change the primary drive, so the tray's eject still opens D:.
    sm.choose(MenuItemId::EjectPrim);
    ASSERT_FALSE(sm.drives.doorCommands.empty());
    EXPECT_EQ(sm.drives.doorCommands.back().drive, "D:\\");  // the primary drive as it was
}

TEST_F(PropertiesTest, PickingADriveMakesItThePrimaryDriveAtOnce) {
    start();
    SimPropertiesView& v = open();
    // Index 1 is E:\, and picking it stores PrimaryCD at once, without OK.
    v.pick(DialogCombo::Combo4, 1);
    EXPECT_EQ(stored("PrimaryCD"), "E:\\");
    v.pressClose();  // kept: written at once
    EXPECT_EQ(stored("PrimaryCD"), "E:\\");
    sm.choose(MenuItemId::EjectPrim);  // the tray menu's eject now opens E:
    ASSERT_FALSE(sm.drives.doorCommands.empty());
    EXPECT_EQ(sm.drives.doorCommands.back().drive, "E:\\");
}

// Pressing More pops up one menu at the position the dialog computes.
TEST_F(PropertiesTest, MoreButtonPopsTheMenuAboveItself) {
    start();
    SimPropertiesView& v = open();
    v.pressMore();
    ASSERT_EQ(v.popups.size(), 1u);
    // The coordinates are checked exactly as the dialog passes them.
    EXPECT_EQ(v.popups[0].x, 240);
    EXPECT_EQ(v.popups[0].y, 5025);
}

TEST_F(PropertiesTest, CheckForUpdatesOpensTheProductPage) {
    // Sets up the file-type class for .html and its open command, which the dialog reads to build
    // the command line.
    sm.launcher.setString(".html", "webpage");
    sm.launcher.setString("webpage\\shell\\open\\command", "browser.exe %1");
    start();
    open().chooseCheckForUpdates();
    ASSERT_EQ(sm.launcher.started.size(), 1u);
    // rfind at position 0 checks only that the command line begins with the registered browser
    // command.
    EXPECT_EQ(sm.launcher.started[0].commandLine.rfind("browser.exe ", 0), 0u);
}

// Shutdown while the dialog is open closes the dialog and ends the message loop.
TEST_F(PropertiesTest, ExitWhileTheDialogIsOpenUnloadsIt) {
    start();
    SimPropertiesView& v = open();
    events->shutdown();
    EXPECT_TRUE(v.closed);
    EXPECT_TRUE(sm.loop.ended());
}

}  // namespace
}  // namespace orv::test
