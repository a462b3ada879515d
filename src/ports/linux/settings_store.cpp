// The INI settings store: read afresh when the file changed, written atomically, damaged
// files kept aside, failed writes kept in memory.
#include "ports/linux/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ports/linux/xdg_dirs.h"

namespace orv::lnx {

std::string DefaultSettingsPath() {
    return XdgDirs::fromEnvironment().configHome + "/Orvane/Orvane.ini";
}

IniSettingsStore::IniSettingsStore() : IniSettingsStore(DefaultSettingsPath()) {}

IniSettingsStore::IniSettingsStore(std::string filePath, WriteFunction write)
    : path_(std::move(filePath)), write_(std::move(write)) {}

bool IniSettingsStore::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

IniSettingsStore::Stamp IniSettingsStore::StampOf(const std::string& path) {
    Stamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

bool IniSettingsStore::setAside() {
    char when[32] = "unknown";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    const std::string base = path_ + ".corrupt-" + when;
    for (int n = 1; n < 100; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        // No replacing: an earlier damaged file set aside in the same second is kept too.
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system without the no-replace rename: a hard link cannot replace either.
        if (::link(path_.c_str(), target.c_str()) == 0) return ::unlink(path_.c_str()) == 0;
        if (errno != EEXIST) return false;
    }
    return false;
}

void IniSettingsStore::refresh() {
    const Stamp now = StampOf(path_);
    if (now == stamp_ && !damagedInPlace_) return;
    stamp_ = now;
    onDisc_ = IniDocument();
    damagedInPlace_ = false;
    if (!now.exists) return;
    const std::optional<std::string> bytes = ReadWholeFile(path_);
    std::optional<IniDocument> parsed;
    if (bytes) parsed = ParseIni(*bytes);
    if (parsed) {
        onDisc_ = std::move(*parsed);
        return;
    }
    // Unreadable or not ours: its keys count as missing, and the file itself is kept
    // where the user can find it. Writing over it would destroy whatever it held.
    if (setAside()) {
        stamp_ = StampOf(path_);
    } else {
        damagedInPlace_ = true;
    }
}

std::optional<std::string> IniSettingsStore::read(const std::string&, const std::string& section,
                                                  const std::string& key) {
    refresh();
    if (auto value = unsaved_.get(section, key)) return value;
    return onDisc_.get(section, key).value_or("");
}

bool IniSettingsStore::write(const std::string&, const std::string& section, const std::string& key,
                             const std::string& value) {
    refresh();
    unsaved_.set(section, key, value);
    if (damagedInPlace_) return false;

    IniDocument next = onDisc_;
    next.overlay(unsaved_);
    if (!MakeFolders(ParentFolder(path_)) ||
        !WriteFileAtomically(path_, SerializeIni(next), write_)) {
        return false;
    }
    onDisc_ = std::move(next);
    unsaved_ = IniDocument();
    stamp_ = StampOf(path_);
    return true;
}

}  // namespace orv::lnx
