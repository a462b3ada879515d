// The Linux program: a Qt application with no window of its own, whose hidden main window
// is the core's App, driven by the port's event loop and tray icon.
#include <QApplication>

#include "core/app/app.h"
#include "ports/linux/command_line.h"
#include "ports/linux/drives/held_locks.h"
#include "ports/linux/one_instance.h"
#include "ports/linux/platform_guard.h"
#include "ports/linux/port_factory.h"

int main(int argc, char** argv) {
    if (const auto answered = orv::lnx::AnswerCommandLine(argc, argv)) return *answered;
    // A second start (autostart and a manual start) leaves quietly: two would fight over
    // the drives' lock state and the settings file. It leaves before it connects to the
    // display or registers with the session manager.
    orv::lnx::OneInstance instance;
    if (instance.another()) return 0;
    // Door locks must not outlive the program on any way out it can still act on.
    orv::lnx::InstallLastResortUnlock();

    orv::lnx::PlatformGuard noPlatform;
    QApplication qt(argc, argv);
    noPlatform.end();
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    // A Wayland compositor knows the program by this name (its app id), and finds its icon
    // and name in the desktop entry of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvane.Orvane"));
    // Closing the Properties dialog must not end a program that lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    orv::lnx::PortFactory port;
    orv::App app(port.machine());
    port.connect(app);
    app.start();
    const int result = QApplication::exec();
    port.disconnect();
    return result;
}
