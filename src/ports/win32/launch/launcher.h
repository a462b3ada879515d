// Starting other programs on Windows: the association service and HKEY_CLASSES_ROOT, new
// processes with a chosen window state, documents opened by the shell, and where the
// program itself lies.
// Usage: `orv::w32::Win32Launcher launcher;` and hand it to the core as its Launcher.
#pragma once

#include "core/seam.h"

namespace orv::w32 {

class Win32Launcher : public Launcher {
public:
    bool startProcess(const std::string& commandLine, WindowState state) override;
    ClassesValue queryClassesValue(const std::string& subKey,
                                   const std::string& valueName) override;
    // AssocQueryStringA's open command, which follows the user's choice (kept apart from
    // the class registry since Windows 8); the empty text when it has none.
    std::optional<std::string> associatedOpenCommand(const std::string& extension) override;
    std::string programFolder() override;
    std::string programName() override;
    // Windows opens a drive through the explorer command line; there is nothing to do here.
    bool openDriveFolder(const std::string&) override { return false; }
    // ShellExecuteExA, maximized: for a type whose program no command line names.
    bool openDocument(const std::string& document) override;
};

}  // namespace orv::w32
