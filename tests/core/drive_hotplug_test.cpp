// CD drives that come and go while the program runs (USB drives), on the simulated machine:
// the unlock that cannot free a door, the drive that comes while the drives are locked, the
// primary drive that comes back under another name, and the menus and the dialog that
// follow. Each state the program can be in gets a drive pulled and another plugged in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

using Balloon = std::pair<std::string, std::string>;  // title, text

// A machine with device-path drives whose store is past its first run, and what its icon
// shows.
struct Rig {
    Rig() {
        sm.drives.setNaming(DriveNaming::DevicePaths);
        sm.store.set("Settings", "OpenExplore", "01");
    }
    CoreEvents& start() {
        CoreEvents& events = sm.start();
        sm.loop.advance(10'000);  // the start-up spin is over
        return events;
    }
    // A USB drive plugged in or pulled out, and the port telling the program.
    void plug(const std::string& drive) {
        sm.drives.add(drive);
        sm.events().onDriveAdded(drive);
    }
    void pull(const std::string& drive) {
        sm.drives.remove(drive);
        sm.events().onDriveRemoved(drive);
    }
    std::vector<Balloon> Balloons() const {
        std::vector<Balloon> shown;
        for (const auto& call : sm.shell.calls) {
            if ((call.record.uFlags & kNifInfo) && call.record.dwInfoFlags == kNiifInfo) {
                shown.emplace_back(FieldText(call.record.szInfoTitle),
                                   FieldText(call.record.szInfo));
            }
        }
        return shown;
    }
    bool ReadyShown() const {
        for (const auto& call : sm.shell.calls) {
            if (FieldText(call.record.szTip) == "Orvane Ready" ||
                call.record.hIcon == sm.shell.pictureHandle(Picture::unlock())) {
                return true;
            }
        }
        return false;
    }
    bool Padlock() const { return sm.shell.currentIcon == sm.shell.pictureHandle(Picture::lock()); }
    // The right click offers the unlock: the program holds the drives locked.
    bool Locked() const { return sm.events().ContextMenu().items.front().id == MenuItemId::Unlock; }
    // The drives named by the "Eject / Open" submenu's Eject entries of the main menu.
    std::vector<std::string> MenuDrives() const {
        std::vector<std::string> drives;
        const auto submenu = sim::FindMenuItem(sm.events().ContextMenu(), MenuItemId::EjectOpen);
        if (!submenu) return {"<no main menu>"};
        for (const MenuItem& entry : submenu->children) {
            if (entry.caption.rfind("Eject ", 0) != 0) continue;
            const std::string rest = entry.caption.substr(6);
            drives.push_back(rest.substr(0, rest.find(" (")));
        }
        return drives;
    }

    mutable sim::SimMachine sm;
};

class DriveHotplug : public ::testing::Test, public Rig {};

// ---- The unlock that reports what it could not do --------------------------------------

TEST_F(DriveHotplug, UnlockKeepsThePadlockOverADoorThatStayedLocked) {
    using Setup = std::function<void(Rig&)>;
    struct Row {
        const char* name;
        Setup beforeUnlock;  // after the lock, before the unlock
        bool stillLocked;
        std::vector<Balloon> balloons;
    };
    const Row rows[] = {
        {"every drive unlocks", [](Rig&) {}, false, {}},
        {"one drive refuses",
         [](Rig& t) { t.sm.drives.find("/dev/sr1")->refusesUnlock = true; },
         true,
         {{"Orvane", "These CD drives could not be unlocked: /dev/sr1 (Operation not permitted)"}}},
        {"both refuse, each with its reason",
         [](Rig& t) {
             t.sm.drives.find("/dev/sr0")->refusesUnlock = true;
             t.sm.drives.find("/dev/sr1")->unopenable = true;
         },
         true,
         {{"Orvane",
           "These CD drives could not be unlocked: /dev/sr0 (Operation not permitted), "
           "/dev/sr1 (Permission denied)"}}},
        {"pulled between the listing and the request counts as released",
         [](Rig& t) { t.sm.drives.beforeLockRequest = [&t] { t.sm.drives.remove("/dev/sr0"); }; },
         false,
         {}},
        {"pulled before the unlock counts as released",
         [](Rig& t) { t.pull("/dev/sr1"); },
         false,
         {}},
        {"a new drive under a locked drive's name holds none of our locks",
         [](Rig& t) {
             t.pull("/dev/sr1");
             t.sm.drives.add("/dev/sr1").refusesLock = true;  // no event: arrives unseen
         },
         false,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig t;
        t.sm.drives.add("/dev/sr0");
        t.sm.drives.add("/dev/sr1");
        CoreEvents& app = t.start();
        app.onMenuCommand(MenuItemId::LockCD, 0);
        ASSERT_TRUE(t.Locked());
        row.beforeUnlock(t);
        app.onMenuCommand(MenuItemId::Unlock, 0);
        t.sm.loop.advance(10'000);
        EXPECT_EQ(t.Locked(), row.stillLocked);
        EXPECT_EQ(t.Padlock(), row.stillLocked);
        EXPECT_EQ(t.ReadyShown(), !row.stillLocked);
        std::vector<Balloon> balloons;
        for (const Balloon& b : t.Balloons()) {
            if (b.first.rfind("Disc Info:", 0) != 0) balloons.push_back(b);
        }
        EXPECT_EQ(balloons, row.balloons);
        // Still locked, the icon offers the unlock again.
        EXPECT_EQ(app.ContextMenu().items.front().id,
                  row.stillLocked ? MenuItemId::Unlock : MenuItemId::Explore);
    }
}

TEST_F(DriveHotplug, UnlockTriedAgainFreesTheDoorThatStuck) {
    sm.drives.add("/dev/sr0");
    sm.drives.add("/dev/sr1");
    CoreEvents& app = start();
    app.onMenuCommand(MenuItemId::LockCD, 0);
    sm.drives.find("/dev/sr0")->refusesUnlock = true;
    app.onMenuCommand(MenuItemId::Unlock, 0);
    ASSERT_TRUE(Locked());
    sm.drives.find("/dev/sr0")->refusesUnlock = false;
    app.onMenuCommand(MenuItemId::Unlock, 0);
    sm.loop.advance(5000);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_TRUE(ReadyShown());
}

// A lock command that reaches the program while a door is stuck (a menu the desktop still
// showed) cannot make the program forget the door it still holds.
TEST_F(DriveHotplug, ALockOverAStuckDoorKeepsItHeld) {
    sm.drives.add("/dev/sr0");
    sm.drives.add("/dev/sr1");
    CoreEvents& app = start();
    app.onMenuCommand(MenuItemId::LockCD, 0);
    sm.drives.find("/dev/sr0")->unopenable = true;
    app.onMenuCommand(MenuItemId::Unlock, 0);
    ASSERT_TRUE(Locked());
    app.onMenuCommand(MenuItemId::LockCD, 0);  // sr0 cannot be reached: refused
    app.onMenuCommand(MenuItemId::Unlock, 0);
    EXPECT_TRUE(Locked());  // sr0 is still shut: no "Orvane Ready"
    EXPECT_FALSE(ReadyShown());
    sm.drives.find("/dev/sr0")->unopenable = false;
    app.onMenuCommand(MenuItemId::Unlock, 0);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(sm.drives.find("/dev/sr0")->locked);
}

// The exit goes on whatever the unlock says: the program must still end.
TEST_F(DriveHotplug, ExitEndsEvenWhenADoorStaysLocked) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    app.onMenuCommand(MenuItemId::LockCD, 0);
    sm.drives.find("/dev/sr0")->refusesUnlock = true;
    app.onMenuCommand(MenuItemId::Exit, 0);
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
}

// ---- A drive that comes while the drives are locked ------------------------------------

TEST_F(DriveHotplug, ADriveThatComesWhileLockedIsLockedOrNamed) {
    struct Row {
        const char* name;
        bool refuses;
        bool locked;
        std::vector<Balloon> balloons;
    };
    const Row rows[] = {
        {"accepts the lock", false, true, {}},
        {"refuses the lock",
         true,
         false,
         {{"Orvane", "This CD drive is not locked: /dev/sr1 (Operation not permitted)"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig t;
        t.sm.drives.add("/dev/sr0");
        CoreEvents& app = t.start();
        app.onMenuCommand(MenuItemId::LockCD, 0);
        t.sm.drives.add("/dev/sr1").refusesLock = row.refuses;
        app.onDriveAdded("/dev/sr1");
        EXPECT_EQ(t.sm.drives.find("/dev/sr1")->locked, row.locked);
        EXPECT_EQ(t.Balloons(), row.balloons);
        // The other drive is still locked: the padlock stays either way.
        EXPECT_TRUE(t.Locked());
        EXPECT_TRUE(t.Padlock());
        EXPECT_EQ(FieldText(t.sm.shell.calls.back().record.szTip), "CD Drives are now locked");
    }
}

TEST_F(DriveHotplug, ADrivePluggedBackInWhileLockedIsLockedAgain) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    app.onMenuCommand(MenuItemId::LockCD, 0);
    pull("/dev/sr0");
    plug("/dev/sr0");  // a new device: it came back unlocked
    EXPECT_TRUE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_TRUE(Padlock());
    app.onMenuCommand(MenuItemId::Unlock, 0);
    EXPECT_FALSE(sm.drives.find("/dev/sr0")->locked);
}

TEST_F(DriveHotplug, ADriveThatComesWhileUnlockedIsLeftAlone) {
    sm.drives.add("/dev/sr0");
    start();
    plug("/dev/sr1");
    EXPECT_TRUE(sm.drives.lockRequests.empty());
    EXPECT_TRUE(Balloons().empty());
}

TEST_F(DriveHotplug, ADriveThatComesDuringTheExitIsLeftAlone) {
    sm.drives.add("/dev/sr0");
    CoreEvents& app = start();
    app.onMenuCommand(MenuItemId::LockCD, 0);
    sm.loop.post(100, [&] { plug("/dev/sr2"); });
    app.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.drives.find("/dev/sr2")->locked);
}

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
