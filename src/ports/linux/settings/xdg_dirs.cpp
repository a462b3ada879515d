// Reads the XDG base directory variables. A relative path in them is ignored, as the
// base directory rules ask: it would mean something different in every working folder.
#include "ports/linux/settings/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace orv::lnx {

namespace {

// An unset variable and one set to the empty text both come back empty, so callers treat the two
// alike.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Empty parts are dropped, so "a::b:" split on ':' gives "a" and "b", and an empty text gives
// none; the loop runs until from passes the end so a last part with no separator after it is kept.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find(separator, from);
        if (to == std::string::npos) to = text.size();
        if (to > from) parts.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return parts;
}

std::string AbsoluteOr(const std::string& value, const std::string& fallback) {
    return !value.empty() && value[0] == '/' ? value : fallback;
}

// SplitList never yields an empty part, so part[0] exists; when no part is absolute the whole
// fallback is used, e.g. "rel:x" gives {"/etc/xdg"}.
std::vector<std::string> AbsoluteListOr(const std::string& value,
                                        std::vector<std::string> fallback) {
    std::vector<std::string> list;
    for (const std::string& part : SplitList(value, ':')) {
        if (part[0] == '/') list.push_back(part);
    }
    return list.empty() ? fallback : list;
}

}  // namespace

std::string HomeFolder() {
    const std::string home = Variable("HOME");
    // $HOME is taken as it stands, even when relative; the password database is asked only when it
    // is unset or empty.
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

XdgDirs XdgDirs::fromEnvironment() {
    const std::string home = HomeFolder();
    XdgDirs dirs;
    dirs.configHome = AbsoluteOr(Variable("XDG_CONFIG_HOME"), home + "/.config");
    dirs.configDirs = AbsoluteListOr(Variable("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    dirs.dataHome = AbsoluteOr(Variable("XDG_DATA_HOME"), home + "/.local/share");
    dirs.dataDirs = AbsoluteListOr(Variable("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    for (std::string desktop : SplitList(Variable("XDG_CURRENT_DESKTOP"), ':')) {
        // Lower-cased byte by byte through unsigned char, so a byte above 127 never reaches
        // tolower as a negative value.
        for (char& c : desktop) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        dirs.desktops.push_back(desktop);
    }
    return dirs;
}

}  // namespace orv::lnx
