// Commands from other processes: each runs through the menu item that does the same, so the
// balloons, the padlock and the waits are the menu's own. What the menu would not offer at
// that moment (an eject while the drives are locked) is refused and told to the sender.
#include <optional>

#include "core/app/app.h"
#include "core/drives/drive_naming.h"

namespace orv {

namespace {

// The parts of a per-drive entry's caption, "Eject D:\ (LABEL )": its root and its label.
struct EntryParts {
    std::string root;
    std::string label;
};

EntryParts PartsOf(const std::string& caption) {
    EntryParts parts;
    const std::size_t space = caption.find(' ');
    if (space == std::string::npos) return parts;
    const std::size_t open = caption.find(" (", space + 1);
    parts.root = caption.substr(space + 1, open == std::string::npos ? open : open - space - 1);
    if (open != std::string::npos && caption.size() >= open + 4 &&
        caption.compare(caption.size() - 2, 2, " )") == 0) {
        parts.label = caption.substr(open + 2, caption.size() - open - 4);
    }
    return parts;
}

// The index of the per-drive entry that opens (or closes) the drive the user named; a
// label counts on a desktop with device paths when exactly one drive carries it.
std::optional<int> EntryFor(const TrayMenus& menus, DriveNaming naming, const std::string& name,
                            bool open) {
    const auto& entries = menus.DriveEntries();
    const char* verb = open ? "Eject " : "Close ";
    std::optional<int> byLabel;
    int labelMatches = 0;
    for (std::size_t k = 1; k < entries.size(); ++k) {
        const std::string& caption = entries[k].caption;
        if (caption.rfind(verb, 0) != 0) continue;
        const EntryParts parts = PartsOf(caption);
        if (NamesDrive(naming, name, parts.root)) return static_cast<int>(k);
        if (naming == DriveNaming::DevicePaths && !parts.label.empty() && parts.label != kNoDisc &&
            parts.label == name) {
            byLabel = static_cast<int>(k);
            ++labelMatches;
        }
    }
    if (labelMatches == 1) return byLabel;
    return std::nullopt;
}

}  // namespace

void App::onCommand(const ProgramCommand& command,
                    const std::function<void(CommandOutcome)>& answer) {
    if (!started_) return answer(CommandOutcome::NotStarted);
    if (ended_ || shuttingDown_) return answer(CommandOutcome::ShuttingDown);
    // One at a time: a command whose waits are still running must not have a second one
    // start inside them, half through its steps.
    if (commandRunning_) return answer(CommandOutcome::Busy);
    commandRunning_ = true;
    bool answered = false;
    const auto once = [&](CommandOutcome outcome) {
        if (answered) return;
        answered = true;
        answer(outcome);
    };
    const CommandOutcome outcome = RunCommand(command, once);
    commandRunning_ = false;
    once(outcome);
    ReportLockState();
}

CommandOutcome App::RunCommand(const ProgramCommand& command,
                               const std::function<void(CommandOutcome)>& answer) {
    const bool open = command.name == CommandName::Eject;
    switch (command.name) {
        case CommandName::Eject:
        case CommandName::Close: {
            // The locked menu offers only the unlock: no tray moves while the drives are
            // locked, which is what the lock is for.
            if (state.DrivesLocked) return CommandOutcome::DrivesLocked;
            if (CountOf(state.CdDrives) == 0) return CommandOutcome::NoDrive;
            if (command.drive.empty()) {
                if (state.PRIM_DRIVE.empty()) return CommandOutcome::NoDrive;
                onMenuCommand(open ? MenuItemId::EjectPrim : MenuItemId::ClosePrim, 0);
                return CommandOutcome::Done;
            }
            const auto entry = EntryFor(menus, machine.drives.naming(), command.drive, open);
            if (!entry) return CommandOutcome::UnknownDrive;
            onMenuCommand(MenuItemId::DriveEntry, *entry);
            return CommandOutcome::Done;
        }
        case CommandName::Lock:
            if (state.DrivesLocked) return CommandOutcome::Done;
            onMenuCommand(MenuItemId::LockCD, 0);
            // A lock that took no drive keeps the program unlocked; a script that locks
            // before a kiosk session must not be told the discs are safe.
            return state.DrivesLocked ? CommandOutcome::Done : CommandOutcome::LockFailed;
        case CommandName::Unlock:
            if (!state.DrivesLocked) return CommandOutcome::Done;
            answer(CommandOutcome::Done);  // before the unlock's waits
            onMenuCommand(MenuItemId::Unlock, 0);
            return CommandOutcome::Done;
        case CommandName::Info:
        case CommandName::Properties:
            if (state.DrivesLocked) return CommandOutcome::DrivesLocked;
            onMenuCommand(
                command.name == CommandName::Info ? MenuItemId::DiscInfo : MenuItemId::Properties,
                0);
            return CommandOutcome::Done;
        case CommandName::Exit:
            // The exit ends the process inside its waits: the sender hears first.
            answer(CommandOutcome::Done);
            onMenuCommand(MenuItemId::Exit, 0);
            return CommandOutcome::Done;
    }
    return CommandOutcome::Unreachable;
}

void App::ReportLockState() {
    if (ended_ || state.DrivesLocked == reportedLocked_) return;
    reportedLocked_ = state.DrivesLocked;
    machine.shell.lockStateChanged(reportedLocked_);
}

}  // namespace orv
