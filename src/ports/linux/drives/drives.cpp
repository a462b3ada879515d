// Drive discovery from sysfs, volume labels, tray movement, door locks and space figures.
// A drive that vanished, a node that cannot be opened or a drive without a disc all come
// out as the core expects of a missing drive: "No Disc", no space, a lock refused. A path
// that is no CD-ROM drive (a hand-edited primary drive such as /dev/sdb1) is never touched.
#include "ports/linux/drives/drives.h"

#include <dirent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "ports/linux/drives/cdrom_device.h"
#include "ports/linux/drives/held_locks.h"
#include "ports/linux/drives/mount_table.h"
#include "ports/linux/settings/atomic_file.h"
#include "ports/linux/utf8.h"

namespace orv::lnx {

namespace {

// SCSI peripheral type 5: a CD-ROM or DVD drive, as sysfs reports it in device/type.
constexpr const char* kCdromType = "5";

// "sr2" before "sr10": a run of digits compares by its number.
bool NameOrder(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            const std::size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string ta = za == std::string::npos ? "" : na.substr(za);
            const std::string tb = zb == std::string::npos ? "" : nb.substr(zb);
            if (ta.size() != tb.size()) return ta.size() < tb.size();
            if (ta != tb) return ta < tb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

void WriteText(std::string& buffer, const std::string& text) {
    // The buffer arrives holding 1024 spaces; the text and its NUL go at its start.
    const std::string terminated = text.substr(0, buffer.size() > 0 ? buffer.size() - 1 : 0) + '\0';
    buffer.replace(0, std::min(terminated.size(), buffer.size()), terminated);
}

}  // namespace

LinuxDrives::LinuxDrives() : LinuxDrives(SystemPaths{}, std::make_shared<PlainMounter>()) {}

LinuxDrives::LinuxDrives(SystemPaths paths, std::shared_ptr<Mounter> mounter)
    : paths_(std::move(paths)), mounter_(std::move(mounter)) {}

bool LinuxDrives::isCdrom(const std::string& blockName) const {
    if (blockName.empty() || blockName.find('/') != std::string::npos || blockName[0] == '.') {
        return false;
    }
    const std::optional<std::string> type =
        ReadWholeFile(paths_.sysfs + "/class/block/" + blockName + "/device/type");
    if (!type) return false;
    return type->substr(0, type->find_first_of(" \n")) == kCdromType;
}

std::vector<std::string> LinuxDrives::cdromDevices() const {
    std::vector<std::string> names;
    std::map<std::string, SeenEntry> seen;
    if (DIR* folder = ::opendir((paths_.sysfs + "/class/block").c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            const auto known = seen_.find(name);
            SeenEntry now{entry->d_ino, false};
            // An inode of 0 tells nothing about the entry's identity: look every time.
            if (known != seen_.end() && now.inode != 0 && known->second.inode == now.inode) {
                now.cdrom = known->second.cdrom;
            } else {
                now.cdrom = isCdrom(name);
            }
            if (now.cdrom) names.push_back(name);
            seen.emplace(name, now);
        }
        ::closedir(folder);
    }
    seen_ = std::move(seen);
    std::sort(names.begin(), names.end(), NameOrder);
    for (std::string& name : names) name = paths_.dev + "/" + name;
    return names;
}

std::string LinuxDrives::logicalDriveStrings(std::uint32_t bufferLength) {
    std::string strings;
    for (const std::string& device : cdromDevices()) strings += device + '\0';
    // What does not fit with the closing NUL is not written at all, as a listing that
    // finds its buffer too small writes nothing.
    if (strings.size() + 1 > bufferLength) return {};
    return strings;
}

std::uint32_t LinuxDrives::driveType(const std::string& drive) {
    const std::string prefix = paths_.dev + "/";
    if (drive.rfind(prefix, 0) != 0) return 1;
    return isCdrom(drive.substr(prefix.size())) ? kDriveCdrom : 1;
}

void LinuxDrives::queryVolume(const std::string& drive, VolumeBuffers& buffers) {
    if (driveType(drive) != kDriveCdrom) return;
    const std::optional<DiscVolume> volume = CdromDevice(drive).volume();
    if (!volume) return;
    WriteText(buffers.label, volume->label);
    WriteText(buffers.fileSystem, volume->fileSystem);
    buffers.maxComponentLength = 255;
}

TrayMove LinuxDrives::moveTray(const DoorCommand& command) {
    if (driveType(command.drive) != kDriveCdrom) return TrayMove::Now;
    const CdromDevice device(command.drive);
    if (!command.open) {
        device.closeTray();
        return TrayMove::Now;
    }
    // A mounted disc keeps the device busy, and the kernel will not open a busy tray.
    if (MountPoints(paths_.mountInfo, command.drive).empty()) {
        device.eject();
        return TrayMove::Now;
    }
    if (!mounter_) return TrayMove::Now;
    // The tray opens when the unmount has finished, which may be after a password prompt;
    // until then the icon goes on as usual, and what follows an eject waits for the report
    // that the tray opened. A disc that stays mounted keeps its tray shut, and the user is
    // told what holds it.
    const std::string drive = command.drive;
    std::shared_ptr<Mounter> mounter = mounter_;
    WorkFailed failed = failed_;
    TrayOpened opened = opened_;
    mounter_->unmount(
        drive, [drive, mounter, failed, opened](bool unmounted, const std::string& reason) {
            if (!unmounted) {
                if (failed) failed(DriveWork::OpenTray, drive, reason);
                return;
            }
            if (CdromDevice(drive).eject()) {
                if (opened) opened(drive);
                return;
            }
            // A refused eject (a locked door) puts the disc back where the desktop had it.
            mounter->mount(drive, [](const std::optional<std::string>&, const std::string&) {});
        });
    return TrayMove::Later;
}

bool LinuxDrives::setMediaLock(const std::string& devicePath, bool prevent, std::string* reason) {
    const auto refuse = [reason](int error) {
        // A refusal the drive answered with a status of its own leaves no error number.
        if (reason != nullptr) {
            *reason = error != 0 ? std::strerror(error) : "The drive refused the request";
        }
        return false;
    };
    if (driveType(devicePath) != kDriveCdrom) return refuse(ENODEV);
    errno = 0;
    if (!CdromDevice(devicePath).setDoorLock(prevent)) return refuse(errno);
    // Noted for the release on the way out and for the eject guard; an unlock that
    // failed leaves the lock noted, so the last-resort release tries it once more.
    if (prevent) {
        NoteLockTaken(devicePath);
    } else {
        NoteLockReleased(devicePath);
    }
    return true;
}

DiskSpace LinuxDrives::diskSpace(const std::string& driveName) {
    DiskSpace space;
    if (driveType(driveName) != kDriveCdrom) return space;
    const std::vector<std::string> points = MountPoints(paths_.mountInfo, driveName);
    if (!points.empty()) {
        struct statvfs figures {};
        if (::statvfs(points.front().c_str(), &figures) != 0) return space;
        space.availableToUser = static_cast<std::uint64_t>(figures.f_bavail) * figures.f_frsize;
        space.totalSize = static_cast<std::uint64_t>(figures.f_blocks) * figures.f_frsize;
        return space;
    }
    // A disc that is not mounted: its size as its file system states it, else the size of
    // the medium, and nothing free, as a pressed disc reports itself. An empty drive still
    // has a medium size of its own, so only a readable data disc gets figures.
    const CdromDevice device(driveName);
    const std::optional<DiscVolume> volume = device.volume();
    if (!volume || volume->audio) return space;
    space.totalSize = volume->size ? volume->size : device.mediumSize();
    if (space.totalSize) space.availableToUser = 0;
    return space;
}

std::size_t LinuxDrives::characterSize(const std::string& text, std::size_t at) const {
    return std::max<std::size_t>(Utf8SequenceLength(text, at), 1);
}

}  // namespace orv::lnx
