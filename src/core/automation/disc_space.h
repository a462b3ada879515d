// The space text of the disc information balloon: free space and total size in MB or KB,
// rounded and written in the user's regional number format.
#pragma once

#include <cstdint>
#include <string>

#include "core/seam.h"

namespace orv {

// Regional number format parameters, for machines that supply them as data.
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    int groupSize = 3;        // 0: no grouping
    bool leadingZero = true;  // "0.50" rather than ".50"
};

// `plain` as Regional::formatNumber receives it ("1234.50"), written in `format`.
std::string ApplyNumberFormat(const std::string& plain, const NumberFormat& format);
// `value` rounded to `decimals` places (halves away from zero), written with "." and no
// grouping.
std::string PlainNumber(double value, int decimals);
// "Free Space: 650.00 MB" / "Total Size: 1,024 KB" for a byte count.
std::string SpacePart(const std::string& caption, std::uint64_t bytes, Regional& regional);

}  // namespace orv
