// Formats a plain number ("1234.50") as the user's settings write numbers. Everything but
// the number of decimals comes from the user's locale; a failure gives the plain text back.
#include "ports/win32/settings/regional.h"

#include <windows.h>

#include <vector>

namespace orv::w32 {

namespace {

std::string LocaleText(LCTYPE what) {
    char buffer[128] = {};
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer) : std::string();
}

UINT LocaleNumber(LCTYPE what, UINT fallback) {
    const std::string text = LocaleText(what);
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return fallback;
    }
    return static_cast<UINT>(std::stoul(text));
}

// The locale writes grouping as "3;0" (threes throughout), "3;2;0" (three, then twos) or
// "3" (one group of three only); NUMBERFMT wants 3, 32 and 30 for these.
UINT GroupingOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.empty() || digits.size() > 9) return 3;
    if (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    } else if (digits != "0") {
        digits += '0';
    }
    return static_cast<UINT>(std::stoul(digits));
}

}  // namespace

std::string Win32Regional::formatNumber(const std::string& plain, int decimals) {
    // An empty text is no number, though some systems format it as zero.
    if (plain.empty()) return plain;
    std::string decimalSeparator = LocaleText(LOCALE_SDECIMAL);
    std::string thousandSeparator = LocaleText(LOCALE_STHOUSAND);
    if (decimalSeparator.empty()) return plain;
    NUMBERFMTA format{};
    format.NumDigits = decimals < 0 ? 0 : static_cast<UINT>(decimals);
    format.LeadingZero = LocaleNumber(LOCALE_ILZERO, 1);
    format.Grouping = GroupingOf(LocaleText(LOCALE_SGROUPING));
    format.lpDecimalSep = decimalSeparator.data();
    format.lpThousandSep = thousandSeparator.data();
    format.NegativeOrder = LocaleNumber(LOCALE_INEGNUMBER, 1);
    // The buffer is sized by trying, not by asking: some systems answer the size question
    // with a figure too small for the text.
    for (std::size_t size = 64; size <= 4096; size *= 4) {
        std::vector<char> out(size, '\0');
        const int n = GetNumberFormatA(LOCALE_USER_DEFAULT, 0, plain.c_str(), &format, out.data(),
                                       static_cast<int>(size));
        if (n > 0) return std::string(out.data());
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return plain;
}

}  // namespace orv::w32
