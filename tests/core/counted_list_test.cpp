// Counted lists: reading the count from any text, splitting the system's NUL-separated
// answers, compacting, and the label buffer helpers.
#include "core/drives/counted_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using namespace std::string_literals;

// Returns elements 1 through n, where n is the count CountOf reads from element 0, so comparisons
// cover only what the count admits. Anything above it is ignored. For example, a count of "2"
// yields list[1] and list[2].
std::vector<std::string> Entries(const CountedList& list) {
    const int n = CountOf(list);
    return std::vector<std::string>(list.begin() + 1, list.begin() + 1 + n);
}

// The rows show how CountOf reads element 0. The whole text, apart from surrounding blanks, must
// be a number, so "3 drives" gives 0. Fractions and exponents are read and truncated toward zero.
// Negatives give 0. Anything above 100, the last element, is clamped to 100.
TEST(CountedList, CountOfReadsAnyTextWithinTheList) {
    struct Row {
        const char* name;
        std::string text;
        int count;
    };
    const Row rows[] = {
        {"plain number", "3", 3},
        {"zero", "0", 0},
        {"empty text", "", 0},
        {"not a number", "three", 0},
        {"number followed by text", "3 drives", 0},
        {"fraction takes the integer part", "3.9", 3},
        {"blanks around", "  2 ", 2},
        {"exponent", "1e1", 10},
        {"negative is no entries", "-5", 0},
        {"negative fraction", "-0.5", 0},
        {"the last element", "100", 100},
        {"one past the last element", "101", 100},
        {"huge", "99999999999999999999999999", 100},
        {"huge exponent", "1e999999999999", 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh list per row, so only element 0 differs between rows.
        CountedList list{};
        list[0] = row.text;
        EXPECT_EQ(CountOf(list), row.count);
    }
}

// The delimiter counts as NUL when it is the word null in any letter case with blanks around it.
// The s suffix keeps the embedded NULs in the std::string, where a plain char pointer would end at
// the first one.
TEST(CountedList, SplitAtNulNamedByTheWordNull) {
    struct Row {
        const char* name;
        std::string delimiter;
    };
    const Row rows[] = {
        {"upper case", "NULL"},
        {"lower case", "null"},
        {"mixed case with spaces", "  NuLl "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountedList list{};
        SplitToArray("A:\\\0C:\\\0E:\\\0"s, row.delimiter, list, false);
        EXPECT_EQ(list[0], "3");
        EXPECT_EQ(Entries(list), (std::vector<std::string>{"A:\\", "C:\\", "E:\\"}));
    }
}

// A piece is taken only when a delimiter ends it, so trailing text is lost. Compact drops pieces
// that are empty or only blanks. A blank inside the word null stops it meaning NUL. An empty
// delimiter yields no entries, yet element 0 is still written as "0".
TEST(CountedList, SplitCases) {
    struct Row {
        const char* name;
        std::string source;
        std::string delimiter;
        bool compact;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {"text without NUL gives no entries", "C:\\", "NULL", false, {}},
        {"empty text gives no entries", "", "NULL", true, {}},
        {"text after the last NUL is dropped", "C:\\\0D:"s, "NULL", false, {"C:\\"}},
        {"empty pieces kept without compact", "\0C:\\\0"s, "NULL", false, {"", "C:\\"}},
        {"empty pieces dropped with compact",
         "\0C:\\\0  \0D:\\\0"s,
         "NULL",
         true,
         {"C:\\", "D:\\"}},
        {"another delimiter splits at its text", "a, b, c, ", ", ", false, {"a", "b", "c"}},
        {"the word null with a blank is no NUL", "x\0y\0"s, "NU LL", false, {}},
        {"an empty delimiter splits nowhere", "abc", "", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CountedList list{};
        SplitToArray(row.source, row.delimiter, list, row.compact);
        // The count is stored as decimal text, so it is compared with the size written by
        // to_string.
        EXPECT_EQ(list[0], std::to_string(row.entries.size()));
        EXPECT_EQ(Entries(list), row.entries);
    }
}

// SplitToArray rewrites element 0 and only the elements up to the new count. Element 2 onward
// keeps its earlier text, which is why Entries reads no further than the count.
TEST(CountedList, SplitLeavesStaleElementsAboveTheCount) {
    CountedList list{};
    for (int k = 1; k <= 5; ++k) list[static_cast<std::size_t>(k)] = "old" + std::to_string(k);
    SplitToArray("X:\\\0"s, "NULL", list, false);
    EXPECT_EQ(list[0], "1");
    EXPECT_EQ(list[1], "X:\\");
    EXPECT_EQ(list[2], "old2");
    EXPECT_EQ(list[5], "old5");
}

// 150 pieces in both modes stop at element 100, giving count "100" and p100 as the last entry
// kept.
TEST(CountedList, MoreThanAHundredPiecesAreCutAtTheLastElement) {
    std::string source;
    for (int k = 1; k <= 150; ++k) source += "p" + std::to_string(k) + '\0';
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "plain");
        CountedList list{};
        SplitToArray(source, "NULL", list, compact);
        EXPECT_EQ(list[0], "100");
        EXPECT_EQ(list[1], "p1");
        EXPECT_EQ(list[100], "p100");
    }
}

// CompactArray ignores the old count "2" and scans elements 1 to 100. It keeps each non-blank
// entry in order and drops " ". "  last " keeps its blanks. The three kept entries fill elements 1
// to 3, so element 50 still holds its own text.
TEST(CountedList, CompactWalksTheWholeArray) {
    CountedList list{};
    list[0] = "2";
    list[1] = " ";
    list[2] = "C:\\";
    list[50] = "stale";  // above the count, still gathered
    list[100] = "  last ";
    CompactArray(list);
    EXPECT_EQ(list[0], "3");
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"C:\\", "stale", "  last "}));
    // Elements above the new count keep what they held.
    EXPECT_EQ(list[50], "stale");
}

// With no non-blank entry, the count becomes "0", replacing text that was not a number.
TEST(CountedList, CompactOfAnEmptyListCountsZero) {
    CountedList list{};
    list[0] = "junk";
    CompactArray(list);
    EXPECT_EQ(list[0], "0");
}

// TrimAtNull cuts at the first NUL, or keeps the whole text when there is none. CleanVolumeLabel
// also gives "No Disc" for a buffer of exactly 1024 characters with no NUL, whatever they are,
// while 1023 and 1025 characters are kept. A disc really labelled "No Disc" comes out the same.
TEST(CountedList, LabelBuffers) {
    const std::string spaces(1024, ' ');
    struct Row {
        const char* name;
        std::string buffer;
        std::string trimmed;
        std::string label;
    };
    const Row rows[] = {
        {"untouched buffer", spaces, spaces, "No Disc"},
        {"label written", "MYDISC\0"s + spaces.substr(7), "MYDISC", "MYDISC"},
        {"empty label written", "\0"s + spaces.substr(1), "", ""},
        {"a disc labelled No Disc", "No Disc\0"s + spaces.substr(8), "No Disc", "No Disc"},
        {"short text without NUL", "ABC", "ABC", "ABC"},
        {"1023 characters without NUL", std::string(1023, 'x'), std::string(1023, 'x'),
         std::string(1023, 'x')},
        {"1025 characters without NUL", std::string(1025, 'x'), std::string(1025, 'x'),
         std::string(1025, 'x')},
        {"1024 characters of text", std::string(1024, 'L'), std::string(1024, 'L'), "No Disc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TrimAtNull(row.buffer), row.trimmed);
        EXPECT_EQ(CleanVolumeLabel(row.buffer), row.label);
    }
}

}  // namespace
}  // namespace orv
