// Atomic replacement of a file: temporary in the same folder, fsync, rename, fsync the
// folder. The same folder matters: rename is atomic only within one file system.
#include "ports/linux/settings/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace orv::lnx {

namespace {

bool WriteAll(int fd, const std::string& content, const WriteFunction& write) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write ? write(fd, content.data() + done, content.size() - done)
                                : ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is done; this only hastens it to the disc
    ::close(fd);
}

}  // namespace

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // The kernel gives up after 40 links; so do we, and then the path is used as given.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) +
                                 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return path;
        std::string target(buffer.data(), static_cast<std::size_t>(n));
        // A relative link is relative to the folder holding it.
        if (target[0] != '/') target = ParentFolder(current) + "/" + target;
        current = target;
    }
    return path;
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const WriteFunction& write, mode_t mode) {
    // Renaming over a symbolic link would replace the link with a plain file; the file
    // it points to is replaced instead, from a temporary beside it.
    const std::string target = FollowLinks(path);
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) {
            errno = EINVAL;
            return false;
        }
        mode = old.st_mode & 07777;
    }

    std::string name = target + ".tmp-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const std::string temporary(pattern.data());

    bool ok = WriteAll(fd, content, write) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    SyncFolder(ParentFolder(target));
    return true;
}

bool MakeFolders(const std::string& folder, mode_t mode) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    const std::string parent = ParentFolder(folder);
    if (parent != folder && !MakeFolders(parent, mode)) return false;
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

}  // namespace orv::lnx

namespace orv::lnx {

OwnFile ReadOwnFile(const std::string& path, std::size_t maxBytes) {
    OwnFile file;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.status = errno == ENOENT ? OwnFile::Missing : OwnFile::Unreadable;
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.status = OwnFile::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        file.status = OwnFile::NotRegular;
    } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        file.status = OwnFile::TooLarge;
    } else {
        file.status = OwnFile::Read;
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                file.status = OwnFile::Unreadable;
                break;
            }
            if (n == 0) break;
            file.bytes.append(buffer, static_cast<std::size_t>(n));
            // Grown since fstat: still too large is too large.
            if (file.bytes.size() > maxBytes) {
                file.status = OwnFile::TooLarge;
                break;
            }
        }
        if (file.status != OwnFile::Read) file.bytes.clear();
    }
    ::close(fd);
    return file;
}

}  // namespace orv::lnx
