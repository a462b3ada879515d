// Counted lists: the fixed 101-element text arrays every drive list uses (element 0 holds
// the number of entries as decimal text, elements 1..n the entries), and the text helpers
// that fill them from the operating system's NUL-separated answers.
#pragma once

#include <array>
#include <string>

namespace orv {

constexpr int kCountedListLast = 100;
using CountedList = std::array<std::string, kCountedListLast + 1>;

// The number of entries: the integer part of element 0's numeric value; text that is not a
// number counts as 0. Clamped to 0..100 so that no reader walks past the last element.
int CountOf(const CountedList& list);

// Splits `source` at `delimiter` into `pieces`. The delimiter "NULL" (any case, surrounding
// blanks ignored) names the NUL character. Text after the last delimiter is dropped.
void SplitToArray(const std::string& source, const std::string& delimiter, CountedList& pieces,
                  bool compact);
// Drops blank entries (walking the whole array, not just up to the count).
void CompactArray(CountedList& entries);
// The part of `source` before its first NUL character (all of it when there is none).
std::string TrimAtNull(const std::string& source);
// The label held in a 1024-character label buffer, or "No Disc" when the buffer holds no NUL.
std::string CleanVolumeLabel(const std::string& source);

}  // namespace orv
