// Reads mountinfo. A disc can be reached through several names (/dev/sr0, /dev/cdrom, a
// by-id link), so a real device is matched by its device number, not by its name.
#include "ports/linux/drives/mount_table.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <sstream>

#include "ports/linux/settings/atomic_file.h"

namespace orv::lnx {

namespace {

std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t k = 0; k < field.size(); ++k) {
        if (field[k] == '\\' && k + 3 < field.size()) {
            const std::string digits = field.substr(k + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                k += 3;
                continue;
            }
        }
        out += field[k];
    }
    return out;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(const std::string& text) {
    std::vector<MountEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Fields are parted by single blanks. The kernel escapes only blank, tab, line break
        // and backslash, so a name may hold any other byte, a vertical tab or a carriage
        // return included, which a split at any white space would cut in two.
        std::vector<std::string> fields;
        std::size_t from = 0;
        while (from <= line.size()) {
            std::size_t to = line.find(' ', from);
            if (to == std::string::npos) to = line.size();
            if (to > from) fields.push_back(line.substr(from, to - from));
            from = to + 1;
        }
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
        MountEntry entry;
        if (std::sscanf(fields[2].c_str(), "%u:%u", &entry.major, &entry.minor) != 2) continue;
        entry.root = Unescape(fields[3]);
        entry.mountPoint = Unescape(fields[4]);
        entry.fileSystem = Unescape(fields[dash + 1]);
        entry.source = Unescape(fields[dash + 2]);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> MountPoints(const std::string& mountInfoPath, const std::string& device) {
    std::vector<std::string> points;
    if (device.empty()) return points;
    const std::optional<std::string> text = ReadWholeFile(mountInfoPath);
    if (!text) return points;
    struct stat info {};
    const bool isDevice = ::stat(device.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
    for (const MountEntry& entry : ParseMountInfo(*text)) {
        if (entry.root != "/") continue;
        const bool same =
            isDevice ? (entry.major == major(info.st_rdev) && entry.minor == minor(info.st_rdev))
                     : entry.source == device;
        if (same) points.push_back(entry.mountPoint);
    }
    return points;
}

}  // namespace orv::lnx
