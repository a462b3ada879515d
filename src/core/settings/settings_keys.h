// Every stored setting in one table: section, key, encoding and first-run default.
// Adding a setting is one line here; code names a setting by its Key constant.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

inline const char* const kAppName = "Orvane";

enum class Encoding {
    Flag,       // "01" on, "00" off ("Settings" section)
    HideFlag,   // "1" hide, "00" show ("HideMenu" section)
    Number,     // decimal text
    SpeedCode,  // "75" "35" "20" "1"
    Colour,     // "0" to "3"
    Drive,      // a drive string as listed in CdDrives
};

// The "Settings" keys, then the "HideMenu" keys, each group on lines of its own.
// clang-format off
enum class Key {
    OpenExplore, OpenClick, LoadStartup, CDColour, Speed, TimerCheck, AutoDelay, AutoCD,
    AutoExplore, EjectOnShutdown, CheckCDonStartup, PrimaryCD,
    HideExploreMenu, HideLockMenu, HideDiscMenu, HideHelpMenu, HideEjectOpenMenu, HideCloseMenu,
};
// clang-format on

struct KeyInfo {
    Key key;
    const char* section;
    const char* name;
    Encoding encoding;
    const char* firstRunDefault;  // nullptr: not seeded
};

inline constexpr std::array<KeyInfo, 18> kKeys{{
    {Key::OpenExplore, "Settings", "OpenExplore", Encoding::Flag, "01"},
    {Key::OpenClick, "Settings", "OpenClick", Encoding::Flag, nullptr},
    {Key::LoadStartup, "Settings", "LoadStartup", Encoding::Flag, "01"},
    {Key::CDColour, "Settings", "CDColour", Encoding::Colour, "0"},
    {Key::Speed, "Settings", "Speed", Encoding::SpeedCode, "35"},
    {Key::TimerCheck, "Settings", "TimerCheck", Encoding::Flag, nullptr},
    {Key::AutoDelay, "Settings", "AutoDelay", Encoding::Number, nullptr},
    {Key::AutoCD, "Settings", "AutoCD", Encoding::Flag, nullptr},
    {Key::AutoExplore, "Settings", "AutoExplore", Encoding::Flag, nullptr},
    {Key::EjectOnShutdown, "Settings", "EjectOnShutdown", Encoding::Flag, nullptr},
    {Key::CheckCDonStartup, "Settings", "CheckCDonStartup", Encoding::Flag, nullptr},
    {Key::PrimaryCD, "Settings", "PrimaryCD", Encoding::Drive, nullptr},
    {Key::HideExploreMenu, "HideMenu", "HideExploreMenu", Encoding::HideFlag, nullptr},
    {Key::HideLockMenu, "HideMenu", "HideLockMenu", Encoding::HideFlag, nullptr},
    {Key::HideDiscMenu, "HideMenu", "HideDiscMenu", Encoding::HideFlag, nullptr},
    {Key::HideHelpMenu, "HideMenu", "HideHelpMenu", Encoding::HideFlag, nullptr},
    {Key::HideEjectOpenMenu, "HideMenu", "HideEjectOpenMenu", Encoding::HideFlag, nullptr},
    {Key::HideCloseMenu, "HideMenu", "HideCloseMenu", Encoding::HideFlag, nullptr},
}};

const KeyInfo& InfoOf(Key key);

// Speed codes by Set_Speed index 0..3.
inline constexpr std::array<const char*, 4> kSpeedCodes{"75", "35", "20", "1"};

inline const char* const kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const char* const kRunValueName = "Orvane";

// A number read into a 32-bit variable: text that is a decimal number is rounded to the
// nearest whole number, halves to even; anything else (empty, not a number, outside the
// signed 32-bit range) gives nullopt and the caller leaves its target unchanged.
std::optional<std::int32_t> ParseStoredNumber(const std::string& text);

}  // namespace orv
