// STUB: placeholder until this concern is written.

#include "core/settings/settings_keys.h"
namespace orv {
const KeyInfo& InfoOf(Key key) { return kKeys[static_cast<int>(key)]; }
std::optional<std::int32_t> ParseStoredNumber(const std::string&) { return std::nullopt; }
}
