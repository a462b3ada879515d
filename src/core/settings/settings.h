// Reading and writing settings with the program's rules: every read goes to the store
// afresh, a missing key reads as the empty text, and a read that fails counts as a match
// for the test being made.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/seam.h"
#include "core/settings/settings_keys.h"

namespace orv {

class Settings {
public:
    explicit Settings(SettingsStore& store) : store_(store) {}

    // The stored text; nullopt when the read failed.
    std::optional<std::string> Read(Key key) const;
    // The stored text, the empty text when missing or unreadable.
    std::string Text(Key key) const;
    // True when the value is exactly `expected`, or when it could not be read.
    bool Is(Key key, const std::string& expected) const;
    // Flag tests: "01" for Settings flags, "1" for HideMenu flags.
    bool IsOn(Key key) const;
    // False when the store could not write it; the failure handler hears of it first.
    bool Write(Key key, const std::string& value);

    // Called after each write that failed, with the store's account of it.
    using FailureHandler = std::function<void(const std::optional<WriteFailure>&)>;
    void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

private:
    SettingsStore& store_;
    FailureHandler onFailure_;
};

}  // namespace orv
