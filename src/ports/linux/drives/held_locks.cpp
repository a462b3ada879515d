// The held locks live in a fixed table of plain characters, so the release can run from a
// signal handler: it only reads the table, opens, asks and closes, and unlinks, all of
// which may be called there. A slot's flag is cleared before its door is unlocked, so a
// second release (abort() inside exit(), say) never repeats a request.
#include "ports/linux/drives/held_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "ports/linux/drives/cdrom_device.h"
#include "ports/linux/drives/disk_instance.h"

namespace orv::lnx {

namespace {

struct Slot {
    char device[256];
    char marker[1024];  // empty: no marker written
    char instance[24];  // the disk locked (DiskInstance); empty where the kernel has none
    volatile std::sig_atomic_t held;
};

// More drives than any machine has; a lock beyond them is simply not released at the end.
constexpr int kSlots = 16;
Slot gSlots[kSlots];

void UnlockDoor(const char* devicePath) {
    ReleaseDoor(devicePath);
}

volatile DoorUnlocker gUnlocker = UnlockDoor;
char gSysfs[256] = "/sys";

// Whether the disk the slot locked is still the one under its name. A disk that went took
// its lock with it, and a new disk under the same name was never locked by us.
bool SameDisk(const Slot& slot) {
    if (slot.instance[0] == '\0') return true;
    const char* name = std::strrchr(slot.device, '/');
    char now[sizeof Slot::instance];
    ReadDiskInstance(gSysfs, name ? name + 1 : slot.device, now, sizeof now);
    return std::strcmp(now, slot.instance) == 0;
}

Slot* Find(const std::string& devicePath) {
    for (Slot& slot : gSlots) {
        if (devicePath == slot.device) return &slot;
    }
    return nullptr;
}

std::string MarkerPath(const std::string& devicePath) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::size_t slash = devicePath.rfind('/');
    const std::string name = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    if (!runtime || runtime[0] != '/' || name.empty()) return {};
    return std::string(runtime) + "/" + kGuardFolderName + "/" + name;
}

void WriteMarker(const std::string& path, const std::string& instance) {
    const std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.c_str(), 0700);
    // Written beside and renamed over, so the guard never reads half a number.
    const std::string temporary = path + ".new";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // The process id, then the disk it locked: the guard answers only for that disk.
    const std::string text =
        std::to_string(::getpid()) + "\n" + (instance.empty() ? "" : instance + "\n");
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) ::unlink(temporary.c_str());
}

void Release(Slot& slot) {
    if (!slot.held) return;
    slot.held = 0;
    if (SameDisk(slot)) gUnlocker(slot.device);
    if (slot.marker[0] != '\0') ::unlink(slot.marker);
}

extern "C" void ReleaseAtExit() {
    ReleaseHeldLocks();
}

extern "C" void ReleaseOnAbort(int) {
    // The handler was reset when it ran: abort() goes on to end the process as before.
    ReleaseHeldLocks();
}

}  // namespace

void NoteLockTaken(const std::string& devicePath) {
    const std::string marker = MarkerPath(devicePath);
    if (devicePath.size() >= sizeof(Slot::device) || marker.size() >= sizeof(Slot::marker)) {
        return;
    }
    Slot* slot = Find(devicePath);
    for (int i = 0; !slot && i < kSlots; ++i) {
        if (!gSlots[i].held && gSlots[i].device[0] == '\0') slot = &gSlots[i];
    }
    if (!slot) return;
    slot->held = 0;
    std::memcpy(slot->device, devicePath.c_str(), devicePath.size() + 1);
    std::memcpy(slot->marker, marker.c_str(), marker.size() + 1);
    ReadDiskInstance(gSysfs, KernelNameOf(devicePath).c_str(), slot->instance,
                     sizeof slot->instance);
    if (!marker.empty()) WriteMarker(marker, slot->instance);
    slot->held = 1;
}

void NoteLockReleased(const std::string& devicePath) {
    Slot* slot = Find(devicePath);
    if (!slot) return;
    slot->held = 0;
    if (slot->marker[0] != '\0') ::unlink(slot->marker);
}

void ForgetGoneLocks() {
    for (Slot& slot : gSlots) {
        if (!slot.held || SameDisk(slot)) continue;
        slot.held = 0;
        if (slot.marker[0] != '\0') ::unlink(slot.marker);
    }
}

void ReleaseHeldLocks() {
    for (Slot& slot : gSlots) Release(slot);
}

void InstallLastResortUnlock() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(ReleaseAtExit);
    struct sigaction action {};
    action.sa_handler = ReleaseOnAbort;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGABRT, &action, nullptr);
}

void SetHeldLocksSysfs(const std::string& sysfs) {
    if (sysfs.size() < sizeof gSysfs) std::memcpy(gSysfs, sysfs.c_str(), sysfs.size() + 1);
}

void SetDoorUnlocker(DoorUnlocker unlocker) {
    gUnlocker = unlocker ? unlocker : UnlockDoor;
}

}  // namespace orv::lnx
