// The program's command line: it runs as a tray program with no arguments, answers --help
// and --version and ends, reads one command for the running copy (`--eject [DRIVE]`, ...),
// and refuses anything else with one line and exit status 2. The desktop toolkit's own
// options (named by the port) pass through to the toolkit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/program_commands.h"

namespace orv {

// Options the port's toolkit reads itself, by name without dashes ("platform"). The toolkit
// takes each in a one- or two-dash form; those in `withValue` also take the next argument
// (or "=value").
struct ToolkitOptions {
    std::vector<std::string> withValue;
    std::vector<std::string> flags;
};

struct CommandLineAnswer {
    bool run = true;  // false: print and end with exitCode
    int exitCode = 0;
    std::string output;  // for standard output: the help or the version
    std::string error;   // for standard error: one line, ending in a newline
    // With run: the command to hand to the running copy (see program_commands.h).
    std::optional<ProgramCommand> command;
};

// `programName` is how the user called the program (argv[0]'s last path element); it is
// used in the usage line and the error message. `arguments` excludes argv[0].
CommandLineAnswer AnswerCommandLine(const std::string& programName,
                                    const std::vector<std::string>& arguments,
                                    const ToolkitOptions& toolkit);

// Only the commands, for a port whose program has always ignored its arguments: anything
// else is skipped as before, so an old shortcut with stray arguments still starts the
// program. Two commands at once are still refused (exit status 2).
CommandLineAnswer ReadCommandsOnly(const std::string& programName,
                                   const std::vector<std::string>& arguments);

// "orvane 1.0.0": the name and the version the build was made from.
std::string VersionLine();

}  // namespace orv
