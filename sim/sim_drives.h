// Simulated drives: letters or device paths, each with a type, a tray, a disc with a label,
// a door lock and space figures. Records every tray command and lock request it receives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

class SimDrives : public DriveSystem {
public:
    struct Drive {
        std::string root;  // "E:\" or "/dev/sr0"
        std::uint32_t type = kDriveCdrom;
        bool hasDisc = false;
        std::string label;  // the disc's label when hasDisc
        bool trayOpen = false;
        bool locked = false;
        bool refusesLock = false;    // the device opens but refuses the request
        bool refusesUnlock = false;  // ... refuses only an unlock
        bool unopenable = false;     // no permission / gone: no request arrives
        bool mounted = false;  // an open waits for the unmount (finishUnmount) and comes later
        std::optional<std::uint64_t> available;  // space figures of the disc
        std::optional<std::uint64_t> total;
    };

    DriveNaming naming() const override { return naming_; }
    std::string logicalDriveStrings(std::uint32_t bufferLength) override;
    std::uint32_t driveType(const std::string& drive) override;
    void queryVolume(const std::string& drive, VolumeBuffers& buffers) override;
    TrayMove moveTray(const DoorCommand& command) override;
    bool setMediaLock(const std::string& devicePath, bool prevent,
                      std::string* reason = nullptr) override;
    DiskSpace diskSpace(const std::string& driveName) override;
    // UTF-8 sequences, or with doubleByteText the rule of a double-byte ANSI code page: a
    // byte from 0x81 to 0xFE leads a two-byte character.
    std::size_t characterSize(const std::string& text, std::size_t at) const override;

    void setNaming(DriveNaming naming) { naming_ = naming; }
    // Adds a drive after the others (the system's order); returns it for further set-up.
    Drive& add(const std::string& root, std::uint32_t type = kDriveCdrom);
    Drive& disc(const std::string& root, const std::string& label);  // puts a disc in
    Drive* find(const std::string& root);
    void remove(const std::string& root);
    // The unmount of a drive whose open waits (see Drive::mounted) has finished: the tray
    // opens unless the door is locked. True when it opened; the test then tells the core,
    // as a port would.
    bool finishUnmount(const std::string& root);
    // Makes the listing fail (0 characters written).
    bool listingFails = false;
    // When set, the listing answers with this raw text instead of the drives.
    std::optional<std::string> rawListing;
    bool doubleByteText = false;

    std::vector<Drive> drives;
    std::vector<DoorCommand> doorCommands;
    struct LockRequest {
        std::string devicePath;
        bool prevent;
        bool accepted;
    };
    std::vector<LockRequest> lockRequests;
    std::vector<std::string> pendingOpens;  // drives whose open waits for an unmount
    // What the system says of a refused request, of a device that cannot be opened, and of
    // a device path that names no drive.
    static constexpr const char* kRefusedReason = "Operation not permitted";
    static constexpr const char* kUnopenableReason = "Permission denied";
    static constexpr const char* kMissingReason = "No such device";
    // Runs inside the next lock request, before it reaches the drive (a drive pulled out
    // between the listing and the request), then is cleared.
    std::function<void()> beforeLockRequest;
    std::vector<std::string> volumeQueries;
    std::vector<std::string> spaceQueries;

private:
    // The drive a device path, drive name or door command names (by letter for Letters).
    Drive* resolve(const std::string& name);
    DriveNaming naming_ = DriveNaming::Letters;
};

}  // namespace orv::sim
