// CD drives that come and go while the program runs (USB drives), on the simulated machine:
// the primary drive that comes back under another name, the menus and the dialog that
// follow, and a drive pulled and another plugged in, in each state of the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hotplug_rig.h"

namespace orv {
namespace {

using namespace test;

// ---- The primary drive under another name ------------------------------------------------

TEST_F(DriveHotplug, TheOneDrivePresentServesForAPrimaryDriveThatIsAbsent) {
    struct Row {
        const char* name;
        std::vector<std::string> present;
        std::string primary;
    };
    const Row rows[] = {
        {"the stored drive is there", {"/dev/sr0", "/dev/sr1"}, "/dev/sr0"},
        {"it came back as another name", {"/dev/sr1"}, "/dev/sr1"},
        {"two others: no guess", {"/dev/sr1", "/dev/sr2"}, "/dev/sr0"},
        {"no drive at all", {}, "/dev/sr0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig t;
        t.sm.store.set("Settings", "PrimaryCD", "/dev/sr0");
        for (const std::string& d : row.present) t.sm.drives.add(d);
        CoreEvents& app = t.start();
        EXPECT_EQ(t.sm.state().PRIM_DRIVE, row.primary);
        EXPECT_EQ(t.sm.store.get("Settings", "PrimaryCD"), "/dev/sr0");  // the choice stays
        t.sm.drives.doorCommands.clear();
        app.onMenuCommand(MenuItemId::EjectPrim, 0);
        if (!t.sm.drives.find(row.primary)) continue;
        ASSERT_EQ(t.sm.drives.doorCommands.size(), 1u);
        EXPECT_EQ(t.sm.drives.doorCommands[0].drive, row.primary);
        EXPECT_TRUE(t.sm.drives.find(row.primary)->trayOpen);
    }
}

TEST_F(DriveHotplug, ThePrimaryDriveFollowsItsDriveOutAndBackIn) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    ASSERT_EQ(sm.state().PRIM_DRIVE, "/dev/sr0");
    pull("/dev/sr0");
    plug("/dev/sr1");
    EXPECT_EQ(sm.state().PRIM_DRIVE, "/dev/sr1");
    app.onTrayCallback(0x201);  // the left click opens the drive that is there
    EXPECT_TRUE(sm.drives.find("/dev/sr1")->trayOpen);
    plug("/dev/sr0");
    EXPECT_EQ(sm.state().PRIM_DRIVE, "/dev/sr0");
    EXPECT_EQ(sm.store.get("Settings", "PrimaryCD"), "/dev/sr0");
}

// ---- The menus and the dialog show the drives present ------------------------------------

TEST_F(DriveHotplug, TheMenusShowTheDrivesPresent) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    plug("/dev/sr1");
    EXPECT_EQ(MenuDrives(), (std::vector<std::string>{"/dev/sr0", "/dev/sr1"}));
    pull("/dev/sr0");
    EXPECT_EQ(MenuDrives(), (std::vector<std::string>{"/dev/sr1"}));
    // Nothing changed: the menu opens without reading a label (which may spin a disc up).
    sm.drives.volumeQueries.clear();
    app.onTrayCallback(0x204);
    EXPECT_TRUE(sm.drives.volumeQueries.empty());
    // A port that cannot watch the devices: the menu reads the drives as it opens.
    sm.drives.add("/dev/sr2");
    app.onTrayCallback(0x204);
    ASSERT_FALSE(sm.shell.menus.empty());
    std::vector<std::string> shown;
    for (const MenuItem& item : sm.shell.menus.back().menu.items) {
        if (item.id != MenuItemId::EjectOpen) continue;
        for (const MenuItem& entry : item.children) {
            if (entry.caption.rfind("Close ", 0) == 0) shown.push_back(entry.caption);
        }
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Close /dev/sr1 (No Disc )", "Close /dev/sr2 (No Disc )"}));
    // The desktop that draws the menu itself asks for it as it opens.
    sm.drives.remove("/dev/sr2");
    app.onMenuAboutToShow();
    EXPECT_EQ(MenuDrives(), (std::vector<std::string>{"/dev/sr1"}));
}

TEST_F(DriveHotplug, TheDialogsDriveListFollowsTheDrives) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    sm.drives.add("/dev/sr1");  // came unseen: the dialog lists it as it opens
    app.onMenuCommand(MenuItemId::Properties, 0);
    sim::SimPropertiesView& v = *sm.dialogs.last;
    const auto list = [&v] { return v.lists[static_cast<std::size_t>(DialogCombo::Combo4)]; };
    EXPECT_EQ(list(), (std::vector<std::string>{"/dev/sr0", "/dev/sr1"}));
    pull("/dev/sr0");
    EXPECT_EQ(list(), (std::vector<std::string>{"/dev/sr1"}));
    plug("/dev/sr2");
    EXPECT_EQ(list(), (std::vector<std::string>{"/dev/sr1", "/dev/sr2"}));
    // The edit text is the stored choice; the list's changes leave it alone.
    EXPECT_EQ(v.comboText(DialogCombo::Combo4), "/dev/sr0");
    v.pick(DialogCombo::Combo4, 1);
    EXPECT_EQ(sm.state().PRIM_DRIVE, "/dev/sr2");
    // Opened again while open: the list is not doubled.
    app.onMenuCommand(MenuItemId::Properties, 0);
    EXPECT_EQ(list(), (std::vector<std::string>{"/dev/sr1", "/dev/sr2"}));
}

// ---- A drive pulled and another plugged in, in each state of the program ---------------

TEST_F(DriveHotplug, ASwapInEachStateLeavesTheProgramOnTheDrivePresent) {
    using Step = std::function<void(Rig&, CoreEvents&)>;
    struct Row {
        const char* name;
        Step before;
    };
    const Row rows[] = {
        {"idle", [](Rig&, CoreEvents&) {}},
        {"during the watch", [](Rig&, CoreEvents& a) { a.onTrayCallback(0x204); }},
        {"during the countdown",
         [](Rig& t, CoreEvents& a) {
             t.sm.store.set("Settings", "TimerCheck", "01");
             t.sm.store.set("Settings", "AutoDelay", "5");
             a.onTrayCallback(0x201);
             t.sm.loop.advance(2000);
         }},
        {"with the dialog open",
         [](Rig&, CoreEvents& a) { a.onMenuCommand(MenuItemId::Properties, 0); }},
        {"while locked", [](Rig&, CoreEvents& a) { a.onMenuCommand(MenuItemId::LockCD, 0); }},
        {"during the unlock's waits",
         [](Rig& t, CoreEvents& a) {
             a.onMenuCommand(MenuItemId::LockCD, 0);
             t.sm.loop.post(500, [&a] { a.onMenuCommand(MenuItemId::Unlock, 0); });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig t;
        t.sm.drives.disc("/dev/sr0", "OLD");
        CoreEvents& app = t.start();
        row.before(t, app);
        t.pull("/dev/sr0");
        t.sm.drives.doorCommands.clear();
        t.sm.loop.advance(1000);
        t.plug("/dev/sr1");
        t.sm.drives.disc("/dev/sr1", "NEW");
        t.sm.loop.advance(20'000);
        EXPECT_EQ(t.sm.state().PRIM_DRIVE, "/dev/sr1");
        // The padlock only over a locked drive; no door command to the drive that is gone.
        EXPECT_EQ(t.Padlock(), t.Locked());
        EXPECT_EQ(t.sm.drives.find("/dev/sr1")->locked, t.Locked());
        for (const DoorCommand& c : t.sm.drives.doorCommands) EXPECT_NE(c.drive, "/dev/sr0");
        if (t.Locked()) {
            app.onMenuCommand(MenuItemId::Unlock, 0);
            t.sm.loop.advance(5000);
        }
        // The watch has read the new drive: its disc is the one the click acts on.
        EXPECT_EQ(t.MenuDrives(), (std::vector<std::string>{"/dev/sr1"}));
        EXPECT_TRUE(t.sm.state().DiscPresent);
        EXPECT_EQ(t.sm.state().DiscLabel, "NEW");
        t.sm.drives.doorCommands.clear();
        t.sm.store.set("Settings", "OpenClick", "01");
        app.onTrayCallback(0x201);
        ASSERT_FALSE(t.sm.drives.doorCommands.empty());
        EXPECT_EQ(t.sm.drives.doorCommands.back().drive, "/dev/sr1");
    }
}

}  // namespace
}  // namespace orv
