// Starting other programs on Windows: the association lookup under HKEY_CLASSES_ROOT, new
// processes with a chosen window state, and where the program itself lies.
// Usage: `orv::w32::Win32Launcher launcher;` and hand it to the core as its Launcher.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class Win32Launcher : public Launcher {
public:
    bool startProcess(const std::string& commandLine, WindowState state) override;
    ClassesValue queryClassesValue(const std::string& subKey,
                                   const std::string& valueName) override;
    std::string programFolder() override;
    std::string programName() override;
    // Windows opens a drive through the explorer command line; there is nothing to do here.
    bool openDriveFolder(const std::string&) override { return false; }
    // Documents open through the association registry's command lines; the core never asks.
    bool openDocument(const std::string&) override { return false; }
};

}  // namespace orv::w32
