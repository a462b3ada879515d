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

// Starts the program with drive E: as the primary drive and the given colour.
App& StartWithDrive(sim::SimMachine& sm, std::int32_t colour = 1) {
    sm.drives.add("E:\\");
    sm.store.set("Settings", "PrimaryCD", "E:\\");
    App& app = sm.startApp();
    app.state.Change_Colour = colour;
    app.state.PRIM_DRIVE = "E:\\";
    return app;
}

// The start-up spin over and the disc watch switched off, so that only the test moves the
// disc and lock state.
App& StartIdle(sim::SimMachine& sm, std::int32_t colour = 1) {
    App& app = StartWithDrive(sm, colour);
    sm.loop.advance(kStartupSpinEndMs);
    app.Timer2.SetEnabled(false);
    return app;
}

struct AnimationFixture : ::testing::Test {
    sim::SimMachine sm;
};

// ---- Start-up spin -------------------------------------------------------------------------

TEST_F(AnimationFixture, StartupSpinShowsFortySixFramesAndEndsOnFrameFour) {
    App& app = StartWithDrive(sm, 2);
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
    EXPECT_EQ(app.state.i, 4);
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
        std::int32_t colour;
    };
    const Row rows[] = {{"colour 4", 4}, {"colour -1", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        App& app = StartWithDrive(local, row.colour);
        const std::size_t before = local.shell.calls.size();
        local.loop.advance(kStartupSpinEndMs);
        EXPECT_TRUE(IconUpdates(local.shell, before).empty());
        EXPECT_EQ(app.state.i, 4);
        EXPECT_TRUE(local.loop.timerEnabled(TimerId::Timer2));
    }
}

// ---- Spin runs -----------------------------------------------------------------------------

TEST(SpinRun, SpinRunLengthAndPaceFollowTheSpeed) {
    struct Row {
        const char* name;
        std::int32_t speed;
        std::uint32_t interval;  // Timer4's interval during and after the run
        std::size_t frames;
    };
    const Row rows[] = {
        {"slow", 0, 65, 100},
        {"medium", 1, 45, 250},
        {"fast", 2, 25, 400},
        {"fastest", 3, 1, 600},
        {"any other: one frame, interval untouched", 4, 50, 1},
        {"negative: one frame, interval untouched", -1, 50, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        App& app = StartIdle(local, 0);
        app.state.DiscPresent = true;
        app.state.Set_Speed = row.speed;
        const std::size_t calls = local.shell.calls.size();
        const std::size_t ticks = local.loop.ticks().size();
        const std::uint64_t runStart = local.loop.now();

        app.StartSpinRun();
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
        EXPECT_EQ(app.state.j, 0);
    }
}

TEST(SpinRun, WhatARunShowsDependsOnDiscLockAndDialog) {
    enum class Expect { DiscFrames, Padlock, Nothing };
    struct Row {
        const char* name;
        bool discPresent;
        bool locked;
        Expect expect;
    };
    const Row rows[] = {
        {"no disc: counts, icon untouched", false, false, Expect::Nothing},
        {"no disc and locked: icon untouched", false, true, Expect::Nothing},
        {"disc and locked: the padlock once, then ticks that change nothing send nothing", true,
         true, Expect::Padlock},
        {"disc, unlocked: disc turns", true, false, Expect::DiscFrames},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        App& app = StartIdle(local, 1);
        app.state.Set_Speed = 0;
        app.state.DiscPresent = row.discPresent;
        app.state.DrivesLocked = row.locked;
        const std::size_t calls = local.shell.calls.size();
        const std::size_t ticks = local.loop.ticks().size();
        const sim::SimShell::Call lastBefore = local.shell.calls.back();

        app.StartSpinRun();
        local.loop.advance(20000);

        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), 100u);
        EXPECT_FALSE(local.loop.timerEnabled(TimerId::Timer4));
        EXPECT_EQ(app.state.j, 0);
        const std::vector<Shown> shown = IconUpdates(local.shell, calls);
        switch (row.expect) {
            case Expect::Nothing:
                EXPECT_EQ(local.shell.calls.size(), calls);
                EXPECT_EQ(local.shell.calls.back().record, lastBefore.record);
                EXPECT_EQ(app.state.i, 4);
                break;
            case Expect::Padlock:
                ASSERT_EQ(shown.size(), 1u);
                for (const Shown& s : shown) {
                    ASSERT_EQ(s.picture.kind, Picture::Kind::Lock);
                    ASSERT_EQ(s.tip, "CD Drives are now locked");
                }
                EXPECT_EQ(app.state.i, 4) << "the padlock does not turn the disc";
                break;
            case Expect::DiscFrames:
                ASSERT_EQ(shown.size(), 100u);
                EXPECT_EQ(shown.back().picture.kind, Picture::Kind::Frame);
                EXPECT_EQ(app.state.i, (4 + 100) % 6);
                break;
        }
    }
}

TEST_F(AnimationFixture, OpenDialogTurnsTheDiscWithoutADiscAndWhileLocked) {
    App& app = StartIdle(sm, 1);
    app.state.Set_Speed = 0;
    app.state.DiscPresent = false;
    app.state.DrivesLocked = true;
    app.PropertiesCommand();
    ASSERT_TRUE(app.OverRideSPOOL()) << "the dialog flags itself as open while loaded";
    const std::size_t calls = sm.shell.calls.size();
    app.StartSpinRun();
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
        bool resetCount;  // what the dialog's colour and speed choices do first
        std::size_t expectedTicks;
    };
    const Row rows[] = {
        {"enable only: the run keeps its length", false, 100},
        {"count set back to 0: a full run from there", true, 30 + 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        App& app = StartIdle(local);
        app.state.Set_Speed = 0;
        app.state.DiscPresent = true;
        const std::size_t ticks = local.loop.ticks().size();

        app.StartSpinRun();
        local.loop.advance(50 + 29 * 65);  // 30 ticks
        ASSERT_EQ(app.state.j, 30);
        if (row.resetCount) app.state.j = 0;
        app.StartSpinRun();
        local.loop.advance(60000);

        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), row.expectedTicks);
        EXPECT_EQ(app.state.j, 0);
    }
}

TEST(SpinRun, ChangingSpeedMidRunTakesEffectAtTheNextTick) {
    struct Row {
        const char* name;
        std::int32_t newSpeed;
        std::size_t expectedTicks;  // 120 ticks already shown at speed Medium
        std::uint32_t wantInterval;
    };
    const Row rows[] = {
        {"to a longer run", 2, 400, 25},
        {"to a shorter run already passed: ends at once", 0, 121, 65},
        {"to an unknown speed: ends at once, pace kept", 9, 121, 45},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine local;
        App& app = StartIdle(local);
        app.state.Set_Speed = 1;
        app.state.DiscPresent = true;
        const std::size_t ticks = local.loop.ticks().size();
        app.StartSpinRun();
        local.loop.advance(50 + 119 * 45);
        ASSERT_EQ(app.state.j, 120);
        app.state.Set_Speed = row.newSpeed;
        local.loop.advance(60000);
        EXPECT_EQ(TickTimes(local.loop, TimerId::Timer4, ticks).size(), row.expectedTicks);
        EXPECT_EQ(local.loop.timerInterval(TimerId::Timer4), row.wantInterval);
        EXPECT_FALSE(local.loop.timerEnabled(TimerId::Timer4));
        EXPECT_EQ(app.state.j, 0);
    }
}

}  // namespace
}  // namespace orv
