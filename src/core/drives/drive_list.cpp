// STUB: placeholder until this concern is written.

#include "core/drives/drive_list.h"
namespace orv {
void ListDrives(DriveSystem&, CountedList&) {}
void SelectCdDrives(DriveSystem&, const CountedList&, CountedList&) {}
VolumeInfo ReadVolumeInfo(DriveSystem&, const std::string& d) { VolumeInfo v; v.RootPath = d; v.VolumeName = kNoDisc; return v; }
}
