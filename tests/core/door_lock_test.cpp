// Tray doors, drive locking and Pause on the simulated machine: the command strings, the
// lock and unlock requests, what the icon shows afterwards, and the waits in virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

constexpr std::uint32_t kLockIcon = 0x2001, kUnlockIcon = 0x2002;  // SimShell's handles

class DriveControl : public ::testing::Test {
protected:
    // The balloon calls so far, as (title, text).
    std::vector<std::pair<std::string, std::string>> Balloons() const {
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& call : sm.shell.calls) {
            if ((call.record.uFlags & kNifInfo) && call.record.dwInfoFlags == kNiifInfo) {
                shown.emplace_back(FieldText(call.record.szInfoTitle),
                                   FieldText(call.record.szInfo));
            }
        }
        return shown;
    }
    std::string LastTip() const {
        for (auto it = sm.shell.calls.rbegin(); it != sm.shell.calls.rend(); ++it) {
            if (it->record.uFlags & kNifTip) return FieldText(it->record.szTip);
        }
        return {};
    }

    sim::SimMachine sm;
    App& app = sm.app();
};

TEST_F(DriveControl, DoorCommandStrings) {
    struct Row {
        const char* name;
        std::string drive;
        bool open;
        std::string openCommand, doorCommand;
    };
    const Row rows[] = {
        {"letter, eject", "D", true, "Open D: Alias DriveD Type CDAudio", "Set DriveD Door Open"},
        {"letter, close", "D", false, "Open D: Alias DriveD Type CDAudio",
         "Set DriveD Door Closed"},
        {"root, eject", "D:\\", true, "Open D:\\: Alias DriveD:\\ Type CDAudio",
         "Set DriveD:\\ Door Open"},
        {"root, close", "D:\\", false, "Open D:\\: Alias DriveD:\\ Type CDAudio",
         "Set DriveD:\\ Door Closed"},
        {"inserted unchanged", " d:\\ ", true, "Open  d:\\ : Alias Drive d:\\  Type CDAudio",
         "Set Drive d:\\  Door Open"},
    };
    sm.drives.add("D:\\");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sm.drives.doorCommands.clear();
        row.open ? app.EjectDrive(row.drive) : app.CloseDrive(row.drive);
        ASSERT_EQ(sm.drives.doorCommands.size(), 1u);
        const DoorCommand& sent = sm.drives.doorCommands[0];
        EXPECT_EQ(sent.drive, row.drive);
        EXPECT_EQ(sent.open, row.open);
        EXPECT_EQ(sent.openCommand, row.openCommand);
        EXPECT_EQ(sent.doorCommand, row.doorCommand);
    }
}

TEST_F(DriveControl, EjectMovesTheTrayAndArmsTheWatchEachTime) {
    sm.drives.add("D:\\");
    app.EjectDrive("D:\\");
    EXPECT_TRUE(sm.drives.find("D:\\")->trayOpen);
    EXPECT_TRUE(app.Timer2.Enabled());
    app.Timer2.SetEnabled(false);
    app.EjectDrive("D:\\");
    EXPECT_EQ(sm.drives.doorCommands.size(), 2u);
    EXPECT_TRUE(app.Timer2.Enabled());
    app.CloseDrive("D");
    EXPECT_FALSE(sm.drives.find("D:\\")->trayOpen);
}

TEST_F(DriveControl, NoDriveMeansNoDoorCommandButTheWatchIsArmed) {
    app.EjectDrive("");
    app.CloseDrive("");
    EXPECT_TRUE(sm.drives.doorCommands.empty());
    EXPECT_TRUE(app.Timer2.Enabled());
}

TEST_F(DriveControl, LockAndUnlockReachEveryCdDriveListedAfresh) {
    sm.drives.add("C:\\", 3);
    sm.drives.add("D:\\");
    sm.drives.add("E:\\");  // not in CdDrives: the app never built its list
    app.LockCommand();
    app.UnlockCommand();
    std::vector<std::tuple<std::string, bool>> requests;
    for (const auto& r : sm.drives.lockRequests) requests.emplace_back(r.devicePath, r.prevent);
    EXPECT_EQ(
        requests,
        (std::vector<std::tuple<std::string, bool>>{
            {"\\\\.\\D:", true}, {"\\\\.\\E:", true}, {"\\\\.\\D:", false}, {"\\\\.\\E:", false}}));
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
    EXPECT_FALSE(app.state.DrivesLocked);
}

TEST_F(DriveControl, LockOnDevicePaths) {
    sm.drives.setNaming(DriveNaming::DevicePaths);
    sm.drives.add("/dev/sr0");
    app.LockCommand();
    ASSERT_EQ(sm.drives.lockRequests.size(), 1u);
    EXPECT_EQ(sm.drives.lockRequests[0].devicePath, "/dev/sr0");
    EXPECT_TRUE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_TRUE(app.state.DrivesLocked);
}

TEST_F(DriveControl, LockShowsThePadlockOnlyWhenADriveIsLocked) {
    using Setup = std::function<void(sim::SimDrives&)>;
    struct Row {
        const char* name;
        Setup setup;
        bool locked;
        std::vector<std::pair<std::string, std::string>> balloons;
    };
    const Row rows[] = {
        {"all accepted",
         [](sim::SimDrives& d) {
             d.add("D:\\");
             d.add("E:\\");
         },
         true,
         {}},
        {"some refused",
         [](sim::SimDrives& d) {
             d.add("D:\\").refusesLock = true;
             d.add("E:\\");
             d.add("F:\\").unopenable = true;
         },
         true,
         {{"Orvane", "These CD drives could not be locked: D:\\, F:\\"}}},
        {"none accepted",
         [](sim::SimDrives& d) {
             d.add("D:\\").refusesLock = true;
             d.add("E:\\").unopenable = true;
         },
         false,
         {{"Orvane", "No CD drive could be locked."}}},
        {"no CD drive",
         [](sim::SimDrives& d) { d.add("C:\\", 3); },
         false,
         {{"Orvane", "No CD drive was found to lock."}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        row.setup(machine.drives);
        App& a = machine.app();
        a.tray.TrayAddIcon("Orvane");
        a.LockCommand();
        EXPECT_EQ(a.state.DrivesLocked, row.locked);
        EXPECT_EQ(machine.shell.currentIcon == kLockIcon, row.locked);
        const auto& last = machine.shell.calls.back().record;
        EXPECT_EQ(FieldText(last.szTip), row.locked ? "CD Drives are now locked" : "Orvane");
        std::vector<std::pair<std::string, std::string>> balloons;
        for (const auto& call : machine.shell.calls) {
            if ((call.record.uFlags & kNifInfo) && call.record.dwInfoFlags == kNiifInfo) {
                balloons.emplace_back(FieldText(call.record.szInfoTitle),
                                      FieldText(call.record.szInfo));
            }
        }
        EXPECT_EQ(balloons, row.balloons);
    }
}

TEST_F(DriveControl, UnlockTimeline) {
    sm.drives.disc("D:\\", "MYDISC");
    app.state.PRIM_DRIVE = "D:\\";
    app.state.DiscPresent = true;
    app.Timer2.SetEnabled(true);
    app.Timer4.SetEnabled(true);
    sm.loop.setNow(10'000);

    struct Seen {
        std::size_t unlockRequests;
        bool timer2, timer4;
        std::uint32_t icon;
        std::size_t balloons;
    };
    std::vector<Seen> seen;
    auto look = [&] {
        seen.push_back({sm.drives.lockRequests.size(), app.Timer2.Enabled(), app.Timer4.Enabled(),
                        sm.shell.currentIcon, Balloons().size()});
    };
    for (std::uint64_t at : {10, 1990, 2010, 3990}) sm.loop.post(at, look);

    app.UnlockCommand();

    // Returns once both waits, each a little over 2000 ms, have passed.
    EXPECT_GT(sm.loop.now() - 10'000, 4000u);
    EXPECT_LE(sm.loop.now() - 10'000, 4004u);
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
    EXPECT_TRUE(app.Timer4.Enabled());
    const auto balloons = Balloons();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].first.rfind("Disc Info:", 0), 0u);
    bool readySeen = false;
    for (const auto& call : sm.shell.calls) {
        readySeen |=
            FieldText(call.record.szTip) == "Orvane Ready" && call.record.hIcon == kUnlockIcon;
    }
    EXPECT_TRUE(readySeen);
}

TEST_F(DriveControl, LockDuringAWaitOfTheUnlockStands) {
    struct Row {
        const char* name;
        std::uint64_t lockAt;
        std::uint64_t endsAt;  // the unlock ends with the wait the lock came in
        bool discBalloon;      // the disc information still closes the command
    };
    const Row rows[] = {
        {"during the first wait", 1000, 2001, false},
        {"during the second wait", 3000, 4002, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.drives.add("D:\\");
        App& subject = machine.app();
        machine.loop.post(row.lockAt, [&] { subject.LockCommand(); });
        subject.UnlockCommand();
        EXPECT_EQ(machine.loop.now(), row.endsAt);
        EXPECT_TRUE(subject.state.DrivesLocked);
        EXPECT_TRUE(machine.drives.find("D:\\")->locked);
        // The padlock stands at the end: no "Orvane Ready" picture over it.
        const auto& last = machine.shell.calls.back().record;
        EXPECT_EQ(FieldText(last.szTip), "CD Drives are now locked");
        EXPECT_EQ(last.hIcon, kLockIcon);
        EXPECT_EQ(machine.shell.currentIcon, kLockIcon);
        std::vector<std::string> balloons;
        for (const auto& call : machine.shell.calls) {
            if ((call.record.uFlags & kNifInfo) != 0 && !FieldText(call.record.szInfo).empty())
                balloons.push_back(FieldText(call.record.szInfoTitle));
        }
        if (row.discBalloon) {
            ASSERT_EQ(balloons.size(), 1u);
            EXPECT_EQ(balloons[0].rfind("Disc Info:", 0), 0u) << balloons[0];
        } else {
            EXPECT_TRUE(balloons.empty());
        }
    }
}

TEST_F(DriveControl, ExitDuringTheWaitEndsTheProgramThere) {
    sm.drives.add("D:\\");
    app.start();
    sm.loop.advance(10'000);  // the start-up spin is over
    sm.loop.post(500, [&] { app.onMenuCommand(MenuItemId::Exit, 0); });
    app.UnlockCommand();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_EQ(sm.shell.calls.back().message, TrayMessage::Delete);
}

TEST_F(DriveControl, PauseWaits) {
    struct Row {
        const char* name;
        std::uint64_t start;
        std::int32_t wait;
        bool lockedAtEntry;
        std::uint64_t elapsed;  // virtual milliseconds until Pause returns
        bool eventRun;          // the event pending at entry was dispatched
    };
    const Row rows[] = {
        {"two seconds", 5000, 2000, false, 2001, true},
        {"zero dispatches what is pending", 5000, 0, false, 1, true},
        {"negative returns after one pass", 5000, -50, false, 0, true},
        {"most negative", 5000, INT32_MIN, false, 0, true},
        {"locked at entry returns at once", 5000, 2000, true, 0, false},
        {"tick counter wraps during the wait", (1ull << 32) - 100, 2000, false, 2001, true},
        {"tick counter wraps at once", (1ull << 32) - 1, 10, false, 11, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        App& a = machine.app();
        machine.loop.setNow(row.start);
        a.state.DrivesLocked = row.lockedAtEntry;
        bool ran = false;
        machine.loop.post(0, [&] { ran = true; });
        a.Pause(row.wait);
        EXPECT_EQ(machine.loop.now() - row.start, row.elapsed);
        EXPECT_EQ(ran, row.eventRun);
    }
}

TEST_F(DriveControl, PauseTestsTheLockAtEntryOnly) {
    sm.loop.post(300, [&] { app.state.DrivesLocked = true; });
    app.Pause(2000);
    EXPECT_EQ(sm.loop.now(), 2001u);
}

TEST_F(DriveControl, PauseWaitsInTheLoopInsteadOfSpinning) {
    app.Pause(2000);
    EXPECT_LE(sm.loop.pumpCalls(), 3);
    // Events during the wait wake it up, a few more passes and no more.
    for (std::uint64_t at : {400, 800, 1200, 1600}) sm.loop.post(at, [] {});
    const int before = sm.loop.pumpCalls();
    app.Pause(2000);
    EXPECT_LE(sm.loop.pumpCalls() - before, 4 + 3);
}

}  // namespace
}  // namespace orv
