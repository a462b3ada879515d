// The options Qt reads itself (QGuiApplication, QApplication and the X11 platform) pass
// through: a session manager restores the program with "-session ID", and users start Qt
// programs with "-platform" or "-style".
#include "ports/linux/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/app/command_line.h"

namespace orv::lnx {

std::string ProgramName(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    return program.substr(program.rfind('/') + 1);
}

std::optional<int> AnswerCommandLine(int argc, char** argv,
                                     std::optional<ProgramCommand>* command) {
    const ToolkitOptions qt{
        {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
         "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"},
        {"reverse", "widgetcount", "nograb", "dograb", "sync"}};
    const std::string program = ProgramName(argc, argv);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);

    const CommandLineAnswer answer = orv::AnswerCommandLine(program, arguments, qt);
    if (answer.run) {
        if (command != nullptr) *command = answer.command;
        return std::nullopt;
    }
    std::fputs(answer.output.c_str(), stdout);
    std::fputs(answer.error.c_str(), stderr);
    // A full disk or a closed pipe must not pass for a shown answer.
    if (std::fflush(stdout) != 0 && answer.exitCode == 0) return 1;
    return answer.exitCode;
}

}  // namespace orv::lnx
