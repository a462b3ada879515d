// The program: builds the Win32 port, creates the main window object, runs its start-up
// and then the message loop. The program normally ends inside the loop, when the shutdown
// sequence ends the process. A second start while a copy runs ends at once, quietly.
#include <windows.h>

#include "core/app/app.h"
#include "ports/win32/one_instance.h"
#include "ports/win32/port_factory.h"
#include "ports/win32/system_library.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Before anything can load a library: none may come from the current folder.
    orv::w32::RestrictLibrarySearch();
    // The disc watch queries drives that may be empty; the system must answer "not ready"
    // rather than ask the user to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

    // Taken before the window exists and held for the whole run (the process usually ends
    // inside the loop, and the system releases the mutex then).
    orv::w32::OneInstance oneInstance;
    if (oneInstance.another()) return 0;

    // Nothing else is loaded or prepared here: what only the dialog or the doors need
    // waits for their first use, so that the icon appears as early as it can.
    orv::w32::PortFactory port(instance);
    orv::App app(port.machine());
    port.connect(app);
    app.start();
    return port.loop().run();
}
