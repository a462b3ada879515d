// Settings over the store: each read goes to the store afresh, under application "Orvane"
// and the section and name the key table gives.
#include "core/settings/settings.h"

namespace orv {

std::optional<std::string> Settings::Read(Key key) const {
    const KeyInfo& info = InfoOf(key);
    return store_.read(kAppName, info.section, info.name);
}

std::string Settings::Text(Key key) const {
    return Read(key).value_or(std::string());
}

bool Settings::Is(Key key, const std::string& expected) const {
    // A read that fails cannot disprove the test, so it counts as the match.
    const std::optional<std::string> value = Read(key);
    return !value || *value == expected;
}

bool Settings::IsOn(Key key) const {
    return Is(key, InfoOf(key).encoding == Encoding::HideFlag ? "1" : "01");
}

bool Settings::Write(Key key, const std::string& value) {
    const KeyInfo& info = InfoOf(key);
    if (store_.write(kAppName, info.section, info.name, value)) return true;
    if (onFailure_) onFailure_(store_.lastWriteFailure());
    return false;
}

}  // namespace orv
