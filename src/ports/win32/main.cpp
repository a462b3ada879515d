// The program: builds the Win32 port, creates the main window object, runs its start-up
// and then the message loop. The program normally ends inside the loop, when the shutdown
// sequence ends the process. A second start while a copy runs ends at once, quietly.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/app.h"
#include "core/app/command_line.h"
#include "ports/win32/one_instance.h"
#include "ports/win32/port_factory.h"
#include "ports/win32/remote_control.h"
#include "ports/win32/system_library.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before anything can load a library: none may come from the current folder.
    orv::w32::RestrictLibrarySearch();
    // The disc watch queries drives that may be empty; the system must answer "not ready"
    // rather than ask the user to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // Taken before the window exists and held for the whole run (the process usually ends
    // inside the loop, and the system releases the mutex then).
    // Only the commands for the running copy are read; any other argument is ignored, as
    // it always was.
    const std::vector<std::string> arguments(__argv + (__argc > 0 ? 1 : 0), __argv + __argc);
    const orv::CommandLineAnswer read = orv::ReadCommandsOnly("orvane", arguments);
    if (!read.run) {
        orv::w32::PrintError(read.error);
        return read.exitCode;
    }
    const std::optional<orv::ProgramCommand>& command = read.command;

    orv::w32::OneInstance oneInstance;
    if (oneInstance.another()) {
        return command ? orv::w32::SendToRunningCopy(*command, "orvane") : 0;
    }
    if (command) {
        switch (orv::RowOf(command->name).alone) {
            case orv::WhenAlone::ActDirectly:
                return orv::w32::RunWithoutRunningCopy(*command, "orvane");
            case orv::WhenAlone::NothingToDo:
                orv::w32::PrintError(
                    "orvane: " + orv::OutcomeMessage(orv::CommandOutcome::NotRunning, *command) +
                    "\n");
                return 1;
            case orv::WhenAlone::StartAndRun: break;
        }
    }

    // Nothing else is loaded or prepared here: what only the dialog or the doors need
    // waits for their first use, so that the icon appears as early as it can.
    orv::w32::PortFactory port(instance);
    orv::App app(port.machine());
    port.connect(app);
    app.start();
    // A command that starts the program (the lock) runs once the start-up spin is over.
    if (command) app.RunAfterStartupSpin(*command);
    return port.loop().run();
}
