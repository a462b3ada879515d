// The unlock's two waits on the simulated machine: what the icon, the timers and the
// balloon show during and after them, a lock or an exit chosen inside them, the waits
// across the tick counter's wrap, and waits that sleep in the loop instead of spinning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

constexpr std::uint32_t kLockIcon = 0x2001, kUnlockIcon = 0x2002;  // SimShell's handles

// Drive D: with a disc, the program started and its start-up spin over, then a right click
// (a spin run starts, the watch is on) and "Lock CD Drives" from the menu it opened: ready
// for "Unlock CD Drives".
struct Locked {
    sim::SimMachine sm;

    explicit Locked(std::uint64_t clockAtStart = 0, bool spinning = true) {
        sm.loop.setNow(clockAtStart);  // the machine has been up that long
        sm.drives.disc("D:\\", "MYDISC");
        sm.start();
        sm.settle();
        if (spinning) sm.rightClick();
        sm.choose(MenuItemId::LockCD);
    }
    // Chooses "Unlock CD Drives"; returns how long the command took.
    std::uint64_t unlock() {
        const std::uint64_t t0 = sm.loop.now();
        sm.choose(MenuItemId::Unlock);
        return sm.loop.now() - t0;
    }
    // The balloons' titles from call `from` on.
    std::vector<std::string> balloonTitles(std::size_t from) const {
        std::vector<std::string> titles;
        for (std::size_t k = from; k < sm.shell.calls.size(); ++k) {
            const auto& record = sm.shell.calls[k].record;
            if ((record.uFlags & kNifInfo) != 0 && !FieldText(record.szInfo).empty())
                titles.push_back(FieldText(record.szInfoTitle));
        }
        return titles;
    }
    bool readyShown() const {
        for (const auto& call : sm.shell.calls) {
            if (FieldText(call.record.szTip) == "Orvane Ready" && call.record.hIcon == kUnlockIcon)
                return true;
        }
        return false;
    }
};

TEST(UnlockWaits, Timeline) {
    Locked t;
    ASSERT_TRUE(t.sm.loop.timerEnabled(TimerId::Timer2));
    ASSERT_TRUE(t.sm.loop.timerEnabled(TimerId::Timer4));
    const std::size_t requests = t.sm.drives.lockRequests.size();
    const std::size_t calls = t.sm.shell.calls.size();

    struct Seen {
        std::size_t unlockRequests;
        bool timer2, timer4;
        std::uint32_t icon;
        std::size_t balloons;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        seen.push_back({t.sm.drives.lockRequests.size() - requests,
                        t.sm.loop.timerEnabled(TimerId::Timer2),
                        t.sm.loop.timerEnabled(TimerId::Timer4), t.sm.shell.currentIcon,
                        t.balloonTitles(calls).size()});
    };
    for (std::uint64_t at : {10, 1990, 2010, 3990}) t.sm.loop.post(at, look);

    const std::uint64_t took = t.unlock();

    // Returns once both waits, each a little over 2000 ms, have passed.
    EXPECT_EQ(took, 4002u);
    ASSERT_EQ(seen.size(), 4u);
    // During the first wait: unlocked, watch off, the old picture still up.
    EXPECT_EQ(seen[0].unlockRequests, 1u);
    EXPECT_FALSE(seen[0].timer2);
    EXPECT_TRUE(seen[0].timer4);
    EXPECT_NE(seen[1].icon, kUnlockIcon);
    // During the second wait: the unlocked picture, the animation tick off.
    EXPECT_EQ(seen[2].icon, kUnlockIcon);
    EXPECT_FALSE(seen[2].timer4);
    EXPECT_EQ(seen[3].balloons, 0u);
    // At the end the animation runs again and the disc information is shown.
    EXPECT_TRUE(t.sm.loop.timerEnabled(TimerId::Timer4));
    const std::vector<std::string> balloons = t.balloonTitles(calls);
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].rfind("Disc Info:", 0), 0u);
    EXPECT_TRUE(t.readyShown());
    EXPECT_EQ(t.sm.shell.lockStates, (std::vector<bool>{true, false}));
}

// The user right-clicks during a wait (the drives are unlocked by then, so the main menu
// opens) and locks them again.
TEST(UnlockWaits, LockDuringAWaitOfTheUnlockStands) {
    struct Row {
        const char* name;
        std::uint64_t lockAt;
        std::uint64_t took;  // the unlock ends with the wait the lock came in
        bool discBalloon;    // the disc information still closes the command
    };
    const Row rows[] = {
        {"during the first wait", 1000, 2001, false},
        {"during the second wait", 3000, 4002, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Locked t;
        const std::size_t calls = t.sm.shell.calls.size();
        t.sm.loop.post(row.lockAt, [&] {
            t.sm.rightClick();
            t.sm.choose(MenuItemId::LockCD);
        });
        EXPECT_EQ(t.unlock(), row.took);
        EXPECT_TRUE(t.sm.state().DrivesLocked);
        EXPECT_TRUE(t.sm.drives.find("D:\\")->locked);
        // The padlock stands at the end: no "Orvane Ready" picture over it.
        const auto& last = t.sm.shell.calls.back().record;
        EXPECT_EQ(FieldText(last.szTip), "CD Drives are now locked");
        EXPECT_EQ(last.hIcon, kLockIcon);
        EXPECT_EQ(t.sm.shell.currentIcon, kLockIcon);
        const std::vector<std::string> balloons = t.balloonTitles(calls);
        if (row.discBalloon) {
            ASSERT_EQ(balloons.size(), 1u);
            EXPECT_EQ(balloons[0].rfind("Disc Info:", 0), 0u) << balloons[0];
        } else {
            EXPECT_TRUE(balloons.empty());
        }
    }
}

TEST(UnlockWaits, ExitDuringTheWaitEndsTheProgramThere) {
    Locked t;
    t.sm.loop.post(500, [&] { t.sm.choose(MenuItemId::Exit); });
    t.unlock();
    EXPECT_TRUE(t.sm.loop.ended());
    EXPECT_FALSE(t.sm.shell.iconPresent);
    EXPECT_EQ(t.sm.shell.calls.back().message, TrayMessage::Delete);
}

// Each wait lasts 2001 ms on the tick counter, which wraps at 2^32 (after 49.7 days up).
TEST(UnlockWaits, WaitsHoldAcrossTheTickCounterWrap) {
    struct Row {
        const char* name;
        std::uint64_t unlockAt;  // the clock as "Unlock CD Drives" is chosen
    };
    const Row rows[] = {
        {"an ordinary clock", 5000},
        {"the counter wraps during the first wait", (1ull << 32) - 100},
        {"the counter wraps during the second wait", (1ull << 32) - 3000},
        {"the counter wraps at once", (1ull << 32) - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Locked t(row.unlockAt - sim::SimMachine::kStartupSpinMs);
        ASSERT_EQ(t.sm.loop.now(), row.unlockAt);
        std::vector<std::uint32_t> icons;
        for (std::uint64_t at : {1990, 2010}) {
            t.sm.loop.post(at, [&] { icons.push_back(t.sm.shell.currentIcon); });
        }
        // Should a wait run long, the exit a minute later ends it, and the test fails.
        t.sm.loop.post(60'000, [&] { t.sm.choose(MenuItemId::Exit); });
        EXPECT_EQ(t.unlock(), 4002u);
        EXPECT_FALSE(t.sm.loop.ended());
        ASSERT_EQ(icons.size(), 2u);
        EXPECT_NE(icons[0], kUnlockIcon) << "the first wait ended early";
        EXPECT_EQ(icons[1], kUnlockIcon);
        EXPECT_TRUE(t.sm.loop.timerEnabled(TimerId::Timer4)) << "the command ran to its end";
    }
}

TEST(UnlockWaits, WaitsSleepInTheLoopInsteadOfSpinning) {
    Locked quiet(0, /*spinning=*/false);  // no timer runs during the waits
    int before = quiet.sm.loop.pumpCalls();
    quiet.unlock();
    EXPECT_LE(quiet.sm.loop.pumpCalls() - before, 2 * 3);

    // Events during the waits wake them up, a few more passes and no more.
    Locked woken(0, /*spinning=*/false);
    for (std::uint64_t at : {400, 800, 1200, 1600, 2400, 2800, 3200, 3600}) {
        woken.sm.loop.post(at, [] {});
    }
    before = woken.sm.loop.pumpCalls();
    woken.unlock();
    EXPECT_LE(woken.sm.loop.pumpCalls() - before, 8 + 2 * 3);
}

}  // namespace
}  // namespace orv
