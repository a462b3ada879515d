// The spinning icon on the simulated machine: the start-up spin and its hand-over to the
// disc watch, spin runs at each speed, and what a run shows with no disc, locked drives or
// the Properties dialog open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

// Start-up spin: Timer6 shows one frame at 60 ms, then Timer7 45 frames spaced 25..69 ms.
constexpr std::uint64_t kStartupSpinEndMs = 60 + (25 + 69) * 45 / 2;  // 2175

struct Shown {
    Picture picture;
    std::string tip;
};

// Every icon change made through TrayUpdateIcon (flags 7, modify) from call `from` on.
std::vector<Shown> IconUpdates(const sim::SimShell& shell, std::size_t from = 0) {
    std::vector<Shown> out;
    for (std::size_t k = from; k < shell.calls.size(); ++k) {
        const auto& c = shell.calls[k];
        if (c.message != TrayMessage::Modify || c.record.uFlags != kIconFlags) continue;
        out.push_back({sim::SimShell::pictureOf(c.record.hIcon), FieldText(c.record.szTip)});
    }
    return out;
}

std::vector<std::uint64_t> TickTimes(const sim::SimLoop& loop, TimerId id, std::size_t from = 0) {
    std::vector<std::uint64_t> out;
    for (std::size_t k = from; k < loop.ticks().size(); ++k) {
        if (loop.ticks()[k].id == id) out.push_back(loop.ticks()[k].at);
    }
    return out;
}

// What the user's machine holds as the program starts: drive E:, the primary drive, with
// or without a disc, and the stored colour and speed.
struct World {
    const char* colour = "1";
    bool disc = false;
    const char* speed = "75";  // Slow
};

void StartWithDrive(sim::SimMachine& sm, const World& world = {}) {
    sm.drives.add("E:\\");
    if (world.disc) sm.drives.disc("E:\\", "DATA");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    sm.store.set("Settings", "CDColour", world.colour);
    sm.store.set("Settings", "Speed", world.speed);
    sm.start();
}

// The start-up spin over and the disc watch done: it has found the disc twice and rests,
// or, with no disc, goes on looking, which never touches the icon. The disc rests on
// frame 4 of the start-up spin.
constexpr std::uint64_t kIdleMs = 20000;
void StartIdle(sim::SimMachine& sm, const World& world = {}) {
    StartWithDrive(sm, world);
    sm.loop.advance(kIdleMs);
    ASSERT_EQ(sm.state().DiscPresent, world.disc);
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer4));
}

struct AnimationFixture : ::testing::Test {
    sim::SimMachine sm;
};

// ---- Start-up spin -------------------------------------------------------------------------

TEST_F(AnimationFixture, StartupSpinShowsFortySixFramesAndEndsOnFrameFour) {
    StartWithDrive(sm, {.colour = "2"});
    sm.loop.advance(5000);
    const std::vector<Shown> shown = IconUpdates(sm.shell);
    ASSERT_EQ(shown.size(), 46u);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shown[k].picture.kind, Picture::Kind::Frame);
        EXPECT_EQ(shown[k].picture.colour, 2);
        EXPECT_EQ(shown[k].picture.frame, static_cast<int>((k + 1) % 6));
        EXPECT_EQ(shown[k].tip, "Orvane E:\\");
    }
    EXPECT_EQ(sim::SimShell::pictureOf(sm.shell.currentIcon).frame, 4);
    EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer6));
    EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer7));
}

TEST_F(AnimationFixture, StartupSpinSlowsDownAndThenSwitchesTheWatchOn) {
    StartWithDrive(sm);
    sm.loop.advance(kStartupSpinEndMs - 1);
    EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer2));
    sm.loop.advance(1);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2));
    EXPECT_EQ(sm.loop.timerInterval(TimerId::Timer2), 7500u);

    const std::vector<std::uint64_t> t6 = TickTimes(sm.loop, TimerId::Timer6);
    ASSERT_EQ(t6, std::vector<std::uint64_t>{60});
    const std::vector<std::uint64_t> t7 = TickTimes(sm.loop, TimerId::Timer7);
    ASSERT_EQ(t7.size(), 45u);
    std::uint64_t previous = 60;
    for (std::size_t k = 0; k < t7.size(); ++k) {
        EXPECT_EQ(t7[k] - previous, 25 + k) << "gap before Timer7 tick " << k;
        previous = t7[k];
    }

    sm.loop.advance(9675 - kStartupSpinEndMs);
    const std::vector<std::uint64_t> t2 = TickTimes(sm.loop, TimerId::Timer2);
    ASSERT_EQ(t2, std::vector<std::uint64_t>{9675}) << "first watch tick 7.5 s after the spin";
}

TEST(StartupSpin, ColourWithoutPicturesShowsNothingButStillTurns) {
    struct Row {
        const char* name;
        const char* colour;  // as stored
    };
    const Row rows[] = {{"colour 4", "4"}, {"colour -1", "-1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        StartWithDrive(local, {.colour = row.colour});
        const std::size_t before = local.shell.calls.size();
        local.loop.advance(kStartupSpinEndMs);
        EXPECT_TRUE(IconUpdates(local.shell, before).empty());
        EXPECT_EQ(local.state().i, 4) << "the frame index moves on unseen";
        EXPECT_TRUE(local.loop.timerEnabled(TimerId::Timer2));
    }
}

// ---- Spin runs -----------------------------------------------------------------------------
// A right click starts a run (the main menu opening), as does the disc information; the
// Properties dialog's colour and speed choices start a full-length one.

TEST(SpinRun, SpinRunLengthAndPaceFollowTheSpeed) {
    struct Row {
        const char* name;
        const char* speed;       // as stored
        std::uint32_t interval;  // Timer4's interval during and after the run
        std::size_t frames;
    };
    const Row rows[] = {
        {"slow", "75", 65, 100},
        {"medium", "35", 45, 250},
        {"fast", "20", 25, 400},
        {"fastest", "1", 1, 600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        StartIdle(local, {.colour = "0", .disc = true, .speed = row.speed});
        const std::size_t calls = local.shell.calls.size();
        const std::size_t ticks = local.loop.ticks().size();
        const std::uint64_t runStart = local.loop.now();

        local.rightClick();
        local.loop.advance(60000);

        const std::vector<std::uint64_t> t4 = TickTimes(local.loop, TimerId::Timer4, ticks);
        ASSERT_EQ(t4.size(), row.frames);
        EXPECT_EQ(t4[0] - runStart, 50u) << "the first tick comes after the interval held before";
        for (std::size_t k = 1; k < t4.size(); ++k) {
            ASSERT_EQ(t4[k] - t4[k - 1], row.interval) << "tick " << k;
        }
        const std::vector<Shown> shown = IconUpdates(local.shell, calls);
        ASSERT_EQ(shown.size(), row.frames);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            ASSERT_EQ(shown[k].picture.frame, static_cast<int>((4 + k + 1) % 6)) << "frame " << k;
        }
        EXPECT_FALSE(local.loop.timerEnabled(TimerId::Timer4));
        EXPECT_EQ(local.loop.timerInterval(TimerId::Timer4), row.interval);
        EXPECT_EQ(local.state().j, 0);
    }
}

TEST(SpinRun, WhatARunShowsDependsOnDiscAndLock) {
    struct Row {
        const char* name;
        bool disc;
        bool locked;     // "Lock CD Drives" chosen from the menu the right click opened
        bool turnsDisc;  // else the icon stays as it was
    };
    const Row rows[] = {
        {"no disc: counts, icon untouched", false, false, false},
        {"no disc and locked: icon untouched", false, true, false},
        {"disc and locked: the padlock stays, ticks that change nothing send nothing", true, true,
         false},
        {"disc, unlocked: disc turns", true, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        StartIdle(local, {.colour = "1", .disc = row.disc});
        const std::size_t ticks = local.loop.ticks().size();
        local.rightClick();
        if (row.locked) {
            local.choose(MenuItemId::LockCD);
            ASSERT_EQ(sim::SimShell::pictureOf(local.shell.currentIcon).kind, Picture::Kind::Lock);
        }
        const std::size_t calls = local.shell.calls.size();
        const sim::SimShell::Call lastBefore = local.shell.calls.back();
        local.loop.advance(20000);

        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), 100u);
        EXPECT_FALSE(local.loop.timerEnabled(TimerId::Timer4));
        EXPECT_EQ(local.state().j, 0);
        if (!row.turnsDisc) {
            EXPECT_EQ(local.shell.calls.size(), calls);
            EXPECT_EQ(local.shell.calls.back().record, lastBefore.record);
            EXPECT_EQ(local.state().i, 4);
            continue;
        }
        const std::vector<Shown> shown = IconUpdates(local.shell, calls);
        ASSERT_EQ(shown.size(), 100u);
        EXPECT_EQ(shown.back().picture.kind, Picture::Kind::Frame);
        EXPECT_EQ(local.state().i, (4 + 100) % 6);
    }
}

// A disc pushed in while the drives are locked is announced: its balloon shows the colour's
// picture, and the run it starts puts the padlock back, once.
TEST_F(AnimationFixture, ADiscArrivingWhileLockedGetsThePadlockBackAfterItsBalloon) {
    StartIdle(sm, {.colour = "1", .disc = true});
    sm.choose(MenuItemId::EjectPrim);  // the tray opens and the watch looks again
    sm.loop.advance(7500);
    ASSERT_FALSE(sm.state().DiscPresent);
    sm.rightClick();
    sm.choose(MenuItemId::LockCD);
    sm.loop.advance(20000);  // the right click's run is over
    const std::size_t calls = sm.shell.calls.size();

    sm.drives.find("E:\\")->trayOpen = false;  // pushed in, the disc on it
    sm.loop.advance(7500);
    ASSERT_TRUE(sm.state().DiscPresent);
    ASSERT_FALSE(sm.shell.calls.back().record.szInfo.empty()) << "the disc's balloon";
    sm.loop.advance(20000);

    const std::vector<Shown> shown = IconUpdates(sm.shell, calls);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].picture.kind, Picture::Kind::Lock);
    EXPECT_EQ(shown[0].tip, "CD Drives are now locked");
    EXPECT_EQ(sim::SimShell::pictureOf(sm.shell.currentIcon).kind, Picture::Kind::Lock);
}

TEST_F(AnimationFixture, OpenDialogTurnsTheDiscWithoutADiscAndWhileLocked) {
    StartIdle(sm, {.colour = "1", .disc = false});
    sm.choose(MenuItemId::Properties);
    sm.rightClick();  // a run starts
    sm.choose(MenuItemId::LockCD);
    ASSERT_TRUE(sm.state().DrivesLocked);
    const std::size_t calls = sm.shell.calls.size();
    sm.loop.advance(60000);

    const std::vector<Shown> shown = IconUpdates(sm.shell, calls);
    ASSERT_FALSE(shown.empty());
    for (const Shown& s : shown) {
        ASSERT_EQ(s.picture.kind, Picture::Kind::Frame) << "no padlock while the dialog is open";
        ASSERT_LE(s.picture.frame, 5);
    }
}

TEST(SpinRun, StartingARunDuringARunDoesNotLengthenIt) {
    struct Row {
        const char* name;
        void (*startAgain)(sim::SimMachine&);
        std::size_t expectedTicks;
    };
    const Row rows[] = {
        {"a right click: the run keeps its length", [](sim::SimMachine& m) { m.rightClick(); },
         100},
        {"the disc information: the run keeps its length",
         [](sim::SimMachine& m) { m.choose(MenuItemId::DiscInfo); }, 100},
        {"the dialog opening on the stored speed: a full run from there",
         [](sim::SimMachine& m) { m.choose(MenuItemId::Properties); }, 30 + 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        StartIdle(local, {.disc = true});
        const std::size_t ticks = local.loop.ticks().size();

        local.rightClick();
        local.loop.advance(50 + 29 * 65);  // 30 ticks
        ASSERT_EQ(local.state().j, 30);
        row.startAgain(local);
        local.loop.advance(60000);

        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), row.expectedTicks);
        EXPECT_EQ(local.state().j, 0);
    }
}

// A speed picked in the dialog during a run sets the pace from the next tick and runs its
// own full length from there.
TEST(SpinRun, ASpeedPickedMidRunTakesEffectAtTheNextTick) {
    struct Row {
        const char* name;
        int newSpeed;               // its place in the dialog's list
        std::size_t expectedTicks;  // 120 ticks already shown at speed Medium
        std::uint32_t wantInterval;
    };
    const Row rows[] = {
        {"to a longer run", 2, 120 + 400, 25},
        {"to a shorter one", 0, 120 + 100, 65},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        StartIdle(local, {.disc = true, .speed = "35"});
        local.choose(MenuItemId::Properties);  // a full run at Medium
        const std::size_t ticks = local.loop.ticks().size();
        local.loop.advance(50 + 119 * 45);
        ASSERT_EQ(local.state().j, 120);
        local.dialogs.last->pick(DialogCombo::Combo3, row.newSpeed);
        local.loop.advance(60000);
        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), row.expectedTicks);
        EXPECT_EQ(local.loop.timerInterval(TimerId::Timer4), row.wantInterval);
        EXPECT_FALSE(local.loop.timerEnabled(TimerId::Timer4));
        EXPECT_EQ(local.state().j, 0);
    }
}

}  // namespace
}  // namespace orv
