// The space text of the disc information balloon: free space and total size in MB or KB,
// rounded and written in the user's regional number format. The number formatting is also
// used by machines that have only the format's parameters (the simulated machine, Linux).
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

// `plain` as Regional::formatNumber receives it ("1234.50"), written in `format`. Text that
// is not of that shape (digits, optionally a "." and more digits) comes back unchanged.
std::string ApplyNumberFormat(const std::string& plain, const NumberFormat& format);
// numerator / denominator, divided exactly and rounded to `decimals` places (0 to 6; halves
// away from zero), written with "." and no grouping: (681574400, 1048576, 2) -> "650.00".
// The denominator must not be 0 and must stay below 2^32.
std::string PlainNumber(std::uint64_t numerator, std::uint64_t denominator, int decimals);
// caption + the figure + unit for a byte count: "Free Space: " and 681574400 bytes give
// "Free Space: 650.00 MB"; below 1,048,576 bytes the figure is whole KB ("1,024 KB").
std::string SpacePart(const std::string& caption, std::uint64_t bytes, Regional& regional);

}  // namespace orv
