// Drive discovery and volume information over the DriveSystem seam: listing drives,
// picking out the CD-ROM drives and reading a drive's volume label.
#pragma once

#include <cstdint>
#include <string>

#include "core/drives/counted_list.h"
#include "core/seam.h"

namespace orv {

struct VolumeInfo {
    std::string RootPath;
    std::string VolumeName;  // "No Disc" when the drive holds no readable disc
    std::uint32_t SerialNumber = 0;
    std::uint32_t MaxComponentLength = 0;
    std::uint32_t FileSystemFlags = 0;
    std::string FileSystemName;
};

inline const char* const kNoDisc = "No Disc";

void ListDrives(DriveSystem& system, CountedList& drives);
void SelectCdDrives(DriveSystem& system, const CountedList& allDrives, CountedList& cdDrives);
VolumeInfo ReadVolumeInfo(DriveSystem& system, const std::string& drive);

}  // namespace orv
