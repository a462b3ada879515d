// Reading decimal text as a whole number, and the spaces around a text. Stored settings and
// the counts of drive lists are kept as text, and any text may turn up there, so the
// reading is exact, linear in the text's length and never overflows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

enum class Rounding {
    HalfToEven,  // to the nearest whole number, halves to the even neighbour
    TowardZero,  // the integer part
};

// Text that is a decimal number: optional blanks (spaces, tabs) around it, an optional sign,
// digits with an optional fraction ("7", "2.5", ".5", "3."), and an optional exponent
// ("1e3", "5E-1"). Anything else, the empty text included, gives nullopt. Magnitudes of
// 10^18 and more come back as the largest or smallest int64, far outside any range the
// callers accept.
std::optional<std::int64_t> DecimalToInteger(std::string_view text, Rounding rounding);

// Whether text that is a decimal number, by the same reading, is other than zero ("1",
// "0.3", "1e0": yes; "00", "-0", "0e5": no); nullopt for text that is no number.
std::optional<bool> DecimalIsNonZero(std::string_view text);

// The text without the spaces (only ' ', not tabs) at its start and end.
std::string TrimSpaces(const std::string& text);

}  // namespace orv
