// Starting other programs the way Linux desktops do, through GIO: a document, a web address
// or a folder goes to the default application for its type, which GIO starts from its
// desktop entry (field codes, quoting, Terminal=, D-Bus activation included), the document
// passed on as one argument. A disc that is not mounted yet is mounted first, without
// holding up the icon. Usage: `LinuxLauncher launcher(mounter);`
#pragma once

#include <memory>
#include <string>

#include "core/seam.h"
#include "ports/linux/drives/mounter.h"

namespace orv::lnx {

class LinuxLauncher : public Launcher {
public:
    explicit LinuxLauncher(std::shared_ptr<Mounter> mounter,
                           std::string mountInfoPath = "/proc/self/mountinfo",
                           std::string exePath = "/proc/self/exe");

    // The command line split as a POSIX shell would, run without a shell.
    bool startProcess(const std::string& commandLine, WindowState state) override;
    // Linux keeps no association registry: every key reads as missing. Documents open
    // through openDocument instead.
    ClassesValue queryClassesValue(const std::string& subKey,
                                   const std::string& valueName) override;
    std::string programFolder() override;
    std::string programName() override;
    std::string helpFolder() override;
    bool openDriveFolder(const std::string& drive) override;
    bool openDocument(const std::string& document) override;

    // Where an Explore whose mount failed is reported.
    void setFailureReport(WorkFailed report) { failed_ = std::move(report); }

private:
    std::string executablePath() const;

    std::shared_ptr<Mounter> mounter_;
    std::string mountInfo_;
    std::string executable_;  // the program's path as it was at start-up
    WorkFailed failed_;
};

// Opens a local path or an address with a scheme ("https://...") in the default application
// for its type. False when there is none or it could not be started.
bool OpenWithDefaultApplication(const std::string& document);

}  // namespace orv::lnx
