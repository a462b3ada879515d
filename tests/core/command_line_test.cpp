// The command line: which arguments start the tray program, which answer and end, and the
// exit status and one-line message for anything the program does not know.
#include "core/app/command_line.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Toolkit options come as two lists: the first takes a value (shown in help as "-platform VALUE"),
// the second holds flags that take none. So "-session --help" runs, because "--help" is eaten as
// the session's value, while "-reverse=1" is refused.
const ToolkitOptions kToolkit{{"platform", "display", "session"}, {"reverse", "sync"}};

// The four ways AnswerCommandLine can end: start the program, print usage, print the version, or
// refuse with exit status 2.
enum class Outcome { Run, Help, Version, Refused };

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    Outcome outcome;
    // Left empty for every outcome except Refused, where it is the quoted argument, e.g.
    // "'--verbose'" for {"--verbose"}.
    const char* errorNeedle;  // for Refused: the quoted offender the message must name
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Each case checks every field of the answer for its outcome. An answer that prints or refuses
// never runs, and a run prints nothing to either stream.
TEST_P(CommandLineTest, AnswersOrRuns) {
    const CommandLineCase& c = GetParam();
    const CommandLineAnswer answer = AnswerCommandLine("orvane", c.arguments, kToolkit);
    switch (c.outcome) {
        case Outcome::Run:
            EXPECT_TRUE(answer.run);
            EXPECT_EQ(answer.output, "");
            EXPECT_EQ(answer.error, "");
            break;
        case Outcome::Help:
            EXPECT_FALSE(answer.run);
            EXPECT_EQ(answer.exitCode, 0);
            // rfind with position 0 only matches at the very start, so this checks that the output
            // begins with the usage line.
            EXPECT_EQ(answer.output.rfind("Usage: orvane [OPTION]\n", 0), 0u) << answer.output;
            EXPECT_EQ(answer.error, "");
            break;
        case Outcome::Version:
            EXPECT_FALSE(answer.run);
            EXPECT_EQ(answer.exitCode, 0);
            EXPECT_EQ(answer.output, std::string("orvane ") + ORVANE_VERSION + "\n");
            EXPECT_EQ(answer.error, "");
            break;
        case Outcome::Refused:
            EXPECT_FALSE(answer.run);
            // A refusal exits with 2, while help and version exit with 0.
            EXPECT_EQ(answer.exitCode, 2);
            EXPECT_EQ(answer.output, "");
            // One line, starting with the program's name, naming what was refused.
            EXPECT_EQ(answer.error.rfind("orvane: ", 0), 0u) << answer.error;
            // The first newline must be the last character, so the message is exactly one line. An
            // empty error would also match here, since size()-1 then equals npos, but the prefix
            // check above already fails for it.
            EXPECT_EQ(answer.error.find('\n'), answer.error.size() - 1) << answer.error;
            EXPECT_NE(answer.error.find(c.errorNeedle), std::string::npos) << answer.error;
            break;
    }
}

// The lambda turns each case's name into the test's name suffix, so every name must be a valid
// gtest identifier and unique.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArguments", {}, Outcome::Run, ""},
        CommandLineCase{"LongHelp", {"--help"}, Outcome::Help, ""},
        CommandLineCase{"ShortHelp", {"-h"}, Outcome::Help, ""},
        CommandLineCase{"Version", {"--version"}, Outcome::Version, ""},
        CommandLineCase{"FirstOfHelpAndVersionWins", {"--version", "--help"}, Outcome::Version, ""},
        CommandLineCase{
            "HelpAfterToolkitOption", {"-platform", "xcb", "--help"}, Outcome::Help, ""},
        CommandLineCase{"UnknownLongOption", {"--verbose"}, Outcome::Refused, "'--verbose'"},
        CommandLineCase{"UnknownShortOption", {"-x"}, Outcome::Refused, "'-x'"},
        CommandLineCase{"VersionWithAValue", {"--version=2"}, Outcome::Refused, "'--version=2'"},
        CommandLineCase{"UnknownBeforeHelp", {"--bogus", "--help"}, Outcome::Refused, "'--bogus'"},
        CommandLineCase{"StrayArgument", {"disc.iso"}, Outcome::Refused, "'disc.iso'"},
        CommandLineCase{"LoneDash", {"-"}, Outcome::Refused, "'-'"},
        CommandLineCase{"ArgumentAfterDoubleDash", {"--", "--help"}, Outcome::Refused, "'--help'"},
        CommandLineCase{"DoubleDashAlone", {"--"}, Outcome::Run, ""},
        CommandLineCase{"ToolkitOptionWithValue", {"-platform", "offscreen"}, Outcome::Run, ""},
        CommandLineCase{"ToolkitOptionTwoDashes", {"--platform", "offscreen"}, Outcome::Run, ""},
        CommandLineCase{"ToolkitOptionEqualsValue", {"-platform=offscreen"}, Outcome::Run, ""},
        // The value is the toolkit's, even when it looks like one of our options.
        CommandLineCase{"ToolkitValueLooksLikeAnOption", {"-session", "--help"}, Outcome::Run, ""},
        CommandLineCase{
            "ToolkitOptionWithoutItsValue", {"-display"}, Outcome::Refused, "'-display'"},
        CommandLineCase{"ToolkitFlags", {"-reverse", "--sync"}, Outcome::Run, ""},
        CommandLineCase{"ToolkitFlagWithAValue", {"-reverse=1"}, Outcome::Refused, "'-reverse=1'"},
        CommandLineCase{
            "ToolkitNameAsPrefixOnly", {"-platforms"}, Outcome::Refused, "'-platforms'"}),
    [](const auto& info) { return info.param.name; });

// Help lists our own options and the toolkit's: value options carry " VALUE" and flags appear
// bare.
TEST(CommandLineHelp, NamesOurOptionsAndTheToolkits) {
    const std::string help = AnswerCommandLine("orvane", {"--help"}, kToolkit).output;
    for (const char* needle : {"--help", "--version", "-platform VALUE", "-reverse"}) {
        EXPECT_NE(help.find(needle), std::string::npos) << needle << " missing from\n" << help;
    }
    // The help text ends with a newline.
    EXPECT_EQ(help.back(), '\n');
}

// Thirty value options force the toolkit list to wrap across several lines.
TEST(CommandLineHelp, FitsATerminalWithALongToolkitList) {
    ToolkitOptions many;
    for (int i = 0; i < 30; ++i) many.withValue.push_back("option" + std::to_string(i));
    const std::string help = AnswerCommandLine("orvane", {"--help"}, many).output;
    std::size_t start = 0;
    // This walks the text one line at a time: start is the first character of a line and end is
    // its newline.
    for (std::size_t end = help.find('\n'); end != std::string::npos;
         start = end + 1, end = help.find('\n', start)) {
        // end - start is the line's length without its newline, so every line must fit in 79
        // columns.
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
    // Wrapping loses no option.
    EXPECT_NE(help.find("-option0 VALUE,"), std::string::npos);
    // The last entry has no trailing comma and ends its line, which shows the list ends there.
    EXPECT_NE(help.find("-option29 VALUE\n"), std::string::npos);
}

// The name given as the first argument is used in both the usage line and the error prefix, with
// no fixed program name.
TEST(CommandLineHelp, UsesTheNameTheProgramWasCalledBy) {
    EXPECT_EQ(AnswerCommandLine("orvane-test", {"--help"}, {})
                  .output.rfind("Usage: orvane-test [OPTION]\n", 0),
              0u);
    // This is the full text of the unknown-option refusal, including its pointer to --help.
    EXPECT_EQ(AnswerCommandLine("orvane-test", {"-q"}, {}).error,
              "orvane-test: unknown option '-q' (see 'orvane-test --help')\n");
}

}  // namespace
}  // namespace orv
