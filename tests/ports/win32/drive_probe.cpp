// A small program for the drive script: runs the core's drive procedures on the real Win32
// drives, with no program window, and prints what they found, one fact a line, for a script
// to check under Wine.
// Commands: list | label ROOT | eject DRIVE | close DRIVE | lock DRIVE | unlock DRIVE
#include <cstdio>
#include <cstring>
#include <string>

#include "core/drives/door_commands.h"
#include "core/drives/drive_list.h"
#include "core/drives/drive_naming.h"
#include "ports/win32/drives/drives.h"

namespace {

using orv::CountedList;

int List(orv::DriveSystem& drives) {
    CountedList all{};
    CountedList cd{};
    orv::ListDrives(drives, all);
    orv::SelectCdDrives(drives, all, cd);
    for (int k = 1; k <= orv::CountOf(all); ++k) {
        std::printf("drive %s type %u\n", all[k].c_str(), drives.driveType(all[k]));
    }
    for (int k = 1; k <= orv::CountOf(cd); ++k) std::printf("cd %s\n", cd[k].c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    const std::string drive = argc > 2 ? argv[2] : "";
    // The door strings are formed for the drive string exactly as given ("E", "E:\") and the
    // lock opens the device the lock argument ("E:") names, as the menus and commands do.
    orv::w32::Win32Drives drives;
    if (command == "list") return List(drives);
    if (command == "label") {
        const orv::VolumeInfo info = orv::ReadVolumeInfo(drives, drive);
        std::printf("label=[%s]\n", info.VolumeName.c_str());
        return 0;
    }
    if (command == "eject" || command == "close") orv::MoveTray(drives, drive, command == "eject");
    if (command == "lock" || command == "unlock") {
        const bool done = drives.setMediaLock(orv::LockDevicePath(drives.naming(), drive),
                                              command == "lock", nullptr);
        std::printf("%s=%d\n", command.c_str(), done ? 1 : 0);
    }
    std::printf("done %s\n", command.c_str());
    return 0;
}
