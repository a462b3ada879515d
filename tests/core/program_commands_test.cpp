// Commands from other processes: how the command line reads them, the message two copies
// exchange, what a running copy does with each (the same as its menu item, or a refusal the
// sender is told), and the tray commands of a start with no running copy.
#include "core/app/program_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command_alone.h"
#include "core/app/command_line.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

// ---- The command line ----------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<ProgramCommand> command;  // nullopt with error empty: a plain start
    const char* errorNeedle;                // non-empty: refused, the message names this
};

void CheckRead(const ReadCase& c, const CommandLineAnswer& answer) {
    SCOPED_TRACE(c.name);
    if (*c.errorNeedle != '\0') {
        EXPECT_FALSE(answer.run);
        EXPECT_EQ(answer.exitCode, 2);
        EXPECT_NE(answer.error.find(c.errorNeedle), std::string::npos) << answer.error;
        EXPECT_EQ(answer.error.find('\n'), answer.error.size() - 1) << answer.error;
        return;
    }
    EXPECT_TRUE(answer.run) << answer.error;
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(answer.command, c.command);
}

TEST(CommandLineCommands, ReadByBothPorts) {
    const ReadCase rows[] = {
        {"eject the primary drive", {"--eject"}, ProgramCommand{CommandName::Eject, ""}, ""},
        {"eject a named drive",
         {"--eject", "D:\\"},
         ProgramCommand{CommandName::Eject, "D:\\"},
         ""},
        {"close a device path",
         {"--close", "/dev/sr1"},
         ProgramCommand{CommandName::Close, "/dev/sr1"},
         ""},
        {"drive after an equals sign",
         {"--eject=/dev/sr0"},
         ProgramCommand{CommandName::Eject, "/dev/sr0"},
         ""},
        {"each command without a drive", {"--lock"}, ProgramCommand{CommandName::Lock, ""}, ""},
        {"unlock", {"--unlock"}, ProgramCommand{CommandName::Unlock, ""}, ""},
        {"info", {"--info"}, ProgramCommand{CommandName::Info, ""}, ""},
        {"properties", {"--properties"}, ProgramCommand{CommandName::Properties, ""}, ""},
        {"exit", {"--exit"}, ProgramCommand{CommandName::Exit, ""}, ""},
        {"two commands", {"--eject", "--close"}, std::nullopt, "one command at a time"},
        {"the same command twice", {"--lock", "--lock"}, std::nullopt, "one command at a time"},
        {"a drive given to the lock", {"--lock=D:\\"}, std::nullopt, "takes no drive"},
    };
    for (const ReadCase& row : rows) {
        CheckRead(row, AnswerCommandLine("orvane", row.arguments, {}));
        CheckRead(row, ReadCommandsOnly("orvane", row.arguments));
    }
}

TEST(CommandLineCommands, StrangersAreRefusedByOnePortAndIgnoredByTheOther) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<ProgramCommand> ignoringCommand;
    } rows[] = {
        {"unknown option", {"/autostart"}, std::nullopt},
        {"stray argument after a drive-less command",
         {"--lock", "D:\\"},
         ProgramCommand{CommandName::Lock, ""}},
        {"unknown option beside a command",
         {"--quiet", "--exit"},
         ProgramCommand{CommandName::Exit, ""}},
        {"help is nothing to a program without a console", {"--help"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CommandLineAnswer ignoring = ReadCommandsOnly("orvane.exe", row.arguments);
        EXPECT_TRUE(ignoring.run);
        EXPECT_EQ(ignoring.command, row.ignoringCommand);
        if (row.arguments[0] != "--help") {
            const CommandLineAnswer strict = AnswerCommandLine("orvane", row.arguments, {});
            EXPECT_FALSE(strict.run);
            EXPECT_EQ(strict.exitCode, 2);
        }
    }
}

TEST(CommandLineCommands, HelpListsEveryCommand) {
    const std::string help = AnswerCommandLine("orvane", {"--help"}, {}).output;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_NE(help.find(std::string("  ") + row.option), std::string::npos) << row.option;
    }
    EXPECT_NE(help.find("--eject [DRIVE]"), std::string::npos) << help;
}

// ---- The message between two copies ---------------------------------------------------------

TEST(CommandMessage, EveryCommandSurvivesTheTrip) {
    for (const CommandRow& row : CommandTable()) {
        const ProgramCommand command{row.name, row.takesDrive ? "/dev/sr0" : ""};
        EXPECT_EQ(DecodeCommand(EncodeCommand(command)), command) << row.word;
        EXPECT_EQ(CommandOfWord(row.word), row.name);
    }
}

TEST(CommandMessage, DamagedMessagesAreNoCommand) {
    const std::string good = EncodeCommand({CommandName::Eject, "D:\\"});
    const struct {
        const char* name;
        std::string message;
    } rows[] = {
        {"empty", ""},
        {"header only", "orvane-command-1"},
        {"another header", "orvane-command-2\nEject\nD:\\"},
        {"unknown word", "orvane-command-1\nFormat\nD:\\"},
        {"word in another case", "orvane-command-1\neject\n"},
        {"no line after the word", "orvane-command-1\nEject"},
        {"NUL inside the drive", std::string("orvane-command-1\nEject\nD:\0x", 27)},
        {"line break inside the drive", "orvane-command-1\nEject\nD:\\\nExit"},
        {"a drive for the exit", "orvane-command-1\nExit\nD:\\"},
        {"huge", good + std::string(kMaxCommandBytes, 'x')},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DecodeCommand(row.message), std::nullopt) << row.name;
    }
    EXPECT_TRUE(DecodeCommand(good).has_value());
}

TEST(CommandMessage, EveryOutcomeHasANameAndARefusalASentence) {
    const ProgramCommand eject{CommandName::Eject, "Z:\\"};
    for (CommandOutcome outcome :
         {CommandOutcome::Done, CommandOutcome::UnknownDrive, CommandOutcome::NoDrive,
          CommandOutcome::DrivesLocked, CommandOutcome::LockFailed, CommandOutcome::ShuttingDown,
          CommandOutcome::Busy, CommandOutcome::NotStarted, CommandOutcome::NotRunning,
          CommandOutcome::Unreachable}) {
        EXPECT_EQ(OutcomeOfName(OutcomeName(outcome)), outcome) << OutcomeName(outcome);
        EXPECT_EQ(OutcomeMessage(outcome, eject).empty(), outcome == CommandOutcome::Done);
    }
    EXPECT_NE(OutcomeMessage(CommandOutcome::UnknownDrive, eject).find("'Z:\\'"),
              std::string::npos);
}

// ---- A running copy ----------------------------------------------------------------------------

// Two machines set up alike: the menu item runs on one, the command on the other.
struct Twin {
    explicit Twin(DriveNaming naming = DriveNaming::Letters) {
        sm.drives.setNaming(naming);
        if (naming == DriveNaming::Letters) {
            sm.drives.add("D:\\");
            sm.drives.disc("E:\\", "MUSIC");
        } else {
            sm.drives.add("/dev/sr0");
            sm.drives.disc("/dev/sr1", "MUSIC");
        }
        sm.startApp();
        sm.loop.advance(3000);  // the start-up spin is over
        sm.shell.calls.clear();
    }
    std::vector<CommandOutcome> send(const ProgramCommand& command) {
        std::vector<CommandOutcome> answers;
        sm.app().onCommand(command, [&](CommandOutcome o) { answers.push_back(o); });
        return answers;
    }
    sim::SimMachine sm;
};

std::vector<std::string> DoorStrings(const sim::SimDrives& drives) {
    std::vector<std::string> strings;
    for (const DoorCommand& c : drives.doorCommands) strings.push_back(c.doorCommand);
    return strings;
}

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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Twin byMenu(row.naming), byCommand(row.naming);
        byMenu.sm.app().onMenuCommand(row.item, row.index);
        EXPECT_EQ(byCommand.send(row.command), std::vector{CommandOutcome::Done});
        EXPECT_EQ(DoorStrings(byCommand.sm.drives), DoorStrings(byMenu.sm.drives));
        EXPECT_EQ(byCommand.sm.shell.calls.size(), byMenu.sm.shell.calls.size());
        for (std::size_t k = 0;
             k < byMenu.sm.shell.calls.size() && k < byCommand.sm.shell.calls.size(); ++k) {
            EXPECT_EQ(byCommand.sm.shell.calls[k].record, byMenu.sm.shell.calls[k].record);
        }
        EXPECT_EQ(byCommand.sm.app().state.DrivesLocked, byMenu.sm.app().state.DrivesLocked);
        EXPECT_EQ(byCommand.sm.dialogs.created, byMenu.sm.dialogs.created);
        EXPECT_EQ(byCommand.sm.loop.ended(), byMenu.sm.loop.ended());
        EXPECT_EQ(byCommand.sm.app().Timer2.Enabled(), byMenu.sm.app().Timer2.Enabled());
        EXPECT_EQ(byCommand.sm.app().Timer4.Enabled(), byMenu.sm.app().Timer4.Enabled());
    }
    // The eject rows did move a tray: the comparison above is not between two idle machines.
    Twin twin;
    twin.send({CommandName::Eject, "E:\\"});
    EXPECT_TRUE(twin.sm.drives.find("E:\\")->trayOpen);
}

TEST(RunningCopy, RefusalsChangeNothing) {
    struct Row {
        const char* name;
        std::function<void(Twin&)> setup;
        ProgramCommand command;
        CommandOutcome outcome;
    };
    const auto lock = [](Twin& t) { t.sm.app().onMenuCommand(MenuItemId::LockCD, 0); };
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
        const auto calls = twin.sm.shell.calls.size();
        const auto doors = twin.sm.drives.doorCommands.size();
        const bool locked = twin.sm.app().state.DrivesLocked;
        EXPECT_EQ(twin.send(row.command), std::vector{row.outcome});
        EXPECT_EQ(twin.sm.shell.calls.size(), calls);
        EXPECT_EQ(twin.sm.drives.doorCommands.size(), doors);
        EXPECT_EQ(twin.sm.app().state.DrivesLocked, locked);
        EXPECT_EQ(twin.sm.dialogs.created, 0);
    }
}

TEST(RunningCopy, NoDriveAtAllAndALockThatTookNothingAreRefused) {
    sim::SimMachine sm;
    sm.drives.add("C:\\", 3);
    sm.startApp();
    std::vector<CommandOutcome> answers;
    const auto send = [&](ProgramCommand c) {
        sm.app().onCommand(c, [&](CommandOutcome o) { answers.push_back(o); });
    };
    send({CommandName::Eject, ""});
    send({CommandName::Lock, ""});
    EXPECT_EQ(answers, (std::vector{CommandOutcome::NoDrive, CommandOutcome::LockFailed}));
    EXPECT_TRUE(sm.drives.doorCommands.empty());
    EXPECT_FALSE(sm.app().state.DrivesLocked);
}

TEST(RunningCopy, LockAndUnlockAreToldToTheShellOnceEach) {
    Twin twin;
    EXPECT_EQ(twin.send({CommandName::Lock, ""}), std::vector{CommandOutcome::Done});
    EXPECT_EQ(twin.send({CommandName::Lock, ""}), std::vector{CommandOutcome::Done});
    EXPECT_TRUE(twin.sm.drives.find("D:\\")->locked);
    EXPECT_EQ(twin.send({CommandName::Unlock, ""}), std::vector{CommandOutcome::Done});
    // The menu's path is told too.
    twin.sm.app().onMenuCommand(MenuItemId::LockCD, 0);
    EXPECT_EQ(twin.sm.shell.lockStates, (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(twin.sm.shell.lockStates.empty());
}

TEST(RunningCopy, UnlockAndExitAnswerBeforeTheirWaits) {
    for (CommandName name : {CommandName::Unlock, CommandName::Exit}) {
        SCOPED_TRACE(RowOf(name).word);
        Twin twin;
        twin.sm.app().onMenuCommand(MenuItemId::LockCD, 0);
        std::optional<std::uint32_t> answeredAt;
        const std::uint32_t before = twin.sm.loop.tickCount();
        twin.sm.app().onCommand({name, ""}, [&](CommandOutcome o) {
            EXPECT_EQ(o, CommandOutcome::Done);
            EXPECT_FALSE(answeredAt.has_value()) << "answered twice";
            answeredAt = twin.sm.loop.tickCount();
        });
        ASSERT_TRUE(answeredAt.has_value());
        EXPECT_EQ(*answeredAt, before);
        EXPECT_GE(twin.sm.loop.tickCount() - before, 2000u);  // the waits did run
        EXPECT_FALSE(twin.sm.app().state.DrivesLocked);
        EXPECT_EQ(twin.sm.loop.ended(), name == CommandName::Exit);
    }
}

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
        twin.sm.app().onMenuCommand(MenuItemId::LockCD, 0);
        std::vector<CommandOutcome> nested;
        twin.sm.loop.post(500, [&] {
            twin.sm.app().onCommand({CommandName::Eject, "D:\\"},
                                    [&](CommandOutcome o) { nested.push_back(o); });
        });
        twin.send(row.first);
        EXPECT_EQ(nested, std::vector{row.nested});
        EXPECT_TRUE(twin.sm.drives.doorCommands.empty());
    }
    // After the unlock has run its course, the next command is taken.
    Twin twin;
    twin.sm.app().onMenuCommand(MenuItemId::LockCD, 0);
    twin.send({CommandName::Unlock, ""});
    EXPECT_EQ(twin.send({CommandName::Eject, "D:\\"}), std::vector{CommandOutcome::Done});
}

TEST(RunningCopy, BeforeTheStartNothingIsTaken) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    std::vector<CommandOutcome> answers;
    sm.app().onCommand({CommandName::Eject, ""}, [&](CommandOutcome o) { answers.push_back(o); });
    EXPECT_EQ(answers, std::vector{CommandOutcome::NotStarted});
    EXPECT_TRUE(sm.drives.doorCommands.empty());
}

TEST(RunningCopy, TheLockGivenWithTheStartShowsThePadlockAfterTheStartUpSpin) {
    sim::SimMachine sm;
    sm.drives.add("D:\\");
    sm.startApp();
    sm.app().RunAfterStartupSpin({CommandName::Lock, ""});
    sm.loop.advance(200);  // inside the start-up spin: nothing locked yet
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
    sm.loop.advance(5000);
    EXPECT_TRUE(sm.drives.find("D:\\")->locked);
    EXPECT_FALSE(sm.app().Timer6.Enabled() || sm.app().Timer7.Enabled());
    // The spin's last frame came first; the padlock stays on top.
    EXPECT_EQ(sim::SimShell::pictureOf(sm.shell.currentIcon).kind, Picture::Kind::Lock);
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine sm;
        sm.drives.setNaming(row.naming);
        sm.drives.add("C:\\", 3);
        sm.drives.add(row.naming == DriveNaming::Letters ? "D:\\" : "/dev/sr0");
        sm.drives.disc(row.naming == DriveNaming::Letters ? "E:\\" : "/dev/sr1", "MUSIC");
        if (row.storedPrimary) sm.store.set("Settings", "PrimaryCD", row.storedPrimary);
        const auto writes = sm.store.writes.size();
        EXPECT_EQ(RunWithoutProgram(sm.drives, sm.store, {row.command.name, row.command.drive}),
                  row.outcome);
        EXPECT_EQ(DoorStrings(sm.drives), row.doors);
        EXPECT_EQ(sm.store.writes.size(), writes);  // nothing stored
        EXPECT_FALSE(sm.shell.iconPresent);
    }
    sim::SimMachine none;
    EXPECT_EQ(RunWithoutProgram(none.drives, none.store, {CommandName::Eject, ""}),
              CommandOutcome::NoDrive);
}

}  // namespace
}  // namespace orv
