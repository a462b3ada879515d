// Starting with the desktop session: the Run value "Orvane" becomes the autostart entry
// $XDG_CONFIG_HOME/autostart/orvane.desktop. Usage: `AutostartEntry entry;` or, in tests,
// `AutostartEntry entry(folder + "/autostart/orvane.desktop");`.
#pragma once

#include <string>

#include "core/seam.h"

namespace orv::lnx {

// A program path turns the entry on; the empty text keeps the file and disables it with
// Hidden=true, as clearing the Run value keeps the value. Calls for any other key or value
// are not ours and change nothing. A file that could not be written gives false, and
// lastWriteFailure() names it with the system's reason.
class AutostartEntry : public StartupEntry {
public:
    AutostartEntry();
    explicit AutostartEntry(std::string filePath);

    bool saveString(std::uint32_t root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data) override;
    WriteFailure lastWriteFailure() const override { return failure_; }

    const std::string& filePath() const { return path_; }

private:
    bool failed();  // notes errno's account and returns false

    std::string path_;
    WriteFailure failure_;
};

// The entry's text for `programPath`; `enabled` false writes Hidden=true.
std::string AutostartFileText(const std::string& programPath, bool enabled);

}  // namespace orv::lnx
