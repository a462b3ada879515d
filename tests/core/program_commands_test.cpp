// Commands from other processes: what a running copy does with each (the same as its menu
// item, or a refusal the sender is told), and the tray commands of a start with no running
// copy. How the commands are read and carried is in command_message_test.cpp.
#include "core/app/program_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command_alone.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

// ---- A running copy ----------------------------------------------------------------------------

// Two machines set up alike: the menu item runs on one, the command on the other.
struct Twin {
    // Sets up one empty CD drive and one with a disc labelled MUSIC, named by letter or by device
    // path, then starts the program.
    explicit Twin(DriveNaming naming = DriveNaming::Letters) {
        sm.drives.setNaming(naming);
        if (naming == DriveNaming::Letters) {
            sm.drives.add("D:\\");
            sm.drives.disc("E:\\", "MUSIC");
        } else {
            sm.drives.add("/dev/sr0");
            sm.drives.disc("/dev/sr1", "MUSIC");
        }
        sm.start();
        sm.loop.advance(3000);  // the start-up spin is over
        // Clearing the shell calls made during the start leaves only those of the menu item or
        // command under test.
        sm.shell.calls.clear();
    }
    // Collects each answer given through the reply callback, so a missing or doubled answer shows
    // as a wrong count, not only a wrong value.
    std::vector<CommandOutcome> send(const ProgramCommand& command) {
        std::vector<CommandOutcome> answers;
        sm.events().onCommand(command, [&](CommandOutcome o) { answers.push_back(o); });
        return answers;
    }
    void choose(MenuItemId item, int index = 0) { sm.events().onMenuCommand(item, index); }
    sim::SimMachine sm;
};

// The text of every door command sent, in order, so two machines' tray moves can be compared.
std::vector<std::string> DoorStrings(const sim::SimDrives& drives) {
    std::vector<std::string> strings;
    for (const DoorCommand& c : drives.doorCommands) strings.push_back(c.doorCommand);
    return strings;
}

// For each row, a menu choice on one twin and a command on the other must leave the same door
// commands, shell calls, padlock changes, dialogs, loop end and timer states.
TEST(RunningCopy, EachCommandDoesWhatItsMenuItemDoes) {
    struct Row {
        const char* name;
        DriveNaming naming;
        ProgramCommand command;
        MenuItemId item;
        int index;  // for a per-drive entry
    };
    // Per-drive entries: 1 Eject, 2 Close of the first drive, 4 Eject, 5 Close of the second.
    const Row rows[] = {
        {"eject primary", DriveNaming::Letters, {CommandName::Eject, ""}, MenuItemId::EjectPrim, 0},
        {"close primary", DriveNaming::Letters, {CommandName::Close, ""}, MenuItemId::ClosePrim, 0},
        {"eject by root",
         DriveNaming::Letters,
         {CommandName::Eject, "E:\\"},
         MenuItemId::DriveEntry,
         4},
        {"eject by lower-case letter and colon",
         DriveNaming::Letters,
         {CommandName::Eject, "e:"},
         MenuItemId::DriveEntry,
         4},
        {"close by root",
         DriveNaming::Letters,
         {CommandName::Close, "D:\\"},
         MenuItemId::DriveEntry,
         2},
        {"eject by device path",
         DriveNaming::DevicePaths,
         {CommandName::Eject, "/dev/sr1"},
         MenuItemId::DriveEntry,
         4},
        {"eject by kernel name",
         DriveNaming::DevicePaths,
         {CommandName::Eject, "sr1"},
         MenuItemId::DriveEntry,
         4},
        {"close by the menu's label",
         DriveNaming::DevicePaths,
         {CommandName::Close, "MUSIC"},
         MenuItemId::DriveEntry,
         5},
        {"lock", DriveNaming::Letters, {CommandName::Lock, ""}, MenuItemId::LockCD, 0},
        {"disc information",
         DriveNaming::Letters,
         {CommandName::Info, ""},
         MenuItemId::DiscInfo,
         0},
        {"properties",
         DriveNaming::Letters,
         {CommandName::Properties, ""},
         MenuItemId::Properties,
         0},
        {"exit", DriveNaming::Letters, {CommandName::Exit, ""}, MenuItemId::Exit, 0},
    };
    // Two fresh twins per row, so nothing a previous row did is compared.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Twin byMenu(row.naming), byCommand(row.naming);
        byMenu.choose(row.item, row.index);
        // The command is answered once, with Done.
        EXPECT_EQ(byCommand.send(row.command), std::vector{CommandOutcome::Done});
        EXPECT_EQ(DoorStrings(byCommand.sm.drives), DoorStrings(byMenu.sm.drives));
        EXPECT_EQ(byCommand.sm.shell.calls.size(), byMenu.sm.shell.calls.size());
        // Walks only as far as both lists reach, so a count mismatch, already reported above, does
        // not index past the shorter one.
        for (std::size_t k = 0;
             k < byMenu.sm.shell.calls.size() && k < byCommand.sm.shell.calls.size(); ++k) {
            EXPECT_EQ(byCommand.sm.shell.calls[k].record, byMenu.sm.shell.calls[k].record);
        }
        EXPECT_EQ(byCommand.sm.shell.lockStates, byMenu.sm.shell.lockStates);
        EXPECT_EQ(byCommand.sm.dialogs.created, byMenu.sm.dialogs.created);
        EXPECT_EQ(byCommand.sm.loop.ended(), byMenu.sm.loop.ended());
        for (TimerId id : {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4}) {
            EXPECT_EQ(byCommand.sm.loop.timerEnabled(id), byMenu.sm.loop.timerEnabled(id));
        }
    }
    // The eject rows did move a tray: the comparison above is not between two idle machines.
    Twin twin;
    // An eject by root on a fresh twin does open E:'s tray.
    twin.send({CommandName::Eject, "E:\\"});
    EXPECT_TRUE(twin.sm.drives.find("E:\\")->trayOpen);
}

// A refused command must leave shell calls, door commands, padlock changes and lock requests as
// the setup left them, and create no dialog.
TEST(RunningCopy, RefusalsChangeNothing) {
    struct Row {
        const char* name;
        std::function<void(Twin&)> setup;
        ProgramCommand command;
        CommandOutcome outcome;
    };
    // Locking through the menu first is what turns the later commands into DrivesLocked refusals.
    const auto lock = [](Twin& t) { t.choose(MenuItemId::LockCD); };
    // A drive added with type 3 is no CD drive, so naming it is refused as an unknown drive, the
    // same as a letter with no drive at all. While locked, even Info and Properties are refused.
    const Row rows[] = {
        {"unknown drive", [](Twin&) {}, {CommandName::Eject, "Q:\\"}, CommandOutcome::UnknownDrive},
        {"a hard disk is no CD drive",
         [](Twin& t) { t.sm.drives.add("C:\\", 3); },
         {CommandName::Eject, "C:\\"},
         CommandOutcome::UnknownDrive},
        {"eject while locked", lock, {CommandName::Eject, ""}, CommandOutcome::DrivesLocked},
        {"close a named drive while locked",
         lock,
         {CommandName::Close, "D:\\"},
         CommandOutcome::DrivesLocked},
        {"disc information while locked",
         lock,
         {CommandName::Info, ""},
         CommandOutcome::DrivesLocked},
        {"properties while locked",
         lock,
         {CommandName::Properties, ""},
         CommandOutcome::DrivesLocked},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Twin twin;
        row.setup(twin);
        // Counts are taken after setup, so only the command's own effects are checked, not the
        // menu lock's.
        const auto calls = twin.sm.shell.calls.size();
        const auto doors = twin.sm.drives.doorCommands.size();
        const auto lockStates = twin.sm.shell.lockStates;
        const auto lockRequests = twin.sm.drives.lockRequests.size();
        EXPECT_EQ(twin.send(row.command), std::vector{row.outcome});
        EXPECT_EQ(twin.sm.shell.calls.size(), calls);
        EXPECT_EQ(twin.sm.drives.doorCommands.size(), doors);
        EXPECT_EQ(twin.sm.shell.lockStates, lockStates);
        EXPECT_EQ(twin.sm.drives.lockRequests.size(), lockRequests);
        EXPECT_EQ(twin.sm.dialogs.created, 0);
    }
}

// With only a type 3 drive there is no CD drive: Eject answers NoDrive and Lock answers
// LockFailed, sending nothing and leaving the padlock off.
TEST(RunningCopy, NoDriveAtAllAndALockThatTookNothingAreRefused) {
    sim::SimMachine sm;
    sm.drives.add("C:\\", 3);
    // start hands back the events a running copy receives; commands go to it directly, with no
    // start-up spin run first.
    CoreEvents& core = sm.start();
    std::vector<CommandOutcome> answers;
    const auto send = [&](ProgramCommand c) {
        core.onCommand(c, [&](CommandOutcome o) { answers.push_back(o); });
    };
    send({CommandName::Eject, ""});
    send({CommandName::Lock, ""});
    EXPECT_EQ(answers, (std::vector{CommandOutcome::NoDrive, CommandOutcome::LockFailed}));
    EXPECT_TRUE(sm.drives.doorCommands.empty());
    EXPECT_TRUE(sm.shell.lockStates.empty()) << "a lock that took nothing shows no padlock";
    EXPECT_NE(sm.shell.currentIcon, sm.shell.pictureHandle(Picture::lock()));
}

// A second Lock while already locked answers Done but tells the shell nothing, so the list holds
// one entry per actual change: Lock, Unlock, then the menu's lock give true, false, true.
TEST(RunningCopy, LockAndUnlockAreToldToTheShellOnceEach) {
    Twin twin;
    EXPECT_EQ(twin.send({CommandName::Lock, ""}), std::vector{CommandOutcome::Done});
    EXPECT_EQ(twin.send({CommandName::Lock, ""}), std::vector{CommandOutcome::Done});
    EXPECT_TRUE(twin.sm.drives.find("D:\\")->locked);
    EXPECT_EQ(twin.send({CommandName::Unlock, ""}), std::vector{CommandOutcome::Done});
    // The menu's path is told too.
    twin.choose(MenuItemId::LockCD);
    EXPECT_EQ(twin.sm.shell.lockStates, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(twin.sm.shell.lockStates.empty());
}

// Unlock and Exit answer Done once, at the tick they arrived, and only then run waits of at least
// 2000 ticks. Afterwards D: and the state's DrivesLocked are both unlocked, and only Exit ends the
// loop.
TEST(RunningCopy, UnlockAndExitAnswerBeforeTheirWaits) {
    for (CommandName name : {CommandName::Unlock, CommandName::Exit}) {
        SCOPED_TRACE(RowOf(name).word);
        Twin twin;
        twin.choose(MenuItemId::LockCD);
        std::optional<std::uint32_t> answeredAt;
        const std::uint32_t before = twin.sm.loop.tickCount();
        // The waits run inside this call, since the tick count has moved on by the time it
        // returns.
        twin.sm.events().onCommand({name, ""}, [&](CommandOutcome o) {
            EXPECT_EQ(o, CommandOutcome::Done);
            EXPECT_FALSE(answeredAt.has_value()) << "answered twice";
            answeredAt = twin.sm.loop.tickCount();
        });
        ASSERT_TRUE(answeredAt.has_value());
        EXPECT_EQ(*answeredAt, before);
        EXPECT_GE(twin.sm.loop.tickCount() - before, 2000u);  // the waits did run
        EXPECT_FALSE(twin.sm.drives.find("D:\\")->locked);
        EXPECT_FALSE(twin.sm.state().DrivesLocked);
        EXPECT_EQ(twin.sm.loop.ended(), name == CommandName::Exit);
    }
}

// A command arriving while Unlock's waits run is refused as Busy, one during Exit's as
// ShuttingDown; neither moves a door.
TEST(RunningCopy, CommandsDuringAnotherCommandsWaitsOrTheExitAreRefused) {
    struct Row {
        const char* name;
        ProgramCommand first;
        CommandOutcome nested;
    };
    const Row rows[] = {
        {"during the unlock's waits", {CommandName::Unlock, ""}, CommandOutcome::Busy},
        {"during the exit's waits", {CommandName::Exit, ""}, CommandOutcome::ShuttingDown},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Twin twin;
        twin.choose(MenuItemId::LockCD);
        std::vector<CommandOutcome> nested;
        // Posted 500 ticks ahead, the nested eject lands inside the first command's waits, which
        // last at least 2000 ticks.
        twin.sm.loop.post(500, [&] {
            twin.sm.events().onCommand({CommandName::Eject, "D:\\"},
                                       [&](CommandOutcome o) { nested.push_back(o); });
        });
        twin.send(row.first);
        EXPECT_EQ(nested, std::vector{row.nested});
        EXPECT_TRUE(twin.sm.drives.doorCommands.empty());
    }
    // After the unlock has run its course, the next command is taken.
    Twin twin;
    twin.choose(MenuItemId::LockCD);
    twin.send({CommandName::Unlock, ""});
    EXPECT_EQ(twin.send({CommandName::Eject, "D:\\"}), std::vector{CommandOutcome::Done});
}

// A Lock given with the start waits for the start-up spin: at 200 ticks nothing is locked, and by
// 5200 the drive is locked and neither Timer6 nor Timer7 is still enabled.
TEST(RunningCopy, TheLockGivenWithTheStartShowsThePadlockAfterTheStartUpSpin) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    sm.start(ProgramCommand{CommandName::Lock, ""});  // `orvane --lock`, no copy running
    sm.loop.advance(200);  // inside the start-up spin: nothing locked yet
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
    sm.loop.advance(5000);
    EXPECT_TRUE(sm.drives.find("D:\\")->locked);
    EXPECT_FALSE(sm.loop.timerEnabled(TimerId::Timer6) || sm.loop.timerEnabled(TimerId::Timer7));
    // The spin's last frame came first; the padlock stays on top.
    EXPECT_EQ(sim::SimShell::pictureOf(sm.shell.currentIcon).kind, Picture::Kind::Lock);
    // The shell is told of the lock exactly once.
    EXPECT_EQ(sm.shell.lockStates, std::vector<bool>{true});
}

// ---- No running copy ---------------------------------------------------------------------------

TEST(NoRunningCopy, TrayCommandsMoveTheTrayAsTheMenuWould) {
    struct Row {
        const char* name;
        DriveNaming naming;
        const char* storedPrimary;  // nullptr: none stored
        // Plain text, not a ProgramCommand: GCC 12 under MinGW at -O3 takes the table's
        // std::string members for uninitialized when it tears the array down.
        struct {
            CommandName name;
            const char* drive;
        } command;
        CommandOutcome outcome;
        std::vector<std::string> doors;
    };
    // The stored primary E: wins over the first CD drive D:; with none stored, the first CD drive
    // is used, passing over the type 3 C:. A named drive is sent as its menu entry sends it, the
    // bare "E" rather than "E:\". Device paths and disc labels both resolve to /dev/sr1. Info
    // needs the running program and answers NotRunning.
    const Row rows[] = {
        {"stored primary",
         DriveNaming::Letters,
         "E:\\",
         {CommandName::Eject, ""},
         CommandOutcome::Done,
         {"Set DriveE:\\ Door Open"}},
        {"first CD drive when none is stored",
         DriveNaming::Letters,
         nullptr,
         {CommandName::Close, ""},
         CommandOutcome::Done,
         {"Set DriveD:\\ Door Closed"}},
        {"named drive as its menu entry sends it",
         DriveNaming::Letters,
         nullptr,
         {CommandName::Eject, "e:\\"},
         CommandOutcome::Done,
         {"Set DriveE Door Open"}},
        {"device path",
         DriveNaming::DevicePaths,
         nullptr,
         {CommandName::Eject, "/dev/sr1"},
         CommandOutcome::Done,
         {"Set Drive/dev/sr1 Door Open"}},
        {"disc label",
         DriveNaming::DevicePaths,
         nullptr,
         {CommandName::Eject, "MUSIC"},
         CommandOutcome::Done,
         {"Set Drive/dev/sr1 Door Open"}},
        {"unknown drive",
         DriveNaming::Letters,
         nullptr,
         {CommandName::Eject, "Q:\\"},
         CommandOutcome::UnknownDrive,
         {}},
        {"a command that needs the program",
         DriveNaming::Letters,
         nullptr,
         {CommandName::Info, ""},
         CommandOutcome::NotRunning,
         {}},
    };
    // Every row gets a type 3 C:, an empty first CD drive and a second with disc MUSIC, but no
    // program is started.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine sm;
        sm.drives.setNaming(row.naming);
        sm.drives.add("C:\\", 3);
        sm.drives.add(row.naming == DriveNaming::Letters ? "D:\\" : "/dev/sr0");
        sm.drives.disc(row.naming == DriveNaming::Letters ? "E:\\" : "/dev/sr1", "MUSIC");
        // PrimaryCD under Settings is the stored primary drive the first row relies on.
        if (row.storedPrimary) sm.store.set("Settings", "PrimaryCD", row.storedPrimary);
        // The write count is taken before the call: RunWithoutProgram may read the store but must
        // write nothing.
        const auto writes = sm.store.writes.size();
        EXPECT_EQ(RunWithoutProgram(sm.drives, sm.store, {row.command.name, row.command.drive}),
                  row.outcome);
        EXPECT_EQ(DoorStrings(sm.drives), row.doors);
        EXPECT_EQ(sm.store.writes.size(), writes);  // nothing stored
        // No tray icon appears, as no program runs.
        EXPECT_FALSE(sm.shell.iconPresent);
    }
    // A machine with no drives at all answers NoDrive.
    sim::SimMachine none;
    EXPECT_EQ(RunWithoutProgram(none.drives, none.store, {CommandName::Eject, ""}),
              CommandOutcome::NoDrive);
}

}  // namespace
}  // namespace orv
