// The guard runs as root for any user's files, so it believes nothing it cannot check:
// every file is reached without following links or crossing mounts and opened without
// blocking, must be a small regular file of the right owner, the process it names is
// looked up in /proc, and its user must have access to the drive.
#include "ports/linux/eject_guard/eject_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <optional>

#include "ports/linux/drives/disk_instance.h"
#include "ports/linux/drives/held_locks.h"
#include "ports/linux/eject_guard/device_access.h"

namespace orv::lnx {

namespace {

constexpr const char* kProgramName = "orvane";

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A kernel device name: letters, digits, "_" and "-", nothing that leaves the folder.
bool IsDeviceName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    }
    return true;
}

struct MarkerText {
    pid_t pid = 0;
    std::string disk;  // the instance of the disk locked; empty from a kernel without them
};

// What a marker holds: the process id on the first line and, optionally, the disk's instance
// number on the second, each decimal digits ended by a line break, nothing else. Takes over
// `fd`, the marker opened by the walk.
std::optional<MarkerText> ReadMarker(int fd, uid_t owner) {
    if (fd < 0) return std::nullopt;
    struct stat info {};
    char text[64] = {};
    ssize_t length = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == owner &&
        info.st_size < static_cast<off_t>(sizeof text)) {
        length = ::read(fd, text, sizeof text - 1);
    }
    ::close(fd);
    if (length <= 0) return std::nullopt;
    std::string content(text, static_cast<std::size_t>(length));
    if (content.back() == '\n') content.pop_back();
    const std::size_t lineBreak = content.find('\n');
    const std::string digits = content.substr(0, lineBreak);
    MarkerText marker;
    if (lineBreak != std::string::npos) {
        marker.disk = content.substr(lineBreak + 1);
        if (!AllDigits(marker.disk) || marker.disk.size() > 20) return std::nullopt;
    }
    if (!AllDigits(digits) || digits.size() > 9) return std::nullopt;
    const long pid = std::stol(digits);
    if (pid <= 1) return std::nullopt;
    marker.pid = static_cast<pid_t>(pid);
    return marker;
}

// Whether `pid` is alive, belongs to `owner` and runs the program orvane (also after an
// upgrade replaced its file: the kernel then adds " (deleted)").
bool IsOurProgram(const GuardPaths& paths, pid_t pid, uid_t owner) {
    const std::string folder = paths.proc + "/" + std::to_string(pid);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || info.st_uid != owner) return false;
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    std::string program(target, static_cast<std::size_t>(length));
    const std::string deleted = " (deleted)";
    if (program.size() > deleted.size() &&
        program.compare(program.size() - deleted.size(), deleted.size(), deleted) == 0) {
        program.resize(program.size() - deleted.size());
    }
    return program.substr(program.rfind('/') + 1) == kProgramName;
}

// The user's runtime folder, opened without following a link; -1 unless it is a folder
// owned by the user its name gives.
int OpenUserFolder(int root, const std::string& user, uid_t& owner) {
    const int fd =
        ::openat(root, user.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || std::to_string(info.st_uid) != user) {
        ::close(fd);
        return -1;
    }
    owner = info.st_uid;
    return fd;
}

}  // namespace

bool EjectGuarded(const std::string& kernelName, const GuardPaths& paths,
                  const std::string& eventDisk) {
    if (!IsDeviceName(kernelName)) return false;
    // The disk the button belongs to: as the event names it, else the one under the name.
    const std::string disk = eventDisk.empty() ? DiskInstance(kernelName, paths.sysfs) : eventDisk;
    const int root =
        ::open(paths.runtimeRoot.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) return false;
    const int copy = ::dup(root);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!listing) {
        if (copy >= 0) ::close(copy);
        ::close(root);
        return false;
    }
    const std::string relative = std::string(kGuardFolderName) + "/" + kernelName;
    bool guarded = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string user = entry->d_name;
        if (!AllDigits(user)) continue;
        uid_t owner = 0;
        const int folder = OpenUserFolder(root, user, owner);
        if (folder < 0) continue;
        const std::optional<MarkerText> held =
            ReadMarker(OpenBeneath(folder, relative, paths.walk), owner);
        ::close(folder);
        // A lock on a disk that has gone is no lock on the disk that now has its name.
        if (held && !held->disk.empty() && held->disk != disk) continue;
        if (held && IsOurProgram(paths, held->pid, owner) &&
            MayOpenDevice(paths, kernelName, held->pid, owner)) {
            guarded = true;
            break;
        }
    }
    ::closedir(listing);
    ::close(root);
    return guarded;
}

}  // namespace orv::lnx
