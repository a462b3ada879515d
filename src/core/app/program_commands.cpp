// The command table, the answers' names and sentences, and the text of a message between
// two copies. The message is plain text so that both ports read it the same way and a
// damaged one is simply not a command.
#include "core/app/program_commands.h"

namespace orv {

namespace {

// clang-format off
const std::vector<CommandRow> kCommands = {
    {CommandName::Eject, "--eject", "Eject", true, WhenAlone::ActDirectly,
     "open the tray of DRIVE (default: the primary drive)"},
    {CommandName::Close, "--close", "Close", true, WhenAlone::ActDirectly,
     "close the tray of DRIVE (default: the primary drive)"},
    {CommandName::Lock, "--lock", "Lock", false, WhenAlone::StartAndRun,
     "lock every CD drive (starts the program if needed)"},
    {CommandName::Unlock, "--unlock", "Unlock", false, WhenAlone::NothingToDo,
     "unlock the CD drives"},
    {CommandName::Info, "--info", "Info", false, WhenAlone::NothingToDo,
     "show the disc information balloon"},
    {CommandName::Properties, "--properties", "Properties", false, WhenAlone::NothingToDo,
     "open the Properties dialog"},
    {CommandName::Exit, "--exit", "Exit", false, WhenAlone::NothingToDo,
     "end the running program"},
};

// Pairs each outcome with the short name that travels between processes. OutcomeName and
// OutcomeOfName search it in both directions, so each name must appear once.
struct OutcomeRow {
    CommandOutcome outcome;
    const char* name;
};

// An outcome left out of this table would be sent as "Unreachable" and would also be read back as
// that.
const OutcomeRow kOutcomes[] = {
    {CommandOutcome::Done, "Done"},
    {CommandOutcome::UnknownDrive, "UnknownDrive"},
    {CommandOutcome::NoDrive, "NoDrive"},
    {CommandOutcome::DrivesLocked, "DrivesLocked"},
    {CommandOutcome::LockFailed, "LockFailed"},
    {CommandOutcome::ShuttingDown, "ShuttingDown"},
    {CommandOutcome::Busy, "Busy"},
    {CommandOutcome::NotStarted, "NotStarted"},
    {CommandOutcome::NotRunning, "NotRunning"},
    {CommandOutcome::Unreachable, "Unreachable"},
};
// clang-format on

constexpr std::string_view kMessageHeader = "orvane-command-1";

}  // namespace

const std::vector<CommandRow>& CommandTable() {
    return kCommands;
}

// Searches the seven rows in order. A name not in the table falls back to the first row, the Eject
// row.
const CommandRow& RowOf(CommandName name) {
    for (const CommandRow& row : kCommands) {
        if (row.name == name) return row;
    }
    return kCommands.front();
}

// The word must match exactly, case included, so "eject" is not a command.
std::optional<CommandName> CommandOfWord(std::string_view word) {
    for (const CommandRow& row : kCommands) {
        if (word == row.word) return row.name;
    }
    return std::nullopt;
}

// An outcome not found in the table is named "Unreachable".
const char* OutcomeName(CommandOutcome outcome) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.outcome == outcome) return row.name;
    }
    return "Unreachable";
}

// The inverse of OutcomeName. An unknown name gives nullopt, so a garbled reply is not mistaken
// for any outcome.
std::optional<CommandOutcome> OutcomeOfName(std::string_view name) {
    for (const OutcomeRow& row : kOutcomes) {
        if (name == row.name) return row.outcome;
    }
    return std::nullopt;
}

// The option is looked up before the switch because Busy, NotStarted, NotRunning and Unreachable
// name it. UnknownDrive names the drive instead: a refused `--eject E:` gives "no CD drive is
// named 'E:'".
std::string OutcomeMessage(CommandOutcome outcome, const ProgramCommand& command) {
    const std::string option = RowOf(command.name).option;
    switch (outcome) {
        case CommandOutcome::Done: return {};
        case CommandOutcome::UnknownDrive: return "no CD drive is named '" + command.drive + "'";
        case CommandOutcome::NoDrive: return "no CD drive was found";
        case CommandOutcome::DrivesLocked:
            return "the drives are locked; unlock them first (--unlock)";
        case CommandOutcome::LockFailed: return "no CD drive could be locked";
        case CommandOutcome::ShuttingDown: return "the program is shutting down";
        case CommandOutcome::Busy:
            return "the program is still busy with another command; " + option + " was not run";
        case CommandOutcome::NotStarted:
            return "the program is still starting; try " + option + " again";
        case CommandOutcome::NotRunning:
            return "Orvane is not running; " + option + " needs the running program";
        case CommandOutcome::Unreachable: return "the running Orvane did not take " + option;
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// Eject of "/dev/sr0" encodes as "orvane-command-1\nEject\n/dev/sr0". A command without a drive
// ends in a bare newline, which DecodeCommand reads as an empty drive.
std::string EncodeCommand(const ProgramCommand& command) {
    return std::string(kMessageHeader) + "\n" + RowOf(command.name).word + "\n" + command.drive;
}

std::optional<ProgramCommand> DecodeCommand(std::string_view message) {
    // The size is checked first, so an overlong message is refused before any searching.
    if (message.size() > kMaxCommandBytes) return std::nullopt;
    // The header must be followed by a newline. For a message shorter than that, substr yields a
    // shorter view, which then fails the comparison.
    if (message.substr(0, kMessageHeader.size() + 1) != std::string(kMessageHeader) + "\n") {
        return std::nullopt;
    }
    message.remove_prefix(kMessageHeader.size() + 1);
    const std::size_t end = message.find('\n');
    // Without a second line break, the word's line never ended, so the message is not a command.
    if (end == std::string_view::npos) return std::nullopt;
    const std::optional<CommandName> name = CommandOfWord(message.substr(0, end));
    if (!name) return std::nullopt;
    // Everything after the word's newline is the drive. A NUL, CR or further LF anywhere in it
    // refuses the whole message, so a drive never spans lines.
    const std::string_view drive = message.substr(end + 1);
    if (drive.find('\0') != std::string_view::npos || drive.find('\n') != std::string_view::npos ||
        drive.find('\r') != std::string_view::npos) {
        return std::nullopt;
    }
    // A drive sent with a command whose row takes none refuses the message rather than being
    // dropped.
    if (!drive.empty() && !RowOf(*name).takesDrive) return std::nullopt;
    return ProgramCommand{*name, std::string(drive)};
}

}  // namespace orv
