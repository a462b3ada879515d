// CD drives that come and go while the program runs (USB drives), on the simulated machine:
// the unlock that cannot free a door, and the drive that comes while the drives are locked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hotplug_rig.h"

namespace orv {
namespace {

using namespace test;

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

}  // namespace
}  // namespace orv
