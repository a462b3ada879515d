// STUB: placeholder until this concern is written.

#include "core/settings/settings.h"
namespace orv {
std::optional<std::string> Settings::Read(Key) const { return std::string(); }
std::string Settings::Text(Key) const { return {}; }
bool Settings::Is(Key, const std::string&) const { return false; }
bool Settings::IsOn(Key) const { return false; }
bool Settings::Write(Key, const std::string&) { return false; }
}
