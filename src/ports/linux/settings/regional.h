// The user's number format: decimal point and digit grouping of the LC_NUMERIC locale the
// environment names. Usage: `LinuxRegional regional;`, or `LinuxRegional("de_DE.UTF-8")`.
#pragma once

#include <string>

#include "core/automation/disc_space.h"
#include "core/seam.h"

namespace orv::lnx {

class LinuxRegional : public Regional {
public:
    // `localeName` empty: the one LC_ALL, LC_NUMERIC or LANG names, as the user set it.
    explicit LinuxRegional(std::string localeName = "");

    std::string formatNumber(const std::string& plain, int decimals) override;

    // The format parameters the locale gives; the C locale's when it cannot be loaded.
    NumberFormat numberFormat() const;

private:
    std::string localeName_;
};

}  // namespace orv::lnx
