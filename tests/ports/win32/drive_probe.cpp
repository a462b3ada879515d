// A small program for the drive script: runs the core's drive procedures on the real Win32
// drives and prints what they found, one fact a line, for a script to check under Wine.
// Commands: list | label ROOT | eject DRIVE | close DRIVE | lock DRIVE | unlock DRIVE
#include <cstdio>
#include <cstring>
#include <string>

#include "core/drives/drive_list.h"
#include "ports/win32/drives/drives.h"
#include "sim/sim_machine.h"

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
    // The core's own procedures with everything but the drives simulated: the door commands
    // and the lock then travel exactly the way the program sends them.
    orv::sim::SimMachine sim;
    orv::w32::Win32Drives drives;
    orv::Machine machine{sim.shell,   sim.loop,     drives,       sim.store,
                         sim.startup, sim.launcher, sim.regional, sim.dialogs};
    orv::App app(machine);
    if (command == "list") return List(drives);
    if (command == "label") {
        const orv::VolumeInfo info = orv::ReadVolumeInfo(drives, drive);
        std::printf("label=[%s]\n", info.VolumeName.c_str());
        return 0;
    }
    if (command == "eject") app.EjectDrive(drive);
    if (command == "close") app.CloseDrive(drive);
    if (command == "lock" || command == "unlock") {
        std::printf("%s=%d\n", command.c_str(), app.SetDriveLock(drive, command == "lock") ? 1 : 0);
    }
    std::printf("done %s\n", command.c_str());
    return 0;
}
