// Starting other programs: the association lookup and command line of LaunchDocument and the
// text helpers under it (the commands that use them: launch_commands_test.cpp).
#include "core/automation/launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "sim/sim_machine.h"

namespace orv {
namespace {

// The key the open command is read from once ".htm" names the class "htmlfile"; setting a value on
// it stands for the class's registered command in the cases below.
const char* const kCommandKey = "htmlfile\\shell\\open\\command";
// A command whose program path holds a blank and whose marker is already in quotes, so a blank
// document path dropped into it must not be quoted a second time.
const char* const kBrowser = R"("C:\Program Files\Web Browser\browser.exe" "%1")";

// Builds a value whose key and value both exist. The type follows the cases' names: 1 string, 2
// expandable string, 3 binary, 4 number, 7 multi-string. readOk false makes the read itself fail
// while the value still exists.
ClassesValue Value(std::uint32_t type, std::string data, bool readOk = true) {
    return ClassesValue{true, true, type, readOk, std::move(data)};
}

struct LaunchCase {
    const char* name;
    const char* document;
    std::optional<ClassesValue> command;  // nullopt: the class has no open command
    // Whether ".htm" is mapped to "htmlfile"; without that mapping the command key is never
    // reached, whatever it holds.
    bool classRegistered;
    const char* started;      // nullptr: no command line may start
    bool handedOver = false;  // with no command line: the launcher opens the document itself
};

class LaunchDocumentTest : public ::testing::TestWithParam<LaunchCase> {};

// Each case builds a fresh launcher, so nothing registered by one case leaks into the next.
TEST_P(LaunchDocumentTest, StartsTheAssociatedCommandLine) {
    const LaunchCase& c = GetParam();
    sim::SimLauncher launcher;
    if (c.classRegistered) launcher.setString(".htm", "htmlfile");
    if (c.command) launcher.setValue(kCommandKey, *c.command);

    // The result is true when a command line started or the document was handed to the launcher to
    // open itself.
    const bool result = LaunchDocument(launcher, c.document);

    // With no command line, either the document is handed over and the call returns true, or, for
    // a path with no usable extension, nothing happens at all and it returns false.
    if (c.started == nullptr) {
        EXPECT_EQ(result, c.handedOver);
        EXPECT_TRUE(launcher.started.empty());
        const std::vector<std::string> opened =
            c.handedOver ? std::vector<std::string>{c.document} : std::vector<std::string>{};
        EXPECT_EQ(launcher.openedDocuments, opened);
        return;
    }
    // A started command line and a hand-over never happen together, and exactly one start is
    // recorded.
    EXPECT_TRUE(launcher.openedDocuments.empty());
    EXPECT_TRUE(result);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].commandLine, c.started);
    EXPECT_EQ(launcher.started[0].state, WindowState::MaximizedFocused);
}

// In "QuotedMarkerTakesABlankPathOnceQuoted" the template already has "%1", so the path goes in
// bare between those quotes; "UnquotedMarkerQuotesABlankPath" adds quotes because the path holds a
// blank. The inserted path's own %1 is not replaced again. The NUL case is 21 bytes and the
// command ends at its NUL, so "garbage" never reaches the command line. The last two rows return
// false and open nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchDocumentTest,
    ::testing::Values(
        LaunchCase{"MarkerTwiceGetsTheDocumentTwice", R"(C:\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1 /title=%1"), true,
                   R"(viewer.exe C:\Orvane\Help.htm /title=C:\Orvane\Help.htm)"},
        LaunchCase{"NoMarkerAppendsTheDocument", R"(C:\Orvane\Help.htm)", Value(1, "viewer.exe"),
                   true, R"(viewer.exe C:\Orvane\Help.htm)"},
        LaunchCase{"NoMarkerAppendsABlankPathQuoted", R"(C:\Program Files\Orvane\Help.htm)",
                   Value(1, "viewer.exe"), true,
                   R"(viewer.exe "C:\Program Files\Orvane\Help.htm")"},
        LaunchCase{
            "QuotedMarkerTakesABlankPathOnceQuoted", R"(C:\Program Files\Orvane\Help.htm)",
            Value(1, kBrowser), true,
            R"("C:\Program Files\Web Browser\browser.exe" "C:\Program Files\Orvane\Help.htm")"},
        LaunchCase{"UnquotedMarkerQuotesABlankPath", R"(C:\Program Files\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1 -nohome"), true,
                   R"(viewer.exe "C:\Program Files\Orvane\Help.htm" -nohome)"},
        LaunchCase{"QuotedAndUnquotedMarkersEachQuotedOnce", R"(C:\My Docs\a.htm)",
                   Value(1, R"(v.exe "%1" %1)"), true,
                   R"(v.exe "C:\My Docs\a.htm" "C:\My Docs\a.htm")"},
        LaunchCase{"DocumentHoldingTheMarkerIsInsertedOncePerMarker", R"(C:\x%1y\Help.htm)",
                   Value(1, "viewer.exe %1 %1"), true,
                   R"(viewer.exe C:\x%1y\Help.htm C:\x%1y\Help.htm)"},
        LaunchCase{"TemplateCutAtItsNul", R"(C:\Orvane\Help.htm)",
                   Value(1, std::string("viewer.exe %1\0garbage", 21)), true,
                   R"(viewer.exe C:\Orvane\Help.htm)"},
        LaunchCase{"CommandOfAnotherValueTypeIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(3, "viewer.exe %1"), true, nullptr, true},
        LaunchCase{"ExpandableStringCountsAsAnotherTypeAndIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(2, "viewer.exe %1"), true, nullptr, true},
        LaunchCase{"UnreadableCommandIsHandedOver", R"(C:\Orvane\Help.htm)",
                   Value(1, "viewer.exe %1", false), true, nullptr, true},
        LaunchCase{"EmptyCommandIsHandedOver", R"(C:\Orvane\Help.htm)", Value(1, ""), true, nullptr,
                   true},
        LaunchCase{"ClassWithoutCommandIsHandedOver", R"(C:\Orvane\Help.htm)", std::nullopt, true,
                   nullptr, true},
        LaunchCase{"NoClassIsHandedOver", R"(C:\Orvane\Help.htm)", Value(1, "viewer.exe %1"), false,
                   nullptr, true},
        LaunchCase{"NoExtensionStartsNothing", R"(C:\Orvane\Help)", Value(1, "viewer.exe %1"), true,
                   nullptr},
        LaunchCase{"DotOnlyInAFolderNameFindsNoClass", R"(C:\Orvane.1\Help)",
                   Value(1, "viewer.exe %1"), true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the system has an association service, its answer (the user's own choice) is the
// command, whatever the class registry holds; the command line is built as from the registry.
TEST(LaunchDocument, TheAssociationServiceAnswersBeforeTheRegistry) {
    const struct {
        const char* name;
        std::string answer;
        const char* started;  // nullptr: nothing started, the document handed over
    } rows[] = {
        {"the user's browser, marker quoted", kBrowser,
         R"("C:\Program Files\Web Browser\browser.exe" "C:\Program Files\Orvane\Help.htm")"},
        {"a command without a marker", "viewer.exe",
         R"(viewer.exe "C:\Program Files\Orvane\Help.htm")"},
        {"no command (a shell handler only)", "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimLauncher launcher;
        launcher.setString(".htm", "htmlfile");
        // The registry's own command is set in every row, so a started legacy.exe would mean the
        // service's answer was passed over.
        launcher.setString(kCommandKey, "legacy.exe %1");
        // An empty answer means the service gave no command line; the document is then handed
        // over, and the call still returns true.
        launcher.associated = row.answer;
        const std::string document = R"(C:\Program Files\Orvane\Help.htm)";
        EXPECT_TRUE(LaunchDocument(launcher, document));
        // The service is asked exactly once per launch, with the extension including its leading
        // dot.
        EXPECT_EQ(launcher.associationsAsked, std::vector<std::string>{".htm"});
        if (row.started == nullptr) {
            EXPECT_TRUE(launcher.started.empty());
            EXPECT_EQ(launcher.openedDocuments, std::vector<std::string>{document});
        } else {
            ASSERT_EQ(launcher.started.size(), 1u);
            EXPECT_EQ(launcher.started[0].commandLine, row.started);
            EXPECT_TRUE(launcher.openedDocuments.empty());
        }
    }
}

// A start that the system refuses still counts as one attempt in started, but LaunchDocument
// reports false.
TEST(LaunchDocument, AStartThatFailsIsReportedAsNotStarted) {
    sim::SimLauncher launcher;
    launcher.setString(".htm", "htmlfile");
    launcher.setString(kCommandKey, "missing.exe %1");
    launcher.startSucceeds = false;
    EXPECT_FALSE(LaunchDocument(launcher, "C:\\Orvane\\Help.htm"));
    EXPECT_EQ(launcher.started.size(), 1u);
}

struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
};

class FileExtension : public ::testing::TestWithParam<ExtensionCase> {};

// The extension is everything after the last dot anywhere in the path, not only in the file name:
// "C:\My.Folder\Help" yields "Folder\Help". A path ending in a dot or holding none yields nothing.
TEST_P(FileExtension, IsWhatFollowsTheLastDot) {
    EXPECT_EQ(GetFileExtension(GetParam().path), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileExtension,
    ::testing::Values(ExtensionCase{"Plain", R"(C:\Orvane\Help.htm)", "htm"},
                      ExtensionCase{"LastOfSeveral", "page.tar.html", "html"},
                      ExtensionCase{"DotInFolderOnly", R"(C:\My.Folder\Help)", R"(Folder\Help)"},
                      ExtensionCase{"DotInFolderAndFile", R"(C:\My.Folder\Help.htm)", "htm"},
                      ExtensionCase{"NoDot", R"(C:\Orvane\Help)", ""},
                      ExtensionCase{"TrailingDot", "Help.", ""},
                      ExtensionCase{"WebAddress", "https://orvane.example/updates.html", "html"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplaceCase {
    const char* name;
    const char* target;
    const char* pattern;
    const char* replacement;
    const char* result;
    bool replaced;
};

class ReplaceTextTest : public ::testing::TestWithParam<ReplaceCase> {};

// ReplaceText edits target in place and returns whether it found the pattern at least once.
TEST_P(ReplaceTextTest, ReplacesEveryOccurrenceOnce) {
    const ReplaceCase& c = GetParam();
    std::string target = c.target;
    EXPECT_EQ(ReplaceText(target, c.pattern, c.replacement), c.replaced);
    EXPECT_EQ(target, c.result);
}

// Searching resumes after each inserted replacement, so replacements are never searched again. In
// "ReplacementGrowsAroundPattern", "aa" becomes "aba" followed by "a" after the first hit; the
// search resumes at index 3, and the second a gives "abaaba". An empty pattern replaces nothing
// and returns false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTextTest,
    ::testing::Values(ReplaceCase{"Twice", "a %1 b %1", "%1", "X", "a X b X", true},
                      ReplaceCase{"AtBothEnds", "%1-%1", "%1", "yy", "yy-yy", true},
                      ReplaceCase{"InsertedTextNotSearchedAgain", "%1", "%1", "%1%1", "%1%1", true},
                      ReplaceCase{"ReplacementGrowsAroundPattern", "aa", "a", "aba", "abaaba",
                                  true},
                      ReplaceCase{"NotFound", "viewer.exe", "%1", "X", "viewer.exe", false},
                      ReplaceCase{"EmptyPatternMatchesNothing", "abc", "", "X", "abc", false},
                      ReplaceCase{"EmptyTarget", "", "%1", "X", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RegValueCase {
    const char* name;
    ClassesValue value;
    const char* text;
};

class RegValue : public ::testing::TestWithParam<RegValueCase> {};

// QueryRegValue turns a value into text: strings and numbers give their text, and every other
// outcome gives nothing.
TEST_P(RegValue, ReadsStringsAndNumbersOnly) {
    sim::SimLauncher launcher;
    launcher.setValue("key", GetParam().value);
    EXPECT_EQ(QueryRegValue(launcher, "key", ""), GetParam().text);
}

// A number is four bytes read as an unsigned little-endian integer: 01 02 00 00 gives 1 + 2 × 256
// = 513, and four FF bytes give 4294967295. Fewer than four bytes, a failed read or any type other
// than 1 and 4 gives nothing. An expandable string is not expanded, and a string stops at its
// first NUL, so "html\0file\0" reads "html".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegValue,
    ::testing::Values(
        RegValueCase{"String", Value(1, "htmlfile"), "htmlfile"},
        RegValueCase{"StringUpToFirstNul", Value(1, std::string("html\0file\0", 10)), "html"},
        RegValueCase{"EmptyString", Value(1, ""), ""},
        RegValueCase{"StringReadFails", Value(1, "htmlfile", false), ""},
        RegValueCase{"Number", Value(4, std::string("\x2A\0\0\0", 4)), "42"},
        RegValueCase{"NumberLittleEndian", Value(4, std::string("\x01\x02\0\0", 4)), "513"},
        RegValueCase{"NumberAllBitsSet", Value(4, std::string("\xFF\xFF\xFF\xFF", 4)),
                     "4294967295"},
        RegValueCase{"NumberReadFails", Value(4, std::string("\x2A\0\0\0", 4), false), ""},
        RegValueCase{"NumberTooShort", Value(4, std::string("\x2A\0", 2)), ""},
        RegValueCase{"ExpandableString", Value(2, "%SystemRoot%\\x.exe"), ""},
        RegValueCase{"Binary", Value(3, "abc"), ""},
        RegValueCase{"MultiString", Value(7, std::string("a\0b\0\0", 5)), ""},
        RegValueCase{"ValueMissing", ClassesValue{true, false, 1, false, ""}, ""},
        RegValueCase{"KeyMissing", ClassesValue{}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A key the launcher never heard of reads as nothing rather than failing.
TEST(RegValue, AKeyNeverRegisteredReadsEmpty) {
    sim::SimLauncher launcher;
    EXPECT_EQ(QueryRegValue(launcher, ".htm", ""), "");
}

}  // namespace
}  // namespace orv
