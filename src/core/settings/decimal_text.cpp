// Reading decimal text as a whole number: the digits are kept as text and rounded by
// looking at them, so that "2.5000000000000000001" rounds up where a double would not.
// Also the trimming of spaces that the drive lists and the icon's tip share.
#include "core/settings/decimal_text.h"

#include <limits>
#include <string>

namespace orv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Beyond this the exponent only decides "zero" or "too large"; capping it keeps the
// arithmetic in range whatever the text holds.
constexpr std::int64_t kExponentCap = 1'000'000;
// 18 digits always fit in an int64.
constexpr std::int64_t kMaxIntegerDigits = 18;

// A decimal number as read from text: its sign, its significant digits without leading
// zeros, and where the decimal point falls among them (pointAt digits stand before it;
// negative or beyond the digits is fine). No digits at all: the number is zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t pointAt = 0;
};

// The one reader of what a number is; nullopt for text that is none.
std::optional<Decimal> ScanDecimal(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    const std::string_view s = text.substr(b, e - b);

    Decimal d;
    std::size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) d.negative = s[p++] == '-';

    std::size_t seen = 0;
    for (; p < s.size() && IsDigit(s[p]); ++p, ++seen) {
        if (d.digits.empty() && s[p] == '0') continue;
        d.digits.push_back(s[p]);
        ++d.pointAt;
    }
    if (p < s.size() && s[p] == '.') {
        for (++p; p < s.size() && IsDigit(s[p]); ++p, ++seen) {
            if (d.digits.empty() && s[p] == '0') {
                --d.pointAt;
                continue;
            }
            d.digits.push_back(s[p]);
        }
    }
    if (seen == 0) return std::nullopt;

    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) expNegative = s[p++] == '-';
        if (p == s.size() || !IsDigit(s[p])) return std::nullopt;
        std::int64_t exponent = 0;
        for (; p < s.size() && IsDigit(s[p]); ++p) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (s[p] - '0');
        }
        d.pointAt += expNegative ? -exponent : exponent;
    }
    if (p != s.size()) return std::nullopt;
    return d;
}

}  // namespace

std::optional<bool> DecimalIsNonZero(std::string_view text) {
    const std::optional<Decimal> d = ScanDecimal(text);
    if (!d) return std::nullopt;
    return !d->digits.empty();
}

std::optional<std::int64_t> DecimalToInteger(std::string_view text, Rounding rounding) {
    const std::optional<Decimal> scanned = ScanDecimal(text);
    if (!scanned) return std::nullopt;
    const bool negative = scanned->negative;
    const std::string& digits = scanned->digits;
    const std::int64_t pointAt = scanned->pointAt;

    if (digits.empty()) return 0;  // every digit was a zero: "-0", "0.000", "0e9"
    if (pointAt > kMaxIntegerDigits) {
        return negative ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
    }

    std::int64_t whole = 0;
    for (std::int64_t k = 0; k < pointAt; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
    }

    if (rounding == Rounding::HalfToEven) {
        // The fraction is compared with one half by its digits alone.
        const std::size_t fracStart = pointAt > 0 ? static_cast<std::size_t>(pointAt) : 0;
        if (pointAt >= 0 && fracStart < digits.size()) {
            const char first = digits[fracStart];
            bool moreAfterFirst = false;
            for (std::size_t k = fracStart + 1; k < digits.size() && !moreAfterFirst; ++k) {
                moreAfterFirst = digits[k] != '0';
            }
            const bool above = first > '5' || (first == '5' && moreAfterFirst);
            const bool half = first == '5' && !moreAfterFirst;
            if (above || (half && whole % 2 != 0)) ++whole;
        }
    }
    return negative ? -whole : whole;
}

std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace orv
