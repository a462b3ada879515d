// Drive discovery and volume information: the system's drive strings split into a counted
// list, the CD-ROM drives picked out of it, and a drive's label read from its volume.
#include "core/drives/drive_list.h"

#include <algorithm>

namespace orv {

namespace {

// The listing asks for one character less than the buffer it would hand out, leaving room
// for the final NUL.
constexpr std::uint32_t kListingBufferLength = 2047;
constexpr std::size_t kVolumeBufferLength = 1024;

}  // namespace

void ListDrives(DriveSystem& system, CountedList& drives) {
    CountedList found{};
    SplitToArray(system.logicalDriveStrings(kListingBufferLength), "NULL", found, true);
    drives[0] = found[0];
    const int n = CountOf(found);
    for (int k = 1; k <= n; ++k)
        drives[static_cast<std::size_t>(k)] = found[static_cast<std::size_t>(k)];
}

void SelectCdDrives(DriveSystem& system, const CountedList& allDrives, CountedList& cdDrives) {
    const int n = CountOf(allDrives);
    std::size_t j = 1;
    for (int k = 1; k <= n; ++k) {
        const std::string& drive = allDrives[static_cast<std::size_t>(k)];
        if (system.driveType(drive) == kDriveCdrom) cdDrives[j++] = drive;
    }
    cdDrives[0] = std::to_string(j - 1);
}

std::vector<std::string> CurrentCdDrives(DriveSystem& system) {
    CountedList all{};
    CountedList cds{};
    ListDrives(system, all);
    SelectCdDrives(system, all, cds);
    const int n = CountOf(cds);
    return std::vector<std::string>(cds.begin() + 1, cds.begin() + 1 + n);
}

bool IsPresentCdDrive(DriveSystem& system, const std::string& drive) {
    const std::vector<std::string> present = CurrentCdDrives(system);
    return std::find(present.begin(), present.end(), drive) != present.end();
}

VolumeInfo ReadVolumeInfo(DriveSystem& system, const std::string& drive) {
    VolumeInfo info;
    info.RootPath = drive;
    VolumeBuffers buffers;
    buffers.label.assign(kVolumeBufferLength, ' ');
    buffers.fileSystem.assign(kVolumeBufferLength, ' ');
    // An empty root would name the current directory's drive on Windows, whose label would
    // then pass for a disc in the CD drive; no drive means no disc.
    if (!drive.empty()) system.queryVolume(drive, buffers);
    info.VolumeName = CleanVolumeLabel(buffers.label);
    info.FileSystemName = TrimAtNull(buffers.fileSystem);
    info.SerialNumber = buffers.serial;
    info.MaxComponentLength = buffers.maxComponentLength;
    info.FileSystemFlags = buffers.flags;
    return info;
}

}  // namespace orv
