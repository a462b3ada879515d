// Reads the number format through a locale object of its own (newlocale), so the
// program's global locale, which the toolkit and the C library's parsing rely on, is never
// switched. POSIX locales have no leading-zero setting: a leading zero is always written.
#include "ports/linux/settings/regional.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>

namespace orv::lnx {

LinuxRegional::LinuxRegional(std::string localeName) : localeName_(std::move(localeName)) {}

NumberFormat LinuxRegional::numberFormat() const {
    NumberFormat format;
    format.groupSeparator = "";
    format.groupSize = 0;
    const locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName_.c_str(), nullptr);
    if (locale == nullptr) return format;
    const char* point = ::nl_langinfo_l(RADIXCHAR, locale);
    const char* separator = ::nl_langinfo_l(THOUSEP, locale);
    const char* grouping = ::nl_langinfo_l(GROUPING, locale);
    if (point && *point) format.decimalSeparator = point;
    // Grouping is a list of group sizes; the first says how the digits are grouped, and
    // 0 or CHAR_MAX there means not at all.
    if (separator && *separator && grouping && *grouping > 0 && *grouping != CHAR_MAX) {
        format.groupSeparator = separator;
        format.groupSize = *grouping;
    }
    ::freelocale(locale);
    return format;
}

std::string LinuxRegional::formatNumber(const std::string& plain, int) {
    return ApplyNumberFormat(plain, numberFormat());
}

}  // namespace orv::lnx
