// The Linux program's command line, read before the toolkit starts, so that --help and
// --version work without a display. Qt's own options are let through to Qt.
#pragma once

#include <optional>

namespace orv::lnx {

// Prints the answer to --help, --version or a refused argument and returns the exit status;
// nullopt when the program should start.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace orv::lnx
