// PLACEHOLDER until the simulated launcher is written.
#pragma once
#include "core/seam.h"
namespace orv::sim {
class SimLauncher : public Launcher {
public:
    bool startProcess(const std::string&, WindowState) override { return false; }
    ClassesValue queryClassesValue(const std::string&, const std::string&) override { return {}; }
    std::string programFolder() override { return "C:\\Orvane"; }
    std::string programName() override { return "orvane"; }
    bool openDriveFolder(const std::string&) override { return false; }
};
class SimRegional : public Regional {
public:
    std::string formatNumber(const std::string& plain, int) override { return plain; }
};
}  // namespace orv::sim
