// Simulated drives for the core's tests.
#include "sim/sim_drives.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace orv::sim {

// The new drive goes last in the vector, and the reference returned points into drives, so a later
// add may move it.
SimDrives::Drive& SimDrives::add(const std::string& root, std::uint32_t type) {
    Drive d;
    d.root = root;
    d.type = type;
    drives.push_back(d);
    return drives.back();
}

SimDrives::Drive& SimDrives::disc(const std::string& root, const std::string& label) {
    // An unknown root gets a new CD-ROM drive; a known one keeps its type and tray and lock state,
    // and only its label changes.
    Drive* d = find(root);
    if (d == nullptr) d = &add(root);
    d->hasDisc = true;
    d->label = label;
    return *d;
}

SimDrives::Drive* SimDrives::find(const std::string& root) {
    for (auto& d : drives) {
        if (d.root == root) return &d;
    }
    return nullptr;
}

void SimDrives::remove(const std::string& root) {
    drives.erase(std::remove_if(drives.begin(), drives.end(),
                                [&](const Drive& d) { return d.root == root; }),
                 drives.end());
}

// With device paths only an exact root matches. With letters, "\\.\e:" becomes "e:", then 'E',
// which matches the first root starting with 'E', such as "E:\". "EF" is refused because its
// second character is not a colon.
SimDrives::Drive* SimDrives::resolve(const std::string& name) {
    if (naming_ == DriveNaming::DevicePaths) return find(name);
    // Windows reaches a drive by its leading letter: "E", "E:", "E:\", "\\.\E:".
    std::string n = name;
    if (n.rfind("\\\\.\\", 0) == 0) n = n.substr(4);
    if (n.empty() || !std::isalpha(static_cast<unsigned char>(n[0]))) return nullptr;
    if (n.size() > 1 && n[1] != ':') return nullptr;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
    for (auto& d : drives) {
        if (!d.root.empty() && d.root[0] == letter) return &d;
    }
    return nullptr;
}

// Each root is followed by a NUL, and the whole needs one more character: "E:\" and "F:\" take 8,
// so bufferLength 8 gives an empty answer and 9 gives the listing.
std::string SimDrives::logicalDriveStrings(std::uint32_t bufferLength) {
    if (listingFails) return {};
    std::string all;
    if (rawListing) {
        all = *rawListing;
    } else {
        for (const auto& d : drives) {
            all += d.root;
            all.push_back('\0');
        }
    }
    // Like the real call: when the buffer is too small nothing is written.
    if (all.size() + 1 > bufferLength) return {};
    return all;
}

std::uint32_t SimDrives::driveType(const std::string& drive) {
    const Drive* d = find(drive);
    // An unknown root answers type 1.
    return d == nullptr ? 1u : d->type;
}

void SimDrives::queryVolume(const std::string& drive, VolumeBuffers& buffers) {
    volumeQueries.push_back(drive);
    // Both namings end in an exact match on the root here: resolve also falls back to find for
    // device paths.
    Drive* d = naming_ == DriveNaming::Letters ? find(drive) : resolve(drive);
    if (d == nullptr || !d->hasDisc || d->trayOpen) return;  // buffers untouched
    // The label and a NUL overwrite the start of the buffer; the characters after them keep
    // whatever was there.
    buffers.label.replace(0, d->label.size() + 1, d->label + '\0');
    buffers.fileSystem.replace(0, 5, std::string("CDFS") + '\0');
    buffers.serial = 0x1234ABCD;
    buffers.maxComponentLength = 110;
    buffers.flags = 0x80005;
}

// The command is recorded even for an unknown drive, which answers Now with nothing changed. A
// close always shuts the tray, even when the door is locked.
TrayMove SimDrives::moveTray(const DoorCommand& command) {
    doorCommands.push_back(command);
    Drive* d = resolve(command.drive);
    if (d == nullptr) return TrayMove::Now;
    if (command.open && d->mounted) {
        pendingOpens.push_back(d->root);
        return TrayMove::Later;
    }
    if (command.open && d->locked) return TrayMove::Now;  // a locked door stays shut
    d->trayOpen = command.open;
    return TrayMove::Now;
}

// The pending open is consumed and the mount cleared even when the door is locked; the tray then
// stays shut and the answer is false.
bool SimDrives::finishUnmount(const std::string& root) {
    const auto pending = std::find(pendingOpens.begin(), pendingOpens.end(), root);
    Drive* d = find(root);
    if (pending == pendingOpens.end() || d == nullptr) return false;
    pendingOpens.erase(pending);
    d->mounted = false;
    if (d->locked) return false;
    d->trayOpen = true;
    return true;
}

bool SimDrives::setMediaLock(const std::string& devicePath, bool prevent, std::string* reason) {
    // The hook is taken out before it runs, so a lock request made inside it does not run it
    // again.
    if (beforeLockRequest) std::exchange(beforeLockRequest, nullptr)();
    const auto refuse = [reason](const char* why) {
        if (reason != nullptr) *reason = why;
        return false;
    };
    Drive* d = resolve(devicePath);
    if (d == nullptr) return refuse(kMissingReason);
    if (d->unopenable) return refuse(kUnopenableReason);
    // A drive that refuses locks refuses every request, while refusesUnlock refuses only
    // prevent=false. Missing and unopenable devices return before this, so they never appear in
    // lockRequests.
    const bool accepted = !d->refusesLock && (prevent || !d->refusesUnlock);
    lockRequests.push_back({devicePath, prevent, accepted});
    if (!accepted) return refuse(kRefusedReason);
    d->locked = prevent;
    return true;
}

DiskSpace SimDrives::diskSpace(const std::string& driveName) {
    spaceQueries.push_back(driveName);
    Drive* d = resolve(driveName);
    // A missing drive, an empty one or an open tray all give empty figures.
    if (d == nullptr || !d->hasDisc || d->trayOpen) return {};
    return {d->available, d->total};
}

std::size_t SimDrives::characterSize(const std::string& text, std::size_t at) const {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    // Under the double-byte rule a lead byte with nothing after it counts as 1.
    if (doubleByteText) return lead >= 0x81 && lead <= 0xFE && at + 1 < text.size() ? 2 : 1;
    // UTF-8 lengths come from the lead byte. For C3 A9, the lead C3 gives 2 and A9 is a
    // continuation byte, so the answer is 2. A lead of C0, C1 or a stray continuation byte counts
    // as 1.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    // A sequence cut off by the end of the text, or one with a wrong continuation byte, counts as
    // a single byte.
    if (at + length > text.size()) return 1;
    for (std::size_t k = at + 1; k < at + length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 1;
    }
    return length;
}

}  // namespace orv::sim
