// The commands a shortcut or a script gives (`orvane --eject D:\`): how each port's command
// line reads them, the message one copy sends another, and the names and sentences of the
// answers. No machine is needed: these are the texts both ports share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/app/command_line.h"
#include "core/app/program_commands.h"

namespace orv {
namespace {

// ---- The command line ----------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<ProgramCommand> command;  // nullopt with error empty: a plain start
    const char* errorNeedle;                // non-empty: refused, the message names this
};

// A non-empty errorNeedle means the row must be refused with exit status 2 and a one-line message
// naming the needle. Otherwise it must run with no error and carry exactly the expected command,
// where nullopt means a plain start.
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

// Each row goes through both readers, the strict AnswerCommandLine (with no toolkit options) and
// ReadCommandsOnly. On these valid or invalid command sets they must agree. A drive may follow as
// a separate argument or after '='.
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

// ReadCommandsOnly always runs and drops what it does not know, keeping any command it found.
// AnswerCommandLine refuses the same arguments with exit status 2.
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
        // The strict reader answers --help with usage and exit status 0 instead of refusing, so
        // that row is only checked for the ignoring reader.
        if (row.arguments[0] != "--help") {
            const CommandLineAnswer strict = AnswerCommandLine("orvane", row.arguments, {});
            EXPECT_FALSE(strict.run);
            EXPECT_EQ(strict.exitCode, 2);
        }
    }
}

TEST(CommandLineCommands, HelpListsEveryCommand) {
    const std::string help = AnswerCommandLine("orvane", {"--help"}, {}).output;
    // Each option in CommandTable must appear indented by two spaces, and drive-taking commands
    // show "[DRIVE]" as an optional argument.
    for (const CommandRow& row : CommandTable()) {
        EXPECT_NE(help.find(std::string("  ") + row.option), std::string::npos) << row.option;
    }
    EXPECT_NE(help.find("--eject [DRIVE]"), std::string::npos) << help;
}

// ---- The message between two copies ---------------------------------------------------------

TEST(CommandMessage, EveryCommandSurvivesTheTrip) {
    for (const CommandRow& row : CommandTable()) {
        // A drive is only added for commands that take one, because DecodeCommand rejects a drive
        // on a drive-less command (see "a drive for the exit").
        const ProgramCommand command{row.name, row.takesDrive ? "/dev/sr0" : ""};
        EXPECT_EQ(DecodeCommand(EncodeCommand(command)), command) << row.word;
        // The message's word for each command maps back to the same CommandName.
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
    // The "NUL inside the drive" row is built with an explicit length of 27 so that its embedded
    // NUL and the 'x' after it survive, which a plain literal would cut off. The "huge" row goes
    // past kMaxCommandBytes whatever the length of good.
    for (const auto& row : rows) {
        EXPECT_EQ(DecodeCommand(row.message), std::nullopt) << row.name;
    }
    // The undamaged message does decode, so each failure above comes from its own damage.
    EXPECT_TRUE(DecodeCommand(good).has_value());
}

TEST(CommandMessage, EveryOutcomeHasANameAndARefusalASentence) {
    const ProgramCommand eject{CommandName::Eject, "Z:\\"};
    for (CommandOutcome outcome :
         {CommandOutcome::Done, CommandOutcome::UnknownDrive, CommandOutcome::NoDrive,
          CommandOutcome::DrivesLocked, CommandOutcome::LockFailed, CommandOutcome::ShuttingDown,
          CommandOutcome::Busy, CommandOutcome::NotStarted, CommandOutcome::NotRunning,
          CommandOutcome::Unreachable}) {
        // Every outcome's name parses back to that outcome, and only Done has an empty message.
        EXPECT_EQ(OutcomeOfName(OutcomeName(outcome)), outcome) << OutcomeName(outcome);
        EXPECT_EQ(OutcomeMessage(outcome, eject).empty(), outcome == CommandOutcome::Done);
    }
    // The UnknownDrive sentence quotes the drive it was given.
    EXPECT_NE(OutcomeMessage(CommandOutcome::UnknownDrive, eject).find("'Z:\\'"),
              std::string::npos);
}

}  // namespace
}  // namespace orv
