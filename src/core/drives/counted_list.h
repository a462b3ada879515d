// Counted lists: the fixed 101-element text arrays every drive list uses (element 0 holds
// the number of entries as decimal text, elements 1..n the entries), and the text helpers
// that fill them from the operating system's NUL-separated answers.
#pragma once

#include <array>
#include <string>

namespace orv {

constexpr int kCountedListLast = 100;
using CountedList = std::array<std::string, kCountedListLast + 1>;

// The label of a drive that holds no readable disc.
inline const char* const kNoDisc = "No Disc";

// The number of entries: the integer part of element 0's numeric value; text that is not a
// number counts as 0. Clamped to 0..100 so that no reader walks past the last element.
int CountOf(const CountedList& list);

// Splits `source` at `delimiter` into entries 1, 2, ... of `pieces` and sets element 0 to
// their number; elements above it keep what they held. The delimiter "NULL" (any case,
// surrounding spaces ignored) names the NUL character; any other text splits at itself, and
// the empty text splits nowhere. Text after the last delimiter is dropped. At most 100
// entries are written: a longer answer is cut there. With `compact` on, CompactArray follows.
void SplitToArray(const std::string& source, const std::string& delimiter, CountedList& pieces,
                  bool compact);
// Keeps, in order, every element 1..100 that is not blank (spaces only), whatever the count
// said, writes them to elements 1..k and sets element 0 to k; elements above k stay as they
// were.
void CompactArray(CountedList& entries);
// The part of `source` before its first NUL character (all of it when there is none).
std::string TrimAtNull(const std::string& source);
// The label held in a 1024-character label buffer, or kNoDisc when the buffer holds no NUL
// (the volume query wrote nothing into it).
std::string CleanVolumeLabel(const std::string& source);

}  // namespace orv
