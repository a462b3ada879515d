// CD-ROM requests. Every open is O_NONBLOCK: a blocking open of a drive whose tray is out
// closes the tray on kernels with auto-close on, and it waits for a disc that may never
// come.
#include "ports/linux/drives/cdrom_device.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // the kernel header uses INT_MAX without including it

namespace orv::lnx {

namespace {

constexpr unsigned char kAllowMediumRemoval = 0x1E;  // PREVENT ALLOW MEDIUM REMOVAL
constexpr unsigned char kModeSense10 = 0x5A;
constexpr unsigned char kCapabilitiesPage = 0x2A;  // the CD/DVD capabilities mode page
constexpr unsigned int kCommandTimeoutMs = 10000;

// One SCSI command through SG_IO, reading at most `length` bytes into `data`; true when
// the drive answered GOOD.
bool ScsiCommand(int fd, unsigned char* command, unsigned char commandLength, unsigned char* data,
                 unsigned int length) {
    unsigned char sense[32] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = commandLength;
    io.cmdp = command;
    io.dxfer_direction = length > 0 ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    io.dxferp = data;
    io.dxfer_len = length;
    io.sbp = sense;
    io.mx_sb_len = sizeof sense;
    io.timeout = kCommandTimeoutMs;
    if (::ioctl(fd, SG_IO, &io) != 0) return false;
    return (io.info & SG_INFO_OK_MASK) == SG_INFO_OK;
}

// The door's lock as the drive reports it in its capabilities page: 1 locked, 0 free, -1
// when the page cannot be read.
int DoorLockState(int fd) {
    unsigned char page[64] = {};
    unsigned char command[10] = {kModeSense10,
                                 0x08 /* no block descriptors */,
                                 kCapabilitiesPage,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 sizeof page,
                                 0};
    if (!ScsiCommand(fd, command, sizeof command, page, sizeof page)) return -1;
    // An 8-byte header, any block descriptors it announces, then the page.
    const unsigned int at = 8u + (static_cast<unsigned int>(page[6]) << 8 | page[7]);
    if (at + 7 > sizeof page || (page[at] & 0x3F) != kCapabilitiesPage) return -1;
    return (page[at + 6] & 0x02) != 0 ? 1 : 0;
}

// The drive's own unlock, tried twice: the first command after a tray cycle may meet a
// pending "medium changed" answer instead.
bool AllowMediumRemoval(int fd) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        unsigned char command[6] = {kAllowMediumRemoval, 0, 0, 0, 0 /* allow */, 0};
        if (ScsiCommand(fd, command, sizeof command, nullptr, 0)) return true;
    }
    return false;
}

}  // namespace

bool ReleaseDoor(const char* devicePath) {
    if (devicePath == nullptr || devicePath[0] == '\0') return false;
    // A descriptor opened before a tray cycle reads EIO until opened afresh: one more try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(devicePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        const int result = ::ioctl(fd, CDROM_LOCKDOOR, 0);
        const int error = errno;
        ::close(fd);
        if (result == 0) return true;
        if (result != -1 || error != EIO) break;
    }
    const int fd = ::open(devicePath, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool released = AllowMediumRemoval(fd) && DoorLockState(fd) != 1;
    ::close(fd);
    return released;
}

int CdromDevice::open() const {
    if (path_.empty()) return -1;
    return ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

bool CdromDevice::request(unsigned long code, long argument) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open();
        if (fd < 0) return false;
        const int result = ::ioctl(fd, code, argument);
        const int error = errno;
        ::close(fd);
        if (result == 0) return true;
        // The caller may want the request's own error, not the close's.
        errno = result == -1 ? error : 0;
        if (result != -1 || error != EIO) return false;
    }
    return false;
}

std::optional<TrayStatus> CdromDevice::status() const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open();
        if (fd < 0) return std::nullopt;
        const int result = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        const int error = errno;
        ::close(fd);
        switch (result) {
            case CDS_NO_INFO: return TrayStatus::NoInfo;
            case CDS_NO_DISC: return TrayStatus::NoDisc;
            case CDS_TRAY_OPEN: return TrayStatus::TrayOpen;
            case CDS_DRIVE_NOT_READY: return TrayStatus::NotReady;
            case CDS_DISC_OK: return TrayStatus::DiscOk;
            default: break;
        }
        if (result != -1 || error != EIO) return std::nullopt;
    }
    return std::nullopt;
}

DiscKind DiscKindOf(int answer) {
    switch (answer) {
        case CDS_AUDIO: return DiscKind::Audio;
        case CDS_MIXED: return DiscKind::Mixed;
        case CDS_DATA_1:
        case CDS_DATA_2:
        case CDS_XA_2_1:
        case CDS_XA_2_2: return DiscKind::Data;
        case CDS_NO_INFO: return DiscKind::Unknown;
        default: return DiscKind::None;
    }
}

std::optional<DiscVolume> VolumeOfDisc(DiscKind kind, const std::optional<VolumeLabel>& data) {
    const DiscVolume audio{"Audio CD", "CDFS", std::nullopt, true};
    switch (kind) {
        case DiscKind::None: return std::nullopt;
        case DiscKind::Audio: return audio;
        case DiscKind::Mixed:
            // The data track names the disc. Where it cannot be read (a data session the
            // probe does not reach), the disc still holds music and is no empty drive.
            if (!data) return audio;
            break;
        case DiscKind::Data:
        case DiscKind::Unknown:
            // A blank disc has no file system either, so it reads as no disc; a data disc in
            // a drive that cannot count tracks still shows its label.
            if (!data) return std::nullopt;
            break;
    }
    return DiscVolume{data->label, data->fileSystem, data->size, false};
}

std::optional<DiscVolume> CdromDevice::volume() const {
    if (status() != TrayStatus::DiscOk) return std::nullopt;
    int answer = -1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = open();
        if (fd < 0) return std::nullopt;
        answer = ::ioctl(fd, CDROM_DISC_STATUS, 0);
        const int error = errno;
        std::optional<VolumeLabel> label;
        const DiscKind kind = DiscKindOf(answer);
        if (kind != DiscKind::None && kind != DiscKind::Audio) label = ReadVolumeLabel(fd);
        ::close(fd);
        if (answer != -1 || error != EIO) return VolumeOfDisc(kind, label);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CdromDevice::mediumSize() const {
    const int fd = open();
    if (fd < 0) return std::nullopt;
    std::uint64_t bytes = 0;
    const int result = ::ioctl(fd, BLKGETSIZE64, &bytes);
    ::close(fd);
    if (result != 0 || bytes == 0) return std::nullopt;
    return bytes;
}

bool CdromDevice::eject() const {
    return request(CDROMEJECT, 0);
}

bool CdromDevice::closeTray() const {
    return request(CDROMCLOSETRAY, 0);
}

bool CdromDevice::setDoorLock(bool locked) const {
    if (!locked) return !path_.empty() && ReleaseDoor(path_.c_str());
    return request(CDROM_LOCKDOOR, 1);
}

}  // namespace orv::lnx
