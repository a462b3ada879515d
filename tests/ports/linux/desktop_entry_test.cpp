// Exec lines: splitting by the Desktop Entry quoting rules, and quoting that survives the
// trip through the file (Exec quoting, then string escapes) unchanged.
#include "ports/linux/settings/desktop_entry.h"

#include <gtest/gtest.h>

namespace orv::lnx {
namespace {

using Arguments = std::vector<std::string>;

// Each case must split into exactly the listed arguments: inside double quotes a backslash escapes
// only a quote, dollar, backquote or backslash and otherwise stays, while single quotes and shell
// operators are plain characters.
TEST(ExecLineTest, SplitsByTheQuotingRules) {
    const struct {
        const char* name;
        std::string line;
        Arguments arguments;
    } cases[] = {
        {"plain words",
         "firefox --new-window /tmp/a.html",
         {"firefox", "--new-window", "/tmp/a.html"}},
        {"runs of blanks and tabs", "  app \t a   b ", {"app", "a", "b"}},
        {"quoted blank", "app \"/home/u/My Files/Help.htm\"", {"app", "/home/u/My Files/Help.htm"}},
        {"escaped quote, dollar, backquote, backslash",
         "app \"say \\\"hi\\\" \\$HOME \\`x\\` C:\\\\dir\"",
         {"app", "say \"hi\" $HOME `x` C:\\dir"}},
        {"other backslash inside quotes stays", "app \"a\\nb\"", {"app", "a\\nb"}},
        {"backslash outside quotes stays", "app a\\b", {"app", "a\\b"}},
        {"quotes join with neighbours", "app pre\"mid dle\"post", {"app", "premid dlepost"}},
        {"empty quoted argument", "app \"\" x", {"app", "", "x"}},
        {"no shell meaning",
         "app ; rm -rf / && echo $HOME | cat",
         {"app", ";", "rm", "-rf", "/", "&&", "echo", "$HOME", "|", "cat"}},
        {"single quotes are plain characters", "app 'a b'", {"app", "'a", "b'"}},
    };
    for (const auto& c : cases) {
        const auto arguments = SplitExecLine(c.line);
        // ASSERT ends the whole test at the first line that fails to split, so later cases go
        // unchecked until it passes.
        ASSERT_TRUE(arguments) << c.name;
        EXPECT_EQ(*arguments, c.arguments) << c.name;
    }
}

// A line with no words or with a quote left open yields no result at all, not a shortened list.
TEST(ExecLineTest, RejectsLinesThatNameNoProgram) {
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"empty", ""},
        {"blanks only", "   \t "},
        {"unterminated quote", "app \"/home/u/My Files"},
        {"escaped closing quote", "app \"abc\\\""},
    };
    for (const auto& c : cases) EXPECT_FALSE(SplitExecLine(c.line)) << c.name;
}

// Quoting for Exec and then escaping the string value must undo exactly on reading: for a\b, Exec
// quoting gives "a\\b" and the string escape doubles each backslash again, four in the file.
TEST(ExecLineTest, QuotedArgumentsSurviveTheFileRoundTrip) {
    const struct {
        const char* name;
        std::string argument;
        std::string inFile;  // what the Exec key holds in the file
    } cases[] = {
        {"plain path stays bare", "/usr/bin/orvane", "/usr/bin/orvane"},
        {"blank", "/opt/My Apps/orvane", "\"/opt/My Apps/orvane\""},
        {"double quote", "/opt/say \"hi\"/orvane", "\"/opt/say \\\\\"hi\\\\\"/orvane\""},
        {"single quote", "/home/o'neil/orvane", "\"/home/o'neil/orvane\""},
        {"dollar and backquote", "/x/$y/`z`", "\"/x/\\\\$y/\\\\`z\\\\`\""},
        {"backslash", "/x/a\\b", "\"/x/a\\\\\\\\b\""},
        {"percent sign", "/x/100%/orvane", "/x/100%%/orvane"},
        {"leading blank", " /x", "\" /x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = EscapeString(QuoteExecArgument(c.argument));
        EXPECT_EQ(stored, c.inFile);
        auto arguments = SplitExecLine(UnescapeString(stored));
        ASSERT_TRUE(arguments);
        // One argument only: quoting must keep blanks, such as the leading one of " /x", inside a
        // single argument.
        ASSERT_EQ(arguments->size(), 1u);
        // The launcher halves doubled percent signs when it expands field codes.
        std::string back = arguments->front();
        // After erasing one sign of a pair, the search resumes past the kept sign, so "%%%%"
        // becomes "%%" and not "%".
        for (std::size_t at = back.find("%%"); at != std::string::npos;
             at = back.find("%%", at + 1)) {
            back.erase(at, 1);
        }
        EXPECT_EQ(back, c.argument);
    }
}

// Keys are read only from the named group, with blanks around key and value trimmed; comments and
// lines without an equals sign are skipped, and Name[de] is a key of its own.
TEST(DesktopFileTest, ReadsOneGroupsKeys) {
    const std::string text =
        "# comment\n"
        "[Desktop Action new]\nExec=wrong\n"
        "[Desktop Entry]\n Name = Files \nExec=nautilus %U\nName[de]=Dateien\nbroken line\n"
        "[Other]\nExec=also wrong\n";
    const KeyValues entries = ReadGroup(text, "Desktop Entry");
    EXPECT_EQ(FindKey(entries, "Exec"), "nautilus %U");
    EXPECT_EQ(FindKey(entries, "Name"), "Files");
    EXPECT_EQ(FindKey(entries, "Name[de]"), "Dateien");
    EXPECT_FALSE(FindKey(entries, "Icon"));
    EXPECT_TRUE(ReadGroup(text, "Missing").empty());
}

}  // namespace
}  // namespace orv::lnx
