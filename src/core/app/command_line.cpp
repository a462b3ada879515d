// Reading the command line. The first of --help and --version wins, as in most command-line
// programs; an unknown option or a stray argument ends the program before it shows an icon,
// so a mistyped autostart line is noticed instead of silently ignored. A command takes the
// next argument as its drive when the command takes one and the argument is no option.
#include "core/app/command_line.h"

#include <algorithm>

namespace orv {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The option's name without its one or two leading dashes and without "=value".
std::string OptionName(const std::string& argument) {
    const std::size_t start = argument.compare(0, 2, "--") == 0 ? 2 : 1;
    return argument.substr(start, argument.find('=') - start);
}

std::string HelpText(const std::string& program, const ToolkitOptions& toolkit) {
    std::string text = "Usage: " + program +
                       " [OPTION]\n"
                       "Opens, closes and locks the trays of CD and DVD drives from an icon in "
                       "the\nnotification area (system tray). Right-click the icon for its "
                       "menu; the\nProperties dialog holds the settings.\n"
                       "\n"
                       "  -h, --help     show this help and end\n"
                       "      --version  show the version and end\n"
                       "\nCommands for the running program (one at a time):\n";
    for (const CommandRow& row : CommandTable()) {
        const std::size_t start = text.size();
        text.append("  ").append(row.option).append(row.takesDrive ? " [DRIVE]" : "");
        text.append(std::max<std::size_t>(1, start + 21 - std::min(text.size(), start + 20)), ' ');
        text.append(row.help).append("\n");
    }
    std::vector<std::string> passed;
    for (const std::string& name : toolkit.withValue) passed.push_back("-" + name + " VALUE");
    for (const std::string& name : toolkit.flags) passed.push_back("-" + name);
    if (passed.empty()) return text;
    text += "\nOptions of the desktop toolkit are passed on to it:\n";
    std::string line = " ";
    for (std::size_t i = 0; i < passed.size(); ++i) {
        const std::string item = passed[i] + (i + 1 < passed.size() ? "," : "");
        if (line.size() + 1 + item.size() > 78) {
            text += line + "\n";
            line.assign(1, ' ');  // not `= " "`: GCC 12 then warns of a false overlap
        }
        line += " " + item;
    }
    return text + line + "\n";
}

CommandLineAnswer Refuse(const std::string& program, const std::string& what) {
    CommandLineAnswer answer;
    answer.run = false;
    answer.exitCode = 2;
    answer.error = program + ": " + what + " (see '" + program + " --help')\n";
    return answer;
}

// Where `arguments[at]` is one of the commands: reads it (and its drive) into `answer`,
// moving `at` past the drive. nullopt: not a command. A text: the error to refuse with.
std::optional<std::string> TakeCommand(const std::vector<std::string>& arguments, std::size_t& at,
                                       CommandLineAnswer& answer) {
    const std::string& argument = arguments[at];
    const std::size_t equals = argument.find('=');
    const std::string option = argument.substr(0, equals);
    for (const CommandRow& row : CommandTable()) {
        if (option != row.option) continue;
        if (answer.command) {
            return "takes one command at a time: '" +
                   std::string(RowOf(answer.command->name).option) + "' and '" + option + "'";
        }
        ProgramCommand command{row.name, {}};
        if (equals != std::string::npos) {
            if (!row.takesDrive) return "option '" + option + "' takes no drive";
            command.drive = argument.substr(equals + 1);
        } else if (row.takesDrive && at + 1 < arguments.size() && !arguments[at + 1].empty() &&
                   arguments[at + 1][0] != '-') {
            command.drive = arguments[++at];
        }
        answer.command = command;
        return std::string();
    }
    return std::nullopt;
}

}  // namespace

std::string VersionLine() {
    return std::string("orvane ") + ORVANE_VERSION;
}

CommandLineAnswer AnswerCommandLine(const std::string& programName,
                                    const std::vector<std::string>& arguments,
                                    const ToolkitOptions& toolkit) {
    const std::string program = programName.empty() ? "orvane" : programName;
    CommandLineAnswer read;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (const auto refused = TakeCommand(arguments, at, read)) {
            if (!refused->empty()) return Refuse(program, *refused);
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            CommandLineAnswer answer;
            answer.run = false;
            answer.output = HelpText(program, toolkit);
            return answer;
        }
        if (argument == "--version") {
            CommandLineAnswer answer;
            answer.run = false;
            answer.output = VersionLine() + "\n";
            return answer;
        }
        if (argument == "--") {
            if (at + 1 == arguments.size()) return read;
            return Refuse(program, "takes no arguments: '" + arguments[at + 1] + "'");
        }
        if (argument.size() < 2 || argument[0] != '-') {
            return Refuse(program, "takes no arguments: '" + argument + "'");
        }
        const std::string name = OptionName(argument);
        if (Contains(toolkit.flags, name) && argument.find('=') == std::string::npos) continue;
        if (Contains(toolkit.withValue, name)) {
            if (argument.find('=') != std::string::npos) continue;
            if (at + 1 < arguments.size()) {
                ++at;  // the option's value, whatever it looks like
                continue;
            }
            return Refuse(program, "option '" + argument + "' needs a value");
        }
        return Refuse(program, "unknown option '" + argument + "'");
    }
    return read;
}

CommandLineAnswer ReadCommandsOnly(const std::string& programName,
                                   const std::vector<std::string>& arguments) {
    const std::string program = programName.empty() ? "orvane" : programName;
    CommandLineAnswer read;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const auto refused = TakeCommand(arguments, at, read);
        if (refused && !refused->empty()) {
            // This program has no --help to point to.
            CommandLineAnswer answer = Refuse(program, *refused);
            answer.error = program + ": " + *refused + "\n";
            return answer;
        }
    }
    return read;
}

}  // namespace orv
