// The key table's look-up, and the reading of a stored number into 32-bit state: text
// that is no number, or none that fits, leaves the target as it was.
#include "core/settings/settings_keys.h"

#include <limits>

#include "core/settings/decimal_text.h"

namespace orv {

const KeyInfo& InfoOf(Key key) {
    for (const auto& info : kKeys) {
        if (info.key == key) return info;
    }
    // Every Key has its row (checked at compile time below); this is never reached.
    return kKeys[0];
}

namespace {

constexpr bool RowsFollowKeyOrder() {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        if (static_cast<std::size_t>(kKeys[k].key) != k) return false;
    }
    return true;
}
static_assert(RowsFollowKeyOrder(), "kKeys must hold one row per Key, in Key order");

}  // namespace

std::optional<std::int32_t> ParseStoredNumber(const std::string& text) {
    const auto value = DecimalToInteger(text, Rounding::HalfToEven);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

}  // namespace orv
