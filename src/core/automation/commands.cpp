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

// Windows finds the document's program through its associations and starts its command
// line; a desktop with device paths has a library of its own that picks the application and
// passes the document on unchanged, with no command line to quote.
void OpenDocument(Machine& m, const std::string& document) {
    if (m.drives.naming() == DriveNaming::DevicePaths) {
        m.launcher.openDocument(document);
    } else {
        LaunchDocument(m.launcher, document);
    }
}

}  // namespace

void App::ExploreCommand() {
    IgnoringFailure([this] {
        if (machine.drives.naming() == DriveNaming::DevicePaths) {
            machine.launcher.openDriveFolder(state.PRIM_DRIVE);
            return;
        }
        // The drive comes from the settings store: a blank or a quotation mark in it cannot
        // add arguments of its own to the explorer's command line.
        machine.launcher.startProcess("Explorer.exe " + ExplorerArgument(state.PRIM_DRIVE),
                                      WindowState::NormalFocused);
    });
}

void App::HelpCommand() {
    IgnoringFailure([this] {
        const char* separator = machine.drives.naming() == DriveNaming::Letters ? "\\" : "/";
        OpenDocument(machine, machine.launcher.helpFolder() + separator + "Help.htm");
    });
}

void App::CheckForUpdates() {
    IgnoringFailure([this] { OpenDocument(machine, ORVANE_PRODUCT_PAGE); });
}

}  // namespace orv
