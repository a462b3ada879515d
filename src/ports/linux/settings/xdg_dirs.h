// The XDG base directories of this user: where configuration and data live and the search
// lists behind them, taken from the environment with the standard fallbacks. Tests build
// one by hand. Usage: `XdgDirs dirs = XdgDirs::fromEnvironment();`
#pragma once

#include <string>
#include <vector>

namespace orv::lnx {

struct XdgDirs {
    std::string configHome;               // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::string> configDirs;  // $XDG_CONFIG_DIRS, else /etc/xdg
    std::string dataHome;                 // $XDG_DATA_HOME, else ~/.local/share
    std::vector<std::string> dataDirs;    // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
    std::vector<std::string> desktops;    // $XDG_CURRENT_DESKTOP, lower case, in order

    static XdgDirs fromEnvironment();
};

// The user's home folder: $HOME, else the password database; empty when neither says.
std::string HomeFolder();

}  // namespace orv::lnx
