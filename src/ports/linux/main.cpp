// The Linux program: a Qt application with no window of its own, whose hidden main window
// is the core's App, driven by the port's event loop and tray icon.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "core/app/app.h"
#include "ports/linux/command_line.h"
#include "ports/linux/drives/held_locks.h"
#include "ports/linux/one_instance.h"
#include "ports/linux/platform_guard.h"
#include "ports/linux/port_factory.h"
#include "ports/linux/remote_control.h"

int main(int argc, char** argv) {
    std::optional<orv::ProgramCommand> command;
    if (const auto answered = orv::lnx::AnswerCommandLine(argc, argv, &command)) return *answered;
    const std::string program = orv::lnx::ProgramName(argc, argv);
    // A second start (autostart and a manual start) leaves quietly: two would fight over
    // the drives' lock state and the settings file. It leaves before it connects to the
    // display or registers with the session manager; a command goes to the running copy.
    orv::lnx::OneInstance instance;
    if (instance.another()) {
        if (!command) return 0;
        QCoreApplication sender(argc, argv);
        return orv::lnx::SendToRunningCopy(*command, program);
    }
    if (command) {
        switch (orv::RowOf(command->name).alone) {
            case orv::WhenAlone::ActDirectly: {
                QCoreApplication alone(argc, argv);
                return orv::lnx::RunWithoutRunningCopy(*command, program);
            }
            case orv::WhenAlone::NothingToDo:
                std::fprintf(
                    stderr, "%s: %s\n", program.c_str(),
                    orv::OutcomeMessage(orv::CommandOutcome::NotRunning, *command).c_str());
                return 1;
            case orv::WhenAlone::StartAndRun: break;
        }
    }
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
    // A command that starts the program (the lock) runs once the start-up spin is over.
    if (command) app.RunAfterStartupSpin(*command);
    const int result = QApplication::exec();
    port.disconnect();
    return result;
}
