// The start-up work on the settings store: seeding the defaults and the Run entry on the
// first run, and loading the stored values into the main window's state.
#include <optional>

#include "core/app/app.h"

namespace orv {

void App::SeedDefaultSettings() {
    // An empty "OpenExplore" marks a first run only in a store that holds nothing else. A
    // read that fails says nothing about the store, and seeding then would overwrite the
    // user's colour, speed and start-up choice, so only a value that really reads empty
    // goes on.
    const std::optional<std::string> marker = settings.Read(Key::OpenExplore);
    if (!marker || !marker->empty()) return;

    // A store that lost only its mark (edited by hand, or salvaged from a damaged file)
    // keeps every value the user chose: the mark comes back and nothing else is written,
    // so the next start finds an ordinary store.
    const bool holdsOtherValues = machine.store.holdsValues(kAppName);

    // Each step runs whether or not the one before it could be written.
    settings.Write(Key::OpenExplore, InfoOf(Key::OpenExplore).firstRunDefault);
    if (holdsOtherValues) return;
    SaveRunEntry(ProgramPath());
    for (const KeyInfo& info : kKeys) {
        if (info.firstRunDefault != nullptr && info.key != Key::OpenExplore) {
            settings.Write(info.key, info.firstRunDefault);
        }
    }
}

void App::LoadSettings() {
    // A flag that cannot be read counts as on (Settings::Is). Nothing here switches a flag
    // off: each starts off at every start.
    if (settings.Is(Key::EjectOnShutdown, "01")) state.EjectOnShutdown = true;
    if (settings.Is(Key::CheckCDonStartup, "01")) state.POPStartup = true;

    // A colour that is no number, or no 32-bit one, leaves the start value.
    if (const auto colour = settings.Read(Key::CDColour)) {
        if (const auto n = ParseStoredNumber(*colour)) state.Change_Colour = *n;
    }

    if (settings.Is(Key::AutoCD, "01")) state.AutoCloseMouse = true;

    // The first code that matches wins, so an unreadable value takes the first, "75".
    const std::optional<std::string> speed = settings.Read(Key::Speed);
    for (std::size_t k = 0; k < kSpeedCodes.size(); ++k) {
        if (!speed || *speed == kSpeedCodes[k]) {
            state.Set_Speed = static_cast<std::int32_t>(k);
            break;
        }
    }

    RemoveADD_Menus();
}

std::string App::ProgramPath() {
    const std::string folder = machine.launcher.programFolder();
    const std::string name = machine.launcher.programName();
    if (machine.drives.naming() == DriveNaming::DevicePaths) {
        // The autostart writer quotes by its own file format's rules.
        return folder + "/" + name;
    }
    // Unquoted, a Run value with a blank is split at the blank: "C:\Program Files\..."
    // would start "C:\Program.exe" if such a file exists.
    const std::string path = folder + "\\" + name + ".exe";
    if (path.find_first_of(" \t") == std::string::npos) return path;
    return "\"" + path + "\"";
}

}  // namespace orv
