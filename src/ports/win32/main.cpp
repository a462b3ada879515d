// The program: builds the Win32 port, creates the main window object, runs its start-up
// and then the message loop. The program normally ends inside the loop, when the shutdown
// sequence ends the process.
#include <windows.h>

#include "core/app/app.h"
#include "ports/win32/port_factory.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The disc watch queries drives that may be empty; the system must answer "not ready"
    // rather than ask the user to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Nothing else is loaded or prepared here: what only the dialog or the doors need
    // waits for their first use, so that the icon appears as early as it can.

    orv::w32::PortFactory port(instance);
    orv::App app(port.machine());
    port.connect(app);
    app.start();
    return port.loop().run();
}
