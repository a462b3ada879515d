// The auto-close countdown on the simulated machine: an eject arms it by the stored option,
// and it closes the tray after 0 (never), negative or N seconds, unless a disc turned up;
// a tray that waits for its unmount starts it only once open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/core/watch_fixture.h"

namespace orv::test {
namespace {

// ---- Arming and the countdown --------------------------------------------------------------

TEST(AutoClose, Countdown) {
    struct Row {
        const char* name;
        std::string autoDelay;
        std::int32_t before;  // seconds an earlier eject set, at the same moment; 0: none
        bool disc;            // DiscPresent and a disc in the drive
        std::optional<std::string> timerCheckAfterArming;  // nullopt: left at "01"
        int closesAtTick;                                  // 0: not within 10 ticks
        bool countdownOnAfter;
        std::int32_t wantSec2CloseTray;
    };
    const Row rows[] = {
        {"0 never closes and goes on counting", "0", 0, false, std::nullopt, 0, true, 0},
        {"N without a disc closes at tick N", "3", 0, false, std::nullopt, 3, false, 3},
        {"N with a disc stops at once without closing", "3", 0, true, std::nullopt, 0, false, 3},
        {"1 s with a disc stops without closing", "1", 0, true, std::nullopt, 0, false, 1},
        {"negative closes at the first tick", "-1", 0, false, std::nullopt, 1, false, -1},
        {"negative closes at the first tick even with a disc", "-5", 0, true, std::nullopt, 1,
         false, -5},
        {"not a number keeps the previous seconds", "abc", 2, false, std::nullopt, 2, false, 2},
        {"empty keeps the previous seconds", "", 4, false, std::nullopt, 4, false, 4},
        {"not a number with nothing set before never closes", "5s", 0, false, std::nullopt, 0, true,
         0},
        {"option emptied after arming: counts on", "3", 0, false, "", 3, false, 3},
        {"option off after arming: stops after one tick", "3", 0, false, "00", 0, false, 3},
        {"option off after arming, 1 s: that tick still closes", "1", 0, false, "00", 1, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.disc ? std::optional<std::string>("DATA") : std::nullopt,
                       {{"TimerCheck", "01"}});
        if (row.disc) {
            f.watchTick();  // the watch has found the disc
            ASSERT_TRUE(f.sm.state().DiscPresent);
        }
        if (row.before != 0) {
            f.sm.store.set("Settings", "AutoDelay", std::to_string(row.before));
            f.sm.choose(MenuItemId::EjectPrim);
        }
        f.sm.store.set("Settings", "AutoDelay", row.autoDelay);

        f.sm.choose(MenuItemId::EjectPrim);
        EXPECT_EQ(f.sm.state().Sec2CloseTray, row.wantSec2CloseTray);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer3));
        if (row.timerCheckAfterArming) {
            f.sm.store.set("Settings", "TimerCheck", *row.timerCheckAfterArming);
        }

        int closedAt = 0;
        for (int tick = 1; tick <= 10 && closedAt == 0; ++tick) {
            f.sm.loop.advance(1000);
            if (TrayCloses(f.sm.drives) > 0) closedAt = tick;
        }
        EXPECT_EQ(closedAt, row.closesAtTick);
        if (closedAt != 0) {
            EXPECT_EQ(f.sm.drives.doorCommands.back().drive, kDrive);
            EXPECT_EQ(f.sm.state().iCountSecs, 0);
        }
        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer3), row.countdownOnAfter);
        EXPECT_LE(TrayCloses(f.sm.drives), 1) << "closed once at most";
    }
}

TEST(AutoClose, ZeroKeepsCountingUntilArmedAgain) {
    WatchFixture f(std::nullopt, {{"TimerCheck", "01"}, {"AutoDelay", "0"}});
    f.sm.choose(MenuItemId::EjectPrim);
    f.sm.loop.advance(12000);
    EXPECT_EQ(f.sm.state().iCountSecs, 12);
    f.sm.choose(MenuItemId::EjectPrim);
    EXPECT_EQ(f.sm.state().iCountSecs, 0);
    EXPECT_EQ(TrayCloses(f.sm.drives), 0);
}

TEST(AutoClose, ArmingDependsOnTheStoredOption) {
    struct Row {
        const char* name;
        std::optional<std::string> timerCheck;  // nullopt: the read fails
        bool wantArmed;
    };
    const Row rows[] = {
        {"01 arms", "01", true},
        {"00 does not arm", "00", false},
        {"empty does not arm", "", false},
        {"unreadable arms", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A disc in the drive, found twice: the watch rests.
        WatchFixture f("DATA");
        f.watchTick();
        f.watchTick();
        ASSERT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer2));
        f.sm.store.set("Settings", "AutoDelay", "7");
        if (row.timerCheck) {
            f.sm.store.set("Settings", "TimerCheck", *row.timerCheck);
        } else {
            f.sm.store.failingReads.insert("TimerCheck");
        }

        f.sm.choose(MenuItemId::EjectPrim);

        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer3), row.wantArmed);
        EXPECT_EQ(f.sm.state().Sec2CloseTray, row.wantArmed ? 7 : 0);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer2)) << "the watch is always switched on";
    }
}

TEST(AutoClose, ADiscFoundByTheWatchStopsTheCountdown) {
    WatchFixture f(std::nullopt, {{"TimerCheck", "01"}, {"AutoDelay", "10"}});
    f.sm.choose(MenuItemId::EjectPrim);  // the watch is already on: its tick is 7.5 s away
    f.insert("DATA");
    f.sm.loop.advance(15000);
    EXPECT_TRUE(f.sm.state().DiscPresent);
    EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
    EXPECT_EQ(TrayCloses(f.sm.drives), 0);
}

// A mounted disc is unmounted before its tray opens, perhaps behind a password prompt that
// takes longer than the countdown. The countdown and the watch start when the tray has
// opened, so the close always comes after the open; a tray that never opened starts
// nothing. The eject comes before the watch's first look, so the countdown is not stopped
// by a disc it saw.
TEST(AutoClose, AnEjectThatWaitsForItsUnmountStartsTheCountdownWhenTheTrayOpens) {
    struct Row {
        const char* name;
        bool unmounted;  // false: the unmount is refused, and the tray stays shut
    };
    for (const Row& row : {Row{"unmounted, the tray opens", true}, Row{"unmount refused", false}}) {
        SCOPED_TRACE(row.name);
        WatchFixture f("DATA");
        f.sm.drives.setNaming(DriveNaming::DevicePaths);
        f.sm.store.set("Settings", "TimerCheck", "01");
        f.sm.store.set("Settings", "AutoDelay", "3");
        f.sm.drives.find(kDrive)->mounted = true;

        f.sm.choose(MenuItemId::EjectPrim);
        ASSERT_EQ(f.sm.drives.pendingOpens, std::vector<std::string>{kDrive});
        f.sm.loop.advance(5 * 1000);  // the password prompt
        EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
        EXPECT_EQ(TrayCloses(f.sm.drives), 0) << "a close came before the tray opened";

        if (!row.unmounted) {
            f.sm.events().onDriveWorkFailed(DriveWork::OpenTray, kDrive, "Not authorized");
            f.sm.loop.advance(10 * 1000);
            EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
            EXPECT_EQ(TrayCloses(f.sm.drives), 0);
            continue;
        }
        ASSERT_TRUE(f.sm.drives.finishUnmount(kDrive));
        f.sm.events().onTrayOpened(kDrive);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer3));
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer2));
        f.sm.loop.advance(3 * 1000 - 1);
        EXPECT_EQ(TrayCloses(f.sm.drives), 0) << "the countdown started before the tray opened";
        f.sm.loop.advance(1);
        ASSERT_EQ(TrayCloses(f.sm.drives), 1);
        EXPECT_TRUE(f.sm.drives.doorCommands.back().drive == kDrive &&
                    f.sm.drives.doorCommands[f.sm.drives.doorCommands.size() - 2].open)
            << "the close follows the open";
        EXPECT_FALSE(f.sm.drives.find(kDrive)->trayOpen);
    }
}

}  // namespace
}  // namespace orv::test
