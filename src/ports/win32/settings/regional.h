// The user's regional number format on Windows: GetNumberFormatA with the user's separators,
// grouping and leading zero, and the number of decimals the caller asks for.
// Usage: `orv::w32::Win32Regional regional;` and hand it to the core as its Regional.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class Win32Regional : public Regional {
public:
    std::string formatNumber(const std::string& plain, int decimals) override;
};

}  // namespace orv::w32
