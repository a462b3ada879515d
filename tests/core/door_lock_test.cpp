// Tray doors and drive locking on the simulated machine, reached through the tray menu: the
// command strings, the lock and unlock requests, and what the icon shows afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

constexpr std::uint32_t kLockIcon = 0x2001;  // SimShell's handle

// The balloon calls so far, as (title, text).
std::vector<std::pair<std::string, std::string>> Balloons(const sim::SimShell& shell) {
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& call : shell.calls) {
        if ((call.record.uFlags & kNifInfo) && call.record.dwInfoFlags == kNiifInfo) {
            shown.emplace_back(FieldText(call.record.szInfoTitle), FieldText(call.record.szInfo));
        }
    }
    return shown;
}

// How the tray is moved: the primary drive's entries (the drive as stored), or drive D:'s
// own entries in the "Eject / Open" submenu (the entry's letter).
enum class Via { Primary, DriveEntry };

TEST(DoorCommands, CommandStrings) {
    struct Row {
        const char* name;
        Via via;
        std::string storedPrimary;
        bool open;
        std::string drive, openCommand, doorCommand;
    };
    const Row rows[] = {
        {"letter, eject", Via::DriveEntry, "D:\\", true, "D", "Open D: Alias DriveD Type CDAudio",
         "Set DriveD Door Open"},
        {"letter, close", Via::DriveEntry, "D:\\", false, "D", "Open D: Alias DriveD Type CDAudio",
         "Set DriveD Door Closed"},
        {"root, eject", Via::Primary, "D:\\", true, "D:\\",
         "Open D:\\: Alias DriveD:\\ Type CDAudio", "Set DriveD:\\ Door Open"},
        {"root, close", Via::Primary, "D:\\", false, "D:\\",
         "Open D:\\: Alias DriveD:\\ Type CDAudio", "Set DriveD:\\ Door Closed"},
        {"stored text inserted unchanged", Via::Primary, " d:\\ ", true, " d:\\ ",
         "Open  d:\\ : Alias Drive d:\\  Type CDAudio", "Set Drive d:\\  Door Open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine sm;
        sm.drives.add("D:\\");
        sm.drives.add("E:\\");  // with one drive, a primary drive not listed gives way to it
        sm.store.set("Settings", "OpenExplore", "01");
        sm.store.set("Settings", "PrimaryCD", row.storedPrimary);
        sm.start();
        if (row.via == Via::Primary) {
            sm.choose(row.open ? MenuItemId::EjectPrim : MenuItemId::ClosePrim);
        } else {
            sm.choose(MenuItemId::DriveEntry, row.open ? 1 : 2);  // "Eject D:\ (...)", "Close ..."
        }
        ASSERT_EQ(sm.drives.doorCommands.size(), 1u);
        const DoorCommand& sent = sm.drives.doorCommands[0];
        EXPECT_EQ(sent.drive, row.drive);
        EXPECT_EQ(sent.open, row.open);
        EXPECT_EQ(sent.openCommand, row.openCommand);
        EXPECT_EQ(sent.doorCommand, row.doorCommand);
    }
}

TEST(DoorCommands, EjectMovesTheTrayAndArmsTheWatchEachTime) {
    sim::SimMachine sm;
    sm.drives.disc("D:\\", "DATA");
    sm.start();
    sm.loop.advance(20'000);  // the watch has found the disc twice and rests
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2));
    sm.choose(MenuItemId::EjectPrim);
    EXPECT_TRUE(sm.drives.find("D:\\")->trayOpen);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2));

    sm.choose(MenuItemId::DriveEntry, 2);  // "Close D:\ (...)": by its letter
    EXPECT_FALSE(sm.drives.find("D:\\")->trayOpen);
    sm.loop.advance(20'000);  // found twice again: the watch rests
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2));
    sm.choose(MenuItemId::EjectPrim);
    EXPECT_EQ(sm.drives.doorCommands.size(), 3u);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2));
}

TEST(DoorCommands, NoDriveMeansNoDoorCommandButTheWatchIsArmed) {
    sim::SimMachine sm;
    sm.start();  // the watch starts only when the start-up spin ends
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2));
    sm.choose(MenuItemId::EjectPrim);
    sm.choose(MenuItemId::ClosePrim);
    EXPECT_TRUE(sm.drives.doorCommands.empty());
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2));
}

TEST(DriveLock, LockAndUnlockReachEveryCdDriveListedAfresh) {
    sim::SimMachine sm;
    sm.drives.add("C:\\", 3);
    sm.drives.add("D:\\");
    sm.start();
    sm.settle();
    sm.drives.add("E:\\");  // plugged in unannounced: not in the program's list
    sm.choose(MenuItemId::LockCD);
    sm.choose(MenuItemId::Unlock);
    std::vector<std::tuple<std::string, bool>> requests;
    for (const auto& r : sm.drives.lockRequests) requests.emplace_back(r.devicePath, r.prevent);
    EXPECT_EQ(
        requests,
        (std::vector<std::tuple<std::string, bool>>{
            {"\\\\.\\D:", true}, {"\\\\.\\E:", true}, {"\\\\.\\D:", false}, {"\\\\.\\E:", false}}));
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
    EXPECT_EQ(sm.shell.lockStates, (std::vector<bool>{true, false}));
}

TEST(DriveLock, LockOnDevicePaths) {
    sim::SimMachine sm;
    sm.drives.setNaming(DriveNaming::DevicePaths);
    sm.drives.add("/dev/sr0");
    sm.start();
    sm.choose(MenuItemId::LockCD);
    ASSERT_EQ(sm.drives.lockRequests.size(), 1u);
    EXPECT_EQ(sm.drives.lockRequests[0].devicePath, "/dev/sr0");
    EXPECT_TRUE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_EQ(sm.shell.lockStates, std::vector<bool>{true});
}

TEST(DriveLock, LockShowsThePadlockOnlyWhenADriveIsLocked) {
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
        machine.start();  // chosen at once, while the start-up spin still runs
        machine.choose(MenuItemId::LockCD);
        EXPECT_EQ(machine.shell.lockStates,
                  row.locked ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(machine.shell.currentIcon == kLockIcon, row.locked);
        const auto& last = machine.shell.calls.back().record;
        EXPECT_EQ(FieldText(last.szTip), row.locked ? "CD Drives are now locked" : "Orvane");
        EXPECT_EQ(Balloons(machine.shell), row.balloons);
    }
}

}  // namespace
}  // namespace orv
