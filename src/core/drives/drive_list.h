// Drive discovery and volume information over the DriveSystem seam: listing drives,
// picking out the CD-ROM drives and reading a drive's volume label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/drives/counted_list.h"
#include "core/seam.h"

namespace orv {

struct VolumeInfo {
    std::string RootPath;
    std::string VolumeName;  // kNoDisc when the drive holds no readable disc
    std::uint32_t SerialNumber = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t FileSystemFlags = 0;
    std::string FileSystemName;
};

// Fills `drives` with every drive string the system lists, in its order; element 0 "0"
// when the listing fails. Elements above the count keep what they held.
void ListDrives(DriveSystem& system, CountedList& drives);
// Writes the CD-ROM entries of `allDrives` to `cdDrives`, in order, and their number to
// element 0; elements above it keep what they held.
void SelectCdDrives(DriveSystem& system, const CountedList& allDrives, CountedList& cdDrives);
// The CD drives present now, listed afresh, in the system's order.
std::vector<std::string> CurrentCdDrives(DriveSystem& system);
// Whether `drive` is among them.
bool IsPresentCdDrive(DriveSystem& system, const std::string& drive);
// The volume information of `drive`. The empty drive string (the primary drive of a machine
// without CD drives) is not queried: it reads as kNoDisc.
VolumeInfo ReadVolumeInfo(DriveSystem& system, const std::string& drive);

}  // namespace orv
