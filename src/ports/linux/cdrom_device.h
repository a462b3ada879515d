// The kernel's CD-ROM requests on one device node. Each call opens the node afresh and
// closes it again: after the tray has moved, a descriptor opened before reads only errors.
// Usage: `CdromDevice("/dev/sr0").status()`, `.eject()`, `.setDoorLock(true)`.
#pragma once

#include <optional>
#include <string>

#include "ports/linux/volume_label.h"

namespace orv::lnx {

enum class TrayStatus { NoInfo, NoDisc, TrayOpen, NotReady, DiscOk };

class CdromDevice {
public:
    explicit CdromDevice(std::string path) : path_(std::move(path)) {}

    // The drive's state; nullopt when the node cannot be opened or is no CD-ROM drive.
    std::optional<TrayStatus> status() const;
    // The label of the disc in the drive; nullopt unless a readable data disc is in.
    std::optional<VolumeLabel> volume() const;
    // True only when the kernel answered 0: the sr driver answers a refused eject with a
    // positive SCSI status, not with -1.
    bool eject() const;
    bool closeTray() const;
    // Locks (true) or unlocks the door. The kernel keeps the lock after the node closes.
    bool setDoorLock(bool locked) const;

private:
    // One request on a fresh descriptor, once more on a second one if the first read EIO.
    bool request(unsigned long code, long argument) const;
    int open() const;

    std::string path_;
};

}  // namespace orv::lnx
