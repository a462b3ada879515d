// CD-ROM requests. Every open is O_NONBLOCK: a blocking open of a drive whose tray is out
// closes the tray on kernels with auto-close on, and it waits for a disc that may never
// come.
#include "ports/linux/cdrom_device.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // the kernel header uses INT_MAX without including it

namespace orv::lnx {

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

std::optional<VolumeLabel> CdromDevice::volume() const {
    if (status() != TrayStatus::DiscOk) return std::nullopt;
    const int fd = open();
    if (fd < 0) return std::nullopt;
    std::optional<VolumeLabel> label = ReadVolumeLabel(fd);
    ::close(fd);
    return label;
}

bool CdromDevice::eject() const {
    return request(CDROMEJECT, 0);
}

bool CdromDevice::closeTray() const {
    return request(CDROMCLOSETRAY, 0);
}

bool CdromDevice::setDoorLock(bool locked) const {
    return request(CDROM_LOCKDOOR, locked ? 1 : 0);
}

}  // namespace orv::lnx
