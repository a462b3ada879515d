// The kernel's CD-ROM requests on one device node. Each call opens the node afresh and
// closes it again: after the tray has moved, a descriptor opened before reads only errors.
// Usage: `CdromDevice("/dev/sr0").status()`, `.eject()`, `.setDoorLock(true)`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/linux/drives/volume_label.h"

namespace orv::lnx {

enum class TrayStatus { NoInfo, NoDisc, TrayOpen, NotReady, DiscOk };

// What the disc in a drive holds, from the kernel's CDROM_DISC_STATUS answer.
enum class DiscKind {
    None,     // no disc, tray open, not ready, or the request failed
    Unknown,  // the tracks could not be counted: a blank disc, or a drive that cannot play
              // audio (the kernel counts tracks only on those that can)
    Audio,    // audio tracks only
    Mixed,    // audio tracks and a data track
    Data,     // data tracks only
};
// `answer` is the ioctl's return value (-1 on failure).
DiscKind DiscKindOf(int answer);

// What a volume query on a drive answers, in the terms a Windows drive would use.
struct DiscVolume {
    std::string label;                  // "Audio CD" for an audio disc
    std::string fileSystem;             // "CDFS" for an audio disc, else libblkid's type name
    std::optional<std::uint64_t> size;  // the file system's stated size, when known
    bool audio = false;                 // an audio disc: no space figures
};
// Combines the disc's kind with the file system found on it (nullopt: none). nullopt
// means "No Disc": an empty drive, a blank disc, a data disc without a readable file system.
std::optional<DiscVolume> VolumeOfDisc(DiscKind kind, const std::optional<VolumeLabel>& data);

// Releases the door of the drive at `devicePath`; true only when it is released. The
// kernel refuses CDROM_LOCKDOOR 0 to a caller without CAP_SYS_ADMIN while another opener
// (a mounted disc) holds the device, so a refused request is followed by the drive's own
// ALLOW MEDIUM REMOVAL command through SG_IO on a descriptor open for writing, which the
// kernel grants to whoever may write to the node; the drive's answer to MODE SENSE then
// says whether the door is free. Safe in a signal handler: no allocation, plain calls.
bool ReleaseDoor(const char* devicePath);

class CdromDevice {
public:
    explicit CdromDevice(std::string path) : path_(std::move(path)) {}

    // The drive's state; nullopt when the node cannot be opened or is no CD-ROM drive.
    std::optional<TrayStatus> status() const;
    // What a volume query shows for the disc in the drive (see VolumeOfDisc).
    std::optional<DiscVolume> volume() const;
    // The size of the medium as the block layer reports it; nullopt on failure.
    std::optional<std::uint64_t> mediumSize() const;
    // True only when the kernel answered 0: the sr driver answers a refused eject with a
    // positive SCSI status, not with -1.
    bool eject() const;
    bool closeTray() const;
    // Locks (true) or unlocks the door. The kernel keeps the lock after the node closes.
    // An unlock is true only when the door is released (see ReleaseDoor).
    bool setDoorLock(bool locked) const;

private:
    // One request on a fresh descriptor, once more on a second one if the first read EIO.
    // A failure leaves the request's error in errno (0 when the drive answered a status).
    bool request(unsigned long code, long argument) const;
    int open() const;

    std::string path_;
};

}  // namespace orv::lnx
