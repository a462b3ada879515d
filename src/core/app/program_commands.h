// The commands a shortcut, a script or a launcher gives the program (`orvane --eject`), as
// one table both ports read: the option, the word a message between two copies carries,
// whether a drive may follow, and what happens when no copy is running. Also what a running
// copy answers, and the text a message between two copies of one user carries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class CommandName { Eject, Close, Lock, Unlock, Info, Properties, Exit };

// One command as given: the drive as the user named it, empty for the primary drive (and
// always empty for the commands that take none).
struct ProgramCommand {
    CommandName name = CommandName::Eject;
    std::string drive;
    bool operator==(const ProgramCommand&) const = default;
};

// What a start with a command does when no copy of the program runs.
enum class WhenAlone {
    ActDirectly,  // move the tray and end, without an icon
    StartAndRun,  // start the program and run the command in it (a lock needs a holder)
    NothingToDo,  // start nothing and say that the program is not running
};

struct CommandRow {
    CommandName name;
    const char* option;  // "--eject"
    const char* word;    // "Eject": the message's word, and the D-Bus method's name
    bool takesDrive;
    WhenAlone alone;
    const char* help;  // one line of the help text
};

const std::vector<CommandRow>& CommandTable();
const CommandRow& RowOf(CommandName name);
std::optional<CommandName> CommandOfWord(std::string_view word);

// A running copy's answer. Anything but Done is a refusal: nothing of the command was done.
enum class CommandOutcome {
    Done,
    UnknownDrive,  // no CD drive of that name
    NoDrive,       // no CD drive at all
    DrivesLocked,  // the drives are locked: only unlocking (or the exit) is offered
    LockFailed,    // no CD drive could be locked (the balloon says so too)
    ShuttingDown,  // the program is on its way out
    Busy,          // another command is still running (inside its waits)
    NotStarted,    // the program has not finished starting
    NotRunning,    // no copy of the program runs (said by the starting process itself)
    Unreachable,   // a copy runs but did not take the command (said by the sender)
};

// The error's short name for a message between processes ("UnknownDrive").
const char* OutcomeName(CommandOutcome outcome);
std::optional<CommandOutcome> OutcomeOfName(std::string_view name);
// One sentence for standard error, naming the drive where it matters; empty for Done.
std::string OutcomeMessage(CommandOutcome outcome, const ProgramCommand& command);

// The text one copy sends another: a fixed first line, the command's word, the drive. A
// message longer than kMaxCommandBytes, with any other first line, an unknown word, a drive
// for a command that takes none, or a NUL or line break inside the drive, is not a command.
constexpr std::size_t kMaxCommandBytes = 1024;
std::string EncodeCommand(const ProgramCommand& command);
std::optional<ProgramCommand> DecodeCommand(std::string_view message);

}  // namespace orv
