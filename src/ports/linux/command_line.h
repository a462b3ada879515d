// The Linux program's command line, read before the toolkit starts, so that --help and
// --version work without a display. Qt's own options are let through to Qt.
#pragma once

#include <optional>
#include <string>

#include "core/app/program_commands.h"

namespace orv::lnx {

// Prints the answer to --help, --version or a refused argument and returns the exit status;
// nullopt when the program should start, or hand `command` (when one was given) to the
// running copy.
std::optional<int> AnswerCommandLine(int argc, char** argv,
                                     std::optional<ProgramCommand>* command = nullptr);

// How the user called the program (argv[0]'s last path element), for messages.
std::string ProgramName(int argc, char** argv);

}  // namespace orv::lnx
