// The program: builds the Win32 port, creates the main window object, runs its start-up
// and then the message loop. The program normally ends inside the loop, when the shutdown
// sequence ends the process.
#include <windows.h>
// commctrl.h needs the types windows.h declares.
#include <commctrl.h>

#include "core/app/app.h"
#include "ports/win32/port_factory.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The disc watch queries drives that may be empty; the system must answer "not ready"
    // rather than ask the user to insert a disc.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    orv::w32::Port port(instance);
    orv::App app(port.machine());
    port.connect(app);
    app.start();
    return port.loop().run();
}
