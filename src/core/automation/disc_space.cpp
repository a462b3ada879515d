// The figures of the disc information balloon: exact division of a byte count, rounding,
// and the regional number format (grouping, decimal separator, leading zero).
#include "core/automation/disc_space.h"

#include <algorithm>

namespace orv {

namespace {

bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Grouped(const std::string& digits, const std::string& separator, int groupSize) {
    if (groupSize <= 0) return digits;
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % static_cast<std::size_t>(groupSize) == 0) out += separator;
        out += digits[k];
    }
    return out;
}

}  // namespace

std::string ApplyNumberFormat(const std::string& plain, const NumberFormat& format) {
    const std::size_t dot = plain.find('.');
    std::string whole = plain.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : plain.substr(dot + 1);
    // Anything else is not ours to reshape: the caller's text is kept as it came.
    if (!AllDigits(whole) || (dot != std::string::npos && !AllDigits(fraction))) return plain;
    if (dot == std::string::npos) return Grouped(whole, format.groupSeparator, format.groupSize);
    // Without a leading zero a fraction below one starts at the separator (".50"); a whole
    // number keeps its "0", as there would be nothing left to show.
    if (!format.leadingZero && whole.find_first_not_of('0') == std::string::npos) whole.clear();
    return Grouped(whole, format.groupSeparator, format.groupSize) + format.decimalSeparator +
           fraction;
}

std::string PlainNumber(std::uint64_t numerator, std::uint64_t denominator, int decimals) {
    if (denominator == 0) return "0";
    decimals = std::clamp(decimals, 0, 6);
    std::uint64_t scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    // Integer arithmetic keeps the division exact for every byte count: the whole part and
    // the remainder are taken apart, and only the remainder (below 2^32) is scaled.
    std::uint64_t whole = numerator / denominator;
    const std::uint64_t rest = numerator % denominator;
    std::uint64_t fraction = (rest * scale * 2 + denominator) / (denominator * 2);
    if (fraction == scale) {
        ++whole;
        fraction = 0;
    }
    std::string text = std::to_string(whole);
    if (decimals > 0) {
        std::string digits = std::to_string(fraction);
        text += '.' + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
    }
    return text;
}

std::string SpacePart(const std::string& caption, std::uint64_t bytes, Regional& regional) {
    // The exact quotient bytes / 1024 reaches 1024 at exactly 1,048,576 bytes.
    if (bytes >= 1048576) {
        return caption + regional.formatNumber(PlainNumber(bytes, 1048576, 2), 2) + " MB";
    }
    return caption + regional.formatNumber(PlainNumber(bytes, 1024, 0), 0) + " KB";
}

}  // namespace orv
