// The tray menus on the simulated machine, as a port reads them (ContextMenu): the fixed
// items, the per-drive entries that the drive menu builds, the hide settings, and the
// per-drive commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

// Collects captions in order, with separators as "-". With visibleOnly, items whose visible flag
// is off are skipped; by default they are kept, so a hidden item still holds its place.
std::vector<std::string> Captions(const std::vector<MenuItem>& items, bool visibleOnly = false) {
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (!visibleOnly || item.visible) out.push_back(item.caption);
    }
    return out;
}

// The per-drive entries: the children of "Eject / Open" in the menu a right click shows.
std::vector<std::string> DriveEntries(const CoreEvents& core) {
    // Searches only the top level, because the per-drive entries are children of Eject / Open.
    for (const auto& item : core.ContextMenu().items) {
        if (item.id == MenuItemId::EjectOpen) return Captions(item.children);
    }
    // ADD_FAILURE does not stop the test; the empty result then also fails the comparison with any
    // expected non-empty list.
    ADD_FAILURE() << "no Eject / Open item";
    return {};
}

// The primary drive, as the main menu's "Eject - Primary CD" acts on it; "" when it acts on
// none.
std::string PrimaryDrive(sim::SimMachine& sm) {
    // Clearing first makes the answer come from this command alone. The probe itself sends an
    // eject, so it moves the simulated tray and leaves one door command behind.
    sm.drives.doorCommands.clear();
    sm.events().onMenuCommand(MenuItemId::EjectPrim, 0);
    // When there is no primary drive the item sends nothing, hence the empty string.
    return sm.drives.doorCommands.empty() ? "" : sm.drives.doorCommands.back().drive;
}

// Once locked, the menu shrinks to Unlock CD Drives and Cancel, which is why other tests tell the
// state apart by the first caption.
TEST(TrayMenus, MainMenuItemsInOrder) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    CoreEvents& core = sm.start();
    EXPECT_EQ(Captions(core.ContextMenu().items),
              (std::vector<std::string>{"Explore CD", "-", "Lock CD Drives", "-", "Disc Info:", "-",
                                        "Orvane Properties", "-", "Eject - Primary CD",
                                        "Close - Primary CD", "-", "Eject / Open", "Help", "-",
                                        "Exit Orvane"}));
    core.onMenuCommand(MenuItemId::LockCD, 0);
    EXPECT_EQ(Captions(core.ContextMenu().items),
              (std::vector<std::string>{"Unlock CD Drives", "Cancel"}));
}

// ---- The per-drive entries ------------------------------------------------------------------

TEST(DriveMenu, EntriesPerCdDriveWithTheirLabels) {
    sim::SimMachine sm;
    sm.drives.add("A:\\", 2);
    sm.drives.add("C:\\", 3);
    sm.drives.disc("D:\\", "MYDISC");
    sm.drives.disc("E:\\", "");  // a disc without a label
    sm.drives.add("F:\\");       // an empty drive
    CoreEvents& core = sm.start();

    // One leading separator comes first, then each CD drive's Eject, Close and a trailing
    // separator. The label sits in parentheses with a space before the closing one: blank for an
    // unlabelled disc, No Disc for an empty drive.
    EXPECT_EQ(DriveEntries(core),
              (std::vector<std::string>{"-", "Eject D:\\ (MYDISC )", "Close D:\\ (MYDISC )", "-",
                                        "Eject E:\\ ( )", "Close E:\\ ( )", "-",
                                        "Eject F:\\ (No Disc )", "Close F:\\ (No Disc )", "-"}));
    // With nothing stored, the first CD drive becomes primary and is written to the store.
    EXPECT_EQ(PrimaryDrive(sm), "D:\\");
    EXPECT_EQ(sm.store.get("Settings", "PrimaryCD"), "D:\\");
}

TEST(DriveMenu, WithoutCdDrivesOnlyTheFirstSeparator) {
    sim::SimMachine sm;
    sm.drives.add("C:\\", 3);
    CoreEvents& core = sm.start();
    // With no CD drive, only the leading separator remains and the primary item sends nothing. The
    // stored value reads back empty, and the icon is still added.
    EXPECT_EQ(DriveEntries(core), (std::vector<std::string>{"-"}));
    EXPECT_EQ(PrimaryDrive(sm), "");
    EXPECT_EQ(sm.store.get("Settings", "PrimaryCD"), "");
    EXPECT_TRUE(sm.shell.iconPresent);
}

TEST(DriveMenu, StoredPrimaryDriveWinsAndIsNotRewritten) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "ONE");
    sm.drives.disc("E:\\", "TWO");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    sm.start();
    EXPECT_EQ(PrimaryDrive(sm), "E:\\");
    // Scans every write of the session, including the probe's eject, so neither the start nor the
    // command rewrites the stored drive.
    for (const auto& w : sm.store.writes) EXPECT_NE(w.key, "PrimaryCD");
}

TEST(DriveMenu, UnreadablePrimaryDriveIsNotOverwritten) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "ONE");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    sm.store.failingReads.insert("PrimaryCD");
    sm.start();
    EXPECT_EQ(PrimaryDrive(sm), "D:\\");  // works on with the first CD drive...
    EXPECT_EQ(sm.store.get("Settings", "PrimaryCD"), "E:\\");  // ...and keeps the stored one
}

TEST(DriveMenu, AReadThatFailsDuringTheSessionKeepsThePrimaryDrive) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "ONE");
    sm.drives.disc("E:\\", "TWO");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    sm.start();
    ASSERT_EQ(PrimaryDrive(sm), "E:\\");
    sm.store.failingReads.insert("PrimaryCD");
    // Clearing the read log first lets the find below see only the reads made by the tick.
    sm.store.reads.clear();
    sm.loop.advance(10'000);  // the disc watch's first tick rebuilds the drive menu
    ASSERT_NE(std::find(sm.store.reads.begin(), sm.store.reads.end(), "PrimaryCD"),
              sm.store.reads.end());
    // The read that fails during the rebuild leaves the earlier primary in place instead of
    // falling back to D:\.
    EXPECT_EQ(PrimaryDrive(sm), "E:\\");
    EXPECT_EQ(sm.store.get("Settings", "PrimaryCD"), "E:\\");
}

TEST(DriveMenu, RefreshReplacesTheEntriesWithFreshLabels) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    CoreEvents& core = sm.start();
    sm.drives.disc("D:\\", "NEWDISC");
    sm.drives.add("G:\\");  // a drive attached after start
    core.onDriveAdded("G:\\");
    EXPECT_EQ(DriveEntries(core),
              (std::vector<std::string>{"-", "Eject D:\\ (NEWDISC )", "Close D:\\ (NEWDISC )", "-",
                                        "Eject G:\\ (No Disc )", "Close G:\\ (No Disc )", "-"}));
}

// ---- Per-drive commands -----------------------------------------------------------------------

struct EntryCase {
    const char* name;
    DriveNaming naming;
    const char* root;
    int index;  // 1 Eject entry, 2 Close entry, 3 separator, 0 first separator
    std::vector<std::string> commands;  // the multimedia strings sent, in order
    bool moved;                         // a door command was sent at all
    bool open;
};

class DriveEntryCommand : public testing::TestWithParam<EntryCase> {};

// With one drive, the entries are separator, Eject, Close, separator. Indexes 0 to 3 cover them
// all, and 40 lies past the end.
TEST_P(DriveEntryCommand, ActsOnTheDriveOfTheCaption) {
    const EntryCase& c = GetParam();
    sim::SimMachine sm;
    sm.drives.setNaming(c.naming);
    sm.drives.add(c.root);
    sm.start().onMenuCommand(MenuItemId::DriveEntry, c.index);

    // Checked before the early return, so it holds for every row, including the separators and the
    // index past the end.
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4)) << "every per-drive entry spins";
    if (!c.moved) {
        EXPECT_TRUE(sm.drives.doorCommands.empty());
        return;
    }
    ASSERT_EQ(sm.drives.doorCommands.size(), 1u);
    const DoorCommand& cmd = sm.drives.doorCommands[0];
    EXPECT_EQ(cmd.open, c.open);
    // Under Letters naming the per-drive entry sends the letter alone, D for D:\, while the
    // primary item sends the whole root; a device path is used whole.
    EXPECT_EQ((std::vector<std::string>{cmd.openCommand, cmd.doorCommand}), c.commands);
    if (c.open) {
        // Only an eject is checked against the drive's state; a close row checks its commands
        // alone.
        EXPECT_TRUE(sm.drives.find(c.root)->trayOpen);
    }
}

// One row per case, its commands beside it.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Entries, DriveEntryCommand,
    testing::Values(
        EntryCase{"EjectEntryPassesTheLetterAlone", DriveNaming::Letters, "D:\\", 1,
                  {"Open D: Alias DriveD Type CDAudio", "Set DriveD Door Open"}, true, true},
        EntryCase{"CloseEntry", DriveNaming::Letters, "D:\\", 2,
                  {"Open D: Alias DriveD Type CDAudio", "Set DriveD Door Closed"}, true, false},
        EntryCase{"SeparatorDoesNothing", DriveNaming::Letters, "D:\\", 3, {}, false, false},
        EntryCase{"FirstSeparatorOnlySpins", DriveNaming::Letters, "D:\\", 0, {}, false, false},
        EntryCase{"IndexPastTheEndIsIgnored", DriveNaming::Letters, "D:\\", 40, {}, false, false},
        EntryCase{"DevicePathTakenAsCaptioned", DriveNaming::DevicePaths, "/dev/sr0", 1,
                  {"Open /dev/sr0: Alias Drive/dev/sr0 Type CDAudio",
                   "Set Drive/dev/sr0 Door Open"},
                  true, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// ---- Hide settings ----------------------------------------------------------------------------

const char* const kHideKeys[] = {"HideExploreMenu", "HideLockMenu",      "HideDiscMenu",
                                 "HideHelpMenu",    "HideEjectOpenMenu", "HideCloseMenu"};

struct HideCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;  // HideMenu key → text
    std::vector<std::string> failing;                         // keys whose read fails
    std::vector<std::string> visible;                         // visible captions, in order
};

class HideMenus : public testing::TestWithParam<HideCase> {};

TEST_P(HideMenus, ApplyToTheMainMenu) {
    const HideCase& c = GetParam();
    sim::SimMachine sm;
    // The values go under the HideMenu section before start, because the start applies them.
    for (const auto& [key, value] : c.values) sm.store.set("HideMenu", key, value);
    for (const auto& key : c.failing) sm.store.failingReads.insert(key);
    EXPECT_EQ(Captions(sm.start().ContextMenu().items, true), c.visible);
}

// Gives every hide key the same text; for example, AllKeys("1") hides all six items.
std::vector<std::pair<std::string, std::string>> AllKeys(const std::string& value) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* key : kHideKeys) out.emplace_back(key, value);
    return out;
}

const std::vector<std::string> kEverything = {"Explore CD",
                                              "-",
                                              "Lock CD Drives",
                                              "-",
                                              "Disc Info:",
                                              "-",
                                              "Orvane Properties",
                                              "-",
                                              "Eject - Primary CD",
                                              "Close - Primary CD",
                                              "-",
                                              "Eject / Open",
                                              "Help",
                                              "-",
                                              "Exit Orvane"};
// What remains when all six hide settings apply: Properties, Eject - Primary CD and Exit, with
// separators between them. Close - Primary CD goes with HideCloseMenu.
const std::vector<std::string> kOnlyFixed = {"Orvane Properties", "-", "Eject - Primary CD", "-",
                                             "Exit Orvane"};

// Only the text 1 or an unreadable key hides an item; 2, 00 and a missing key leave it shown. In
// ExploreOnly the separator after the hidden item goes too, while the Help and Eject / Open rows
// drop no separator.
INSTANTIATE_TEST_SUITE_P(
    Keys, HideMenus,
    testing::Values(HideCase{"AllMissing", {}, {}, kEverything},
                    HideCase{"AllOne", AllKeys("1"), {}, kOnlyFixed},
                    HideCase{"AllTwoShowEverything", AllKeys("2"), {}, kEverything},
                    HideCase{"AllZeroZero", AllKeys("00"), {}, kEverything},
                    HideCase{"UnreadableKeysHide",
                             {},
                             {std::begin(kHideKeys), std::end(kHideKeys)},
                             kOnlyFixed},
                    HideCase{"ExploreOnly",
                             {{"HideExploreMenu", "1"}},
                             {},
                             {"Lock CD Drives", "-", "Disc Info:", "-", "Orvane Properties", "-",
                              "Eject - Primary CD", "Close - Primary CD", "-", "Eject / Open",
                              "Help", "-", "Exit Orvane"}},
                    HideCase{"HelpOnlyKeepsSep1",
                             {{"HideHelpMenu", "1"}},
                             {},
                             {"Explore CD", "-", "Lock CD Drives", "-", "Disc Info:", "-",
                              "Orvane Properties", "-", "Eject - Primary CD", "Close - Primary CD",
                              "-", "Eject / Open", "-", "Exit Orvane"}},
                    HideCase{"EjectOpenOnlyKeepsSep1",
                             {{"HideEjectOpenMenu", "1"}},
                             {},
                             {"Explore CD", "-", "Lock CD Drives", "-", "Disc Info:", "-",
                              "Orvane Properties", "-", "Eject - Primary CD", "Close - Primary CD",
                              "-", "Help", "-", "Exit Orvane"}},
                    HideCase{"CloseDiscLock",
                             {{"HideCloseMenu", "1"}, {"HideDiscMenu", "1"}, {"HideLockMenu", "1"}},
                             {},
                             {"Explore CD", "-", "Orvane Properties", "-", "Eject - Primary CD",
                              "-", "Eject / Open", "Help", "-", "Exit Orvane"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The hide settings are applied at the start and when the Properties dialog closes.
TEST(HideMenus, ChangeInTheStoreShowsOnlyAfterTheNextApply) {
    // A store change made after start leaves Help shown until the Properties dialog closes and the
    // settings are applied again.
    sim::SimMachine sm;
    CoreEvents& core = sm.start();
    // Returns false when no Help item exists, so a missing item reads as hidden.
    const auto helpShown = [&] {
        for (const auto& item : core.ContextMenu().items) {
            if (item.id == MenuItemId::Help) return item.visible;
        }
        return false;
    };
    sm.store.set("HideMenu", "HideHelpMenu", "1");
    EXPECT_TRUE(helpShown());
    core.onMenuCommand(MenuItemId::Properties, 0);
    // Closing the dialog that the Properties command opened is what applies the hide settings
    // again.
    sm.dialogs.last->pressClose();
    EXPECT_FALSE(helpShown());
}

}  // namespace
}  // namespace orv
