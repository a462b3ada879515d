// The Properties dialog as it opens: what its load shows from the store, what it writes
// back at once, and the list of drives it offers, on the simulated machine.
#include <gtest/gtest.h>

#include <set>

#include "tests/core/properties_fixture.h"

namespace orv::test {
namespace {

// One load scenario: the store's values before the dialog opens, the keys whose reads the store
// refuses, and the line Describe must give for the opened dialog and main state.
struct LoadCase {
    const char* name;
    std::vector<Stored> values;
    // Set only after the start, so the start-up reads succeed and only the dialog's load meets the
    // refused reads.
    std::set<std::string> failingReads;
    // Compared whole, so every box, list and flag is checked at once in each row.
    const char* shown;
};

// Each row gets a fresh fixture: two drives, with OpenExplore stored as "01".
class PropertiesLoad : public PropertiesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PropertiesLoad, ShowsTheStoredSettings) {
    // The load decides the exit's eject afresh: the start turns it on to see it switched
    // off, then the store holds the row's values alone.
    store(GetParam().values);
    // Written before the start so that the main state's exit eject begins true. A row that shows
    // "eject-at-exit:no" then proves the load turned it off.
    sm.store.set("Settings", "EjectOnShutdown", "01");
    start();
    ASSERT_TRUE(sm.state().EjectOnShutdown);
    // Erased so that the fixture's "01" cannot reach the load. Only a row that stores the key puts
    // it back.
    sm.store.erase("Settings", "EjectOnShutdown");
    // Stored a second time because the erase can remove a row's own value. For example,
    // FlagsTickTheirBoxes stores EjectOnShutdown "01", loses it at the erase, and gets it back
    // here.
    store(GetParam().values);
    // Armed after the start and the restore, so only the dialog's own reads fail.
    sm.store.failingReads = GetParam().failingReads;
    EXPECT_EQ(Describe(open(), sm.state()), GetParam().shown);
}

// Flag keys tick only on the exact text "01". A refused TimerCheck or EjectOnShutdown read still
// ticks its box, yet the exit eject stays off. Hide keys hide on any nonzero number, "0.5", "1e0"
// and "\t2\t" included. "1 2", "", "yes", nan and inf leave the entry shown. Speed "1" selects
// Fastest; "40" and a refused read select nothing. CDColour "3" selects DarkSilver and "\t1e0\t"
// selects Silver. "7", "Bronze" and a refused read select nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesLoad,
    ::testing::Values(
        LoadCase{"NothingElseStored",
                 {},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"TimerCheckOnTicksCheck1AndEnablesText1",
                 {{"Settings", "TimerCheck", "01"}},
                 {},
                 "checks:1 text1:on combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"UnreadableTimerCheckTicksCheck1",
                 {{"Settings", "TimerCheck", "00"}},
                 {"TimerCheck"},
                 "checks:1 text1:on combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"EjectCdWhenOnlyOpenClickIsOn",
                 {{"Settings", "OpenClick", "01"}, {"Settings", "OpenExplore", "00"}},
                 {},
                 "checks:- text1:off combo1:Eject CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"ExploreCdWinsWhenBothAreOn",
                 {{"Settings", "OpenClick", "01"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"NeitherClickActionSelectsNothing",
                 {{"Settings", "OpenExplore", "00"}},
                 {},
                 "checks:- text1:off combo1:- combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"StoredSpeedAndColour",
                 {{"Settings", "Speed", "1"}, {"Settings", "CDColour", "3"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:DarkSilver combo3:Fastest "
                 "auto-close:no eject-at-exit:no hide:-"},
        LoadCase{"UnknownSpeedAndColourOutOfRangeSelectNothing",
                 {{"Settings", "Speed", "40"}, {"Settings", "CDColour", "7"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"ColourThatIsNoNumberSelectsNothing",
                 {{"Settings", "CDColour", "Bronze"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"UnreadableSpeedAndColourSelectNothing",
                 {{"Settings", "Speed", "20"}, {"Settings", "CDColour", "2"}},
                 {"Speed", "CDColour"},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"FlagsTickTheirBoxes",
                 {{"Settings", "LoadStartup", "01"},
                  {"Settings", "AutoCD", "01"},
                  {"Settings", "AutoExplore", "01"},
                  {"Settings", "EjectOnShutdown", "01"},
                  {"Settings", "CheckCDonStartup", "01"}},
                 {},
                 "checks:23456 text1:off combo1:Explore CD combo2:- combo3:- auto-close:yes "
                 "eject-at-exit:yes hide:-"},
        LoadCase{"FlagsAreOnlyTheExactText",
                 {{"Settings", "LoadStartup", "1"},
                  {"Settings", "AutoCD", "yes"},
                  {"Settings", "AutoExplore", " 01"},
                  {"Settings", "EjectOnShutdown", "1"},
                  {"Settings", "CheckCDonStartup", "on"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"UnreadableEjectOnShutdownTicksCheck5YetLeavesTheFlagOff",
                 {{"Settings", "EjectOnShutdown", "01"}},
                 {"EjectOnShutdown"},
                 "checks:5 text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"HideFlagsReadAsNumbers",
                 {{"HideMenu", "HideLockMenu", "1"},
                  {"HideMenu", "HideHelpMenu", "2"},
                  {"HideMenu", "HideCloseMenu", "00"},
                  {"HideMenu", "HideDiscMenu", "yes"},
                  {"HideMenu", "HideExploreMenu", "0.5"},
                  {"HideMenu", "HideEjectOpenMenu", ""}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:Explore,Lock,Help"},
        LoadCase{"HideFlagsAreNumbersAsStoredNumbersAre",
                 {{"HideMenu", "HideLockMenu", "1e0"},
                  {"HideMenu", "HideHelpMenu", "\t2\t"},
                  {"HideMenu", "HideDiscMenu", "1 2"},
                  {"HideMenu", "HideExploreMenu", "0e5"},
                  {"Settings", "CDColour", "\t1e0\t"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:Silver combo3:- auto-close:no "
                 "eject-at-exit:no hide:Lock,Help"},
        LoadCase{"HideFlagsSpellingNanOrInfinityAreNoNumbers",
                 {{"HideMenu", "HideLockMenu", "nan"},
                  {"HideMenu", "HideHelpMenu", "inf"},
                  {"HideMenu", "HideCloseMenu", "-inf"},
                  {"HideMenu", "HideDiscMenu", " NaN "},
                  {"HideMenu", "HideExploreMenu", "+Infinity"},
                  {"HideMenu", "HideEjectOpenMenu", "-nan"}},
                 {},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"},
        LoadCase{"UnreadableHideFlagLeavesItsItemOff",
                 {{"HideMenu", "HideLockMenu", "1"}},
                 {"HideLockMenu"},
                 "checks:- text1:off combo1:Explore CD combo2:- combo3:- auto-close:no "
                 "eject-at-exit:no hide:-"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture stores neither AutoDelay nor TimerCheck. The load therefore leaves Check1 clear and
// the delay box disabled.
TEST_F(PropertiesTest, AutoDelayNeverWrittenLeavesText1EmptyAndDisabled) {
    start();
    SimPropertiesView& v = open();
    EXPECT_EQ(v.text1(), "");  // the design text "5" is replaced too
    EXPECT_FALSE(v.text1Enabled());
    EXPECT_FALSE(v.isChecked(DialogCheck::Check1));
    // The recording view notes that the dialog was made visible, not just loaded.
    EXPECT_TRUE(v.shown);
    // Even with no disc, the open dialog keeps the icon's disc turning during the run that the
    // right click starts.
    EXPECT_GT(turnsWithoutDisc(), 0) << "the dialog turns the disc to show its choices";
    EXPECT_EQ(v.comboText(DialogCombo::Combo4), "D:\\");  // "PrimaryCD" as start-up stored it
}

// The dialog opens on a store changed since the start (by hand, or by another copy): its
// speed and colour show at once, in a fresh spin run whether or not one was under way.
struct PreviewCase {
    // Becomes the test's name through the instantiation's lambda.
    const char* name;
    bool spinning;  // a spin run is under way as the dialog opens
};

// Runs the preview test twice, once with a spin run under way and once at rest.
class PropertiesPreview : public PropertiesTest,
                          public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PropertiesPreview, StoredSpeedAndColourPreviewAndAreWrittenBackUnchanged) {
    // These are the values at the start, so the main state holds other numbers than the ones the
    // dialog will load.
    store({{"Settings", "Speed", "75"}, {"Settings", "CDColour", "0"}});
    start();
    // A right click starts a run. After the advance, j is above zero, so the run is partway
    // through when the dialog opens.
    if (GetParam().spinning) {
        sm.rightClick();
        sm.loop.advance(7 * 65);
        ASSERT_GT(sm.state().j, 0);
    } else {
        // With Timer4 off, no run is under way and the icon rests.
        ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer4));
    }
    // Changed after the start. The dialog must take these from the store, not from the main state.
    store({{"Settings", "Speed", "20"}, {"Settings", "CDColour", "2"}});
    // Cleared so that only the dialog's load writes are counted.
    sm.store.writes.clear();

    SimPropertiesView& v = open();

    // Speed "20" selects Fast and sets Set_Speed to 2. Colour "2" selects Bronze and sets
    // Change_Colour to 2.
    EXPECT_EQ(v.selectedText(DialogCombo::Combo3), "Fast");
    EXPECT_EQ(v.selectedText(DialogCombo::Combo2), "Bronze");
    EXPECT_EQ(sm.state().Set_Speed, 2);
    EXPECT_EQ(sm.state().Change_Colour, 2);
    // j back at 0 and Timer4 on mean a fresh preview run, whether or not a run had been under way.
    EXPECT_EQ(sm.state().j, 0);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4));
    // The load writes exactly two values, Speed first and then CDColour, each with the text it
    // read.
    ASSERT_EQ(sm.store.writes.size(), 2u);
    EXPECT_EQ(sm.store.writes[0].key, "Speed");
    EXPECT_EQ(sm.store.writes[0].value, "20");
    EXPECT_EQ(sm.store.writes[1].key, "CDColour");
    EXPECT_EQ(sm.store.writes[1].value, "2");
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertiesPreview,
                         ::testing::Values(PreviewCase{"DuringASpinRun", true},
                                           PreviewCase{"WhileTheIconRests", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ticking Check5 and pressing OK only stores the flag. The main state's exit eject follows the
// store at the next load.
TEST_F(PropertiesTest, EjectAtExitTickedAtOkTakesEffectAtTheNextOpening) {
    start();
    open().clickCheck(DialogCheck::Check5);
    sm.dialogs.last->pressOk();
    EXPECT_FALSE(sm.state().EjectOnShutdown);
    open();
    // The second open's load reads EjectOnShutdown "01" and turns the exit eject on.
    EXPECT_TRUE(sm.state().EjectOnShutdown);
}

TEST_F(PropertiesTest, OpeningTwiceListsEachDriveOnce) {
    start();
    SimPropertiesView& first = open();
    SimPropertiesView& again = open();
    EXPECT_EQ(&first, &again);  // still loaded: the same dialog comes forward
    // Opening the still-loaded dialog again makes no second dialog.
    EXPECT_EQ(sm.dialogs.created, 1);
    // The drive list, fourth in lists, holds each drive once. The second open did not add the
    // drives again.
    EXPECT_EQ(again.lists[3], (std::vector<std::string>{"D:\\", "E:\\"}));

    // OK unloads the dialog, so the next open builds a new one.
    again.pressOk();
    SimPropertiesView& reopened = open();
    EXPECT_EQ(sm.dialogs.created, 2);
    // The new dialog fills its own list afresh, again with one entry per drive.
    EXPECT_EQ(reopened.lists[3], (std::vector<std::string>{"D:\\", "E:\\"}));
}

}  // namespace
}  // namespace orv::test
