// The walk: openat2 where the kernel has it, else one component at a time, each opened
// with O_NOFOLLOW and checked to lie on the same file system as the folder it started from.
#include "ports/linux/eject_guard/marker_walk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace orv::lnx {

namespace {

constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool IsPlainPart(const std::string& part) {
    return !part.empty() && part != "." && part != "..";
}

int OpenByComponents(int folder, const std::string& relative) {
    struct stat start {};
    if (::fstat(folder, &start) != 0) return -1;
    int at = ::dup(folder);
    std::size_t from = 0;
    while (at >= 0) {
        const std::size_t slash = relative.find('/', from);
        const bool last = slash == std::string::npos;
        const std::string part = relative.substr(from, last ? std::string::npos : slash - from);
        int next = -1;
        if (IsPlainPart(part)) {
            next = ::openat(at, part.c_str(), kFlags | (last ? 0 : O_DIRECTORY));
        }
        ::close(at);
        struct stat info {};
        if (next >= 0 && (::fstat(next, &info) != 0 || info.st_dev != start.st_dev)) {
            ::close(next);
            next = -1;
        }
        if (last || next < 0) return next;
        at = next;
        from = slash + 1;
    }
    return -1;
}

}  // namespace

int OpenBeneath(int folder, const std::string& relative, Walk walk) {
    if (walk == Walk::Openat2) {
        open_how how{};
        how.flags = static_cast<decltype(how.flags)>(kFlags);
        how.resolve =
            RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, folder, relative.c_str(), &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    }
    return OpenByComponents(folder, relative);
}

}  // namespace orv::lnx
