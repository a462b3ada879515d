// Starting other programs: command lines split by the Desktop Entry Exec rules and started
// without a shell, the association lookup the help and product pages go through, and the
// drive opened in the file manager. Usage: `LinuxLauncher launcher;`, or in tests
// `LinuxLauncher launcher(dirs, mounter, mountInfoPath, exePath)`.
#pragma once

#include <memory>
#include <string>

#include "core/seam.h"
#include "ports/linux/associations.h"
#include "ports/linux/mounter.h"
#include "ports/linux/xdg_dirs.h"

namespace orv::lnx {

// The association registry, Linux style: the extension key (".html") holds the default
// application's desktop id for the extension's MIME type, and the key of the desktop id
// followed by "\shell\open\command" holds that application's Exec line, its file field
// code turned into "%1".
class LinuxLauncher : public Launcher {
public:
    LinuxLauncher();
    LinuxLauncher(XdgDirs dirs, std::shared_ptr<Mounter> mounter,
                  std::string mountInfoPath = "/proc/self/mountinfo",
                  std::string exePath = "/proc/self/exe");

    bool startProcess(const std::string& commandLine, WindowState state) override;
    ClassesValue queryClassesValue(const std::string& subKey,
                                   const std::string& valueName) override;
    std::string programFolder() override;
    std::string programName() override;
    std::string helpFolder() override;
    bool openDriveFolder(const std::string& drive) override;

    // The arguments that open `folder` in the user's file manager: the inode/directory
    // application's Exec line, else xdg-open.
    std::vector<std::string> folderCommand(const std::string& folder) const;

private:
    std::string executablePath() const;

    Associations associations_;
    std::shared_ptr<Mounter> mounter_;
    std::string mountInfo_;
    std::string executable_;  // the program's path as it was at start-up
};

}  // namespace orv::lnx
