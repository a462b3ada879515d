// The INI settings store: read afresh when the file changed, written atomically and only
// when a value changes, damaged files read as far as they can be and kept aside, failed
// writes kept in memory.
#include "ports/linux/settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/settings/settings_keys.h"
#include "ports/linux/settings/xdg_dirs.h"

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

namespace {

// Copies `from` to the new file `to` (never replacing one); false when any step failed.
bool CopyNew(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    bool ok = true;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (::write(out, buffer, static_cast<std::size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    errno = ok ? 0 : EIO;
    return ok;
}

}  // namespace

bool IniSettingsStore::setAside() {
    char when[32] = "unknown";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
    const std::string base = path_ + ".corrupt-" + when;
    struct stat own {};
    const bool regular = ::stat(path_.c_str(), &own) == 0 && S_ISREG(own.st_mode);
    const std::string file = FollowLinks(path_);
    for (int n = 1; n < 100; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (regular) {
            // A second name for the same file (or a copy when the file is on another file
            // system): the file stays in place, whole, until the new one replaces it.
            if (::link(file.c_str(), target.c_str()) == 0) return true;
            if (errno == EEXIST) continue;
            if (CopyNew(file, target)) return true;
            if (errno == EEXIST) continue;
            return false;
        }
        // A FIFO, a folder or a device where the file should be: moved out of the way.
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
    if (now == stamp_) return;
    stamp_ = now;
    onDisc_ = IniDocument();
    damaged_ = keptAside_ = linkedAway_ = false;
    const OwnFile file = ReadOwnFile(path_, kMaxFileBytes);
    switch (file.status) {
        case OwnFile::Missing: return;
        case OwnFile::Read: {
            IniReading reading = ReadIni(file.bytes);
            onDisc_ = std::move(reading.document);
            damaged_ = !reading.complete;
            return;
        }
        case OwnFile::NotRegular: {
            // Through a link (to /dev/null, say) it is the user's choice, and left alone.
            struct stat link {};
            linkedAway_ = ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            damaged_ = !linkedAway_;
            return;
        }
        case OwnFile::TooLarge:
        case OwnFile::Unreadable: damaged_ = true; return;
    }
}

std::optional<std::string> IniSettingsStore::read(const std::string&, const std::string& section,
                                                  const std::string& key) {
    refresh();
    if (auto value = unsaved_.get(section, key)) return value;
    if (auto value = onDisc_.get(section, key)) return value;
    // Whether a missing mark means a first run is the program's question, answered by the
    // other values; here it is only unknowable when not one value of the file could be read.
    const KeyInfo& marker = InfoOf(Key::OpenExplore);
    if (SameIniName(section, marker.section) && SameIniName(key, marker.name) && markUnknown()) {
        return std::nullopt;
    }
    return "";
}

bool IniSettingsStore::write(const std::string&, const std::string& section, const std::string& key,
                             const std::string& value) {
    refresh();
    // The disc watch stores the primary drive on every tick: the same value, nothing to do.
    if (unsaved_.empty() && onDisc_.get(section, key) == value) return true;
    unsaved_.set(section, key, value);
    if (linkedAway_) {
        failure_.reset();
        return false;
    }
    if (damaged_ && !keptAside_) {
        if (!setAside()) return failed();
        keptAside_ = true;
    }

    IniDocument next = onDisc_;
    next.overlay(unsaved_);
    if (!MakeFolders(ParentFolder(FollowLinks(path_))) ||
        !WriteFileAtomically(path_, SerializeIni(next), write_)) {
        return failed();
    }
    onDisc_ = std::move(next);
    unsaved_ = IniDocument();
    damaged_ = keptAside_ = false;
    stamp_ = StampOf(path_);
    return true;
}

bool IniSettingsStore::holdsValues(const std::string&) {
    refresh();
    if (markUnknown()) return true;
    for (const IniDocument* document : {&onDisc_, &unsaved_}) {
        for (const IniDocument::Section& section : document->sections()) {
            if (!section.values.empty()) return true;
        }
    }
    return false;
}

bool IniSettingsStore::markUnknown() const {
    if (linkedAway_) return true;
    if (!damaged_) return false;
    for (const IniDocument::Section& section : onDisc_.sections()) {
        if (!section.values.empty()) return false;
    }
    return true;
}

bool IniSettingsStore::failed() {
    const int error = errno;
    failure_ = WriteFailure{path_, error != 0 ? std::strerror(error) : "Unknown error"};
    return false;
}

std::optional<WriteFailure> IniSettingsStore::lastWriteFailure() const {
    return failure_;
}

}  // namespace orv::lnx
