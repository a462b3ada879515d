// The commands that start other programs: the primary drive in the file explorer, the help
// page beside the program, and the product page. A launch that fails changes nothing and
// shows nothing; the user simply sees no window open.
#include "core/app/app.h"
#include "core/automation/launch.h"

#ifndef ORVANE_PRODUCT_PAGE
#define ORVANE_PRODUCT_PAGE "https://orvane.example/updates.html"
#endif

namespace orv {

namespace {

// Runs one launch; whatever it throws is swallowed, as a failed start is.
template <typename Launch>
void IgnoringFailure(Launch&& launch) {
    try {
        launch();
    } catch (...) {
    }
}

}  // namespace

void App::ExploreCommand() {
    IgnoringFailure([this] {
        if (machine.drives.naming() == DriveNaming::DevicePaths) {
            machine.launcher.openDriveFolder(state.PRIM_DRIVE);
            return;
        }
        // The drive comes from the settings store, so it goes in as one quoted argument:
        // whatever it holds cannot add arguments of its own to the explorer's command line.
        machine.launcher.startProcess("Explorer.exe " + QuoteArgument(state.PRIM_DRIVE),
                                      WindowState::NormalFocused);
    });
}

void App::HelpCommand() {
    IgnoringFailure([this] {
        const char* separator = machine.drives.naming() == DriveNaming::Letters ? "\\" : "/";
        LaunchDocument(machine.launcher, machine.launcher.programFolder() + separator + "Help.htm");
    });
}

void App::CheckForUpdates() {
    IgnoringFailure([this] { LaunchDocument(machine.launcher, ORVANE_PRODUCT_PAGE); });
}

}  // namespace orv
