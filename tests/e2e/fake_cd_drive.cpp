// An empty CD drive, sr0, for the end-to-end scripts on machines without one (LD_PRELOAD, for
// the program only): listed in /sys/class/block with SCSI type 5, its node /dev/sr0 answers the
// status and door lock requests, and each lock or unlock it gets is a line in $FAKE_CD_DRIVE_LOG.
// Every other path and descriptor goes to the C library.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // the kernel header uses INT_MAX without including it
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kListing = "/sys/class/block";
constexpr const char* kTypeFile = "/sys/class/block/sr0/device/type";
constexpr const char* kNode = "/dev/sr0";

// The C library's own function of the same name.
template <typename Function>
Function Real(Function, const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
#define REAL(name) Real(&::name, #name)

// Descriptors open on /dev/sr0, by number. A mark is cleared before the real close, so the
// number is not handed out again while it still reads as the drive.
constexpr int kMaxFd = 4096;
bool gDrive[kMaxFd];

// Listings of /sys/class/block that have not yet shown sr0.
constexpr int kListings = 8;
DIR* gListings[kListings];

bool IsDrive(int fd) {
    return fd >= 0 && fd < kMaxFd && gDrive[fd];
}

void Note(const char* line) {
    const char* log = std::getenv("FAKE_CD_DRIVE_LOG");
    if (log == nullptr || log[0] == '\0') return;
    const int fd = REAL(open)(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const ssize_t ignored = ::write(fd, line, std::strlen(line));
    (void)ignored;
    REAL(close)(fd);
}

// A descriptor for one of the drive's paths, or -2 when the path is not the drive's.
int OpenOwn(const char* path) {
    if (std::strcmp(path, kTypeFile) == 0) {
        const int fd = ::memfd_create("sr0-type", MFD_CLOEXEC);
        if (fd < 0) return -1;
        if (::write(fd, "5\n", 2) != 2 || ::lseek(fd, 0, SEEK_SET) != 0) {
            REAL(close)(fd);
            return -1;
        }
        return fd;
    }
    if (std::strcmp(path, kNode) == 0) {
        const int fd = ::memfd_create("sr0", MFD_CLOEXEC);
        if (fd >= kMaxFd) {
            REAL(close)(fd);
            errno = EMFILE;
            return -1;
        }
        if (fd >= 0) gDrive[fd] = true;
        return fd;
    }
    return -2;
}

mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

template <typename Entry>
Entry* FakeEntry() {
    static Entry entry;
    entry.d_ino = 1;
    entry.d_type = DT_LNK;  // sysfs lists its block devices as links
    entry.d_reclen = sizeof entry;
    std::strcpy(entry.d_name, "sr0");
    return &entry;
}

// After the real listing ends, sr0 once; then the real end.
template <typename Entry>
Entry* Listed(DIR* folder, Entry* real) {
    if (real != nullptr) return real;
    for (DIR*& slot : gListings) {
        if (slot == folder) {
            slot = nullptr;
            return FakeEntry<Entry>();
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int own = OpenOwn(path);
    return own != -2 ? own : REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int own = OpenOwn(path);
    return own != -2 ? own : REAL(open64)(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int own = OpenOwn(path);
    return own != -2 ? own : REAL(openat)(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const int own = OpenOwn(path);
    return own != -2 ? own : REAL(openat64)(folder, path, flags, mode);
}

int close(int fd) {
    if (IsDrive(fd)) gDrive[fd] = false;
    return REAL(close)(fd);
}

// An empty drive: no disc, and a door that takes every lock and unlock (the log keeps its
// state). Nothing else is answered: the program's unlock needs its SCSI fallback only where
// CDROM_LOCKDOOR 0 is refused, which this drive never does.
int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (!IsDrive(fd)) return REAL(ioctl)(fd, request, argument);
    switch (request) {
        case CDROM_DRIVE_STATUS:
        case CDROM_DISC_STATUS: return CDS_NO_DISC;
        case CDROM_LOCKDOOR: Note(argument != nullptr ? "lock\n" : "unlock\n"); return 0;
        default: errno = ENOTTY; return -1;
    }
}

DIR* opendir(const char* path) {
    DIR* folder = REAL(opendir)(path);
    if (folder == nullptr || std::strcmp(path, kListing) != 0) return folder;
    for (DIR*& slot : gListings) {
        if (slot == nullptr) {
            slot = folder;
            break;
        }
    }
    return folder;
}

dirent* readdir(DIR* folder) {
    return Listed(folder, REAL(readdir)(folder));
}

dirent64* readdir64(DIR* folder) {
    return Listed(folder, REAL(readdir64)(folder));
}

int closedir(DIR* folder) {
    for (DIR*& slot : gListings) {
        if (slot == folder) slot = nullptr;
    }
    return REAL(closedir)(folder);
}

}  // extern "C"
