// PLACEHOLDER until the simulated drives are written.
#pragma once
#include "core/seam.h"
namespace orv::sim {
class SimDrives : public DriveSystem {
public:
    DriveNaming naming() const override { return DriveNaming::Letters; }
    std::string logicalDriveStrings(std::uint32_t) override { return {}; }
    std::uint32_t driveType(const std::string&) override { return 1; }
    void queryVolume(const std::string&, VolumeBuffers&) override {}
    void moveTray(const DoorCommand&) override {}
    bool setMediaLock(const std::string&, bool) override { return false; }
    DiskSpace diskSpace(const std::string&) override { return {}; }
};
}  // namespace orv::sim
