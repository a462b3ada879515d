// The tray commands of a start with no running copy. The drive forms are the menus': a
// named drive goes as its per-drive entry sends it, the primary drive as stored. Nothing is
// written: a start that only moves a tray must not seed or change the settings.
#include "core/app/command_alone.h"

#include "core/drives/door_commands.h"
#include "core/drives/drive_list.h"
#include "core/drives/drive_naming.h"
#include "core/settings/settings.h"

namespace orv {

CommandOutcome RunWithoutProgram(DriveSystem& drives, SettingsStore& store,
                                 const ProgramCommand& command) {
    if (command.name != CommandName::Eject && command.name != CommandName::Close) {
        return CommandOutcome::NotRunning;
    }
    const bool open = command.name == CommandName::Eject;
    CountedList all{};
    CountedList cds{};
    ListDrives(drives, all);
    SelectCdDrives(drives, all, cds);
    const int count = CountOf(cds);
    if (count == 0) return CommandOutcome::NoDrive;

    if (command.drive.empty()) {
        const std::string stored = Settings(store).Read(Key::PrimaryCD).value_or("");
        MoveTray(drives, stored.empty() ? cds[1] : stored, open);
        return CommandOutcome::Done;
    }
    const DriveNaming naming = drives.naming();
    std::string byLabel;
    int labelMatches = 0;
    for (int k = 1; k <= count; ++k) {
        const std::string& root = cds[static_cast<std::size_t>(k)];
        // A per-drive entry's caption gives the drive it moves; the same caption here.
        const std::string caption = (open ? "Eject " : "Close ") + root + " ( )";
        if (NamesDrive(naming, command.drive, root)) {
            MoveTray(drives, EntryDrive(naming, caption), open);
            return CommandOutcome::Done;
        }
        if (naming == DriveNaming::DevicePaths && command.drive != kNoDisc &&
            ReadVolumeInfo(drives, root).VolumeName == command.drive) {
            byLabel = EntryDrive(naming, caption);
            ++labelMatches;
        }
    }
    if (labelMatches != 1) return CommandOutcome::UnknownDrive;
    MoveTray(drives, byLabel, open);
    return CommandOutcome::Done;
}

}  // namespace orv
