// Reads a disk's instance number from sysfs with plain system calls and fixed buffers.
#include "ports/linux/drives/disk_instance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace orv::lnx {

void ReadDiskInstance(const char* sysfs, const char* kernelName, char* out, std::size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    char path[512];
    const char* parts[] = {sysfs, "/class/block/", kernelName, "/diskseq"};
    std::size_t length = 0;
    for (const char* part : parts) {
        const std::size_t n = std::strlen(part);
        if (length + n >= sizeof path) return;
        std::memcpy(path + length, part, n);
        length += n;
    }
    path[length] = '\0';
    // A kernel name never holds a slash: anything else would read another file.
    if (kernelName[0] == '\0' || std::strchr(kernelName, '/') != nullptr) return;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return;
    std::size_t digits = 0;
    while (digits < static_cast<std::size_t>(got) && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Digits and the line break sysfs ends them with, nothing else.
    if (digits == 0 || digits + 1 > size ||
        (digits < static_cast<std::size_t>(got) && text[digits] != '\n')) {
        return;
    }
    std::memcpy(out, text, digits);
    out[digits] = '\0';
}

std::string DiskInstance(const std::string& kernelName, const std::string& sysfs) {
    char number[24];
    ReadDiskInstance(sysfs.c_str(), kernelName.c_str(), number, sizeof number);
    return number;
}

std::string KernelNameOf(const std::string& devicePath) {
    const std::size_t slash = devicePath.rfind('/');
    return slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
}

}  // namespace orv::lnx
