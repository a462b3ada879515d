// The probe's rig inside the VM: the two emulated drives as the guest and the host name
// them, and the test's own means of putting them back in a known state between cases
// (unlocked, tray closed, nothing mounted) without going through the code under test.
#pragma once

#include <ostream>
#include <string>

namespace orv::vm {

struct RealDrive {
    const char* name;         // row name for the case tables
    const char* device;       // the guest's device path
    const char* qemuId;       // QEMU's drive id, for the host's view
    const char* closedLabel;  // what the program must read with the tray closed
};

// Case names in failure messages instead of the rows' bytes.
inline void PrintTo(const RealDrive& drive, std::ostream* out) {
    *out << drive.name;
}

inline constexpr RealDrive kDiscDrive{"disc", "/dev/sr0", "cd0", "MYDISC"};
inline constexpr RealDrive kEmptyDrive{"empty", "/dev/sr1", "cd1", "No Disc"};
inline constexpr const char* kMountPoint = "/mnt/disc";

// Unmounts the test mount, unlocks the door and closes the tray with plain ioctls. False
// when the drive could not be opened at all.
bool ResetDrive(const RealDrive& drive);
// Mounts the disc drive read-only at kMountPoint; the error text, empty on success.
std::string MountDisc();
// Whether any mount in the guest is backed by `device`.
bool IsMounted(const std::string& device);
// Gives the drive time to spin up after its tray closed: waits until it answers "ready"
// (the device reports a disc, or reports none but its tray is shut) for a bounded number
// of tries. Readiness is what real drives take seconds to reach.
void WaitUntilSettled(const RealDrive& drive);

}  // namespace orv::vm
