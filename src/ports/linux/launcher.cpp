// The launcher. The window state is the started program's own business on this desktop:
// there is no portable way to ask another program to open maximized.
#include "ports/linux/launcher.h"

#include <unistd.h>

#include <vector>

#include "ports/linux/child_process.h"
#include "ports/linux/desktop_entry.h"
#include "ports/linux/help_folder.h"
#include "ports/linux/mount_table.h"

namespace orv::lnx {

namespace {

constexpr std::uint32_t kRegSz = 1;
const std::string kOpenCommandSuffix = "\\shell\\open\\command";

ClassesValue StringValue(const std::string& text) {
    ClassesValue value;
    value.keyOpened = value.present = value.readOk = true;
    value.type = kRegSz;
    value.data = text;
    return value;
}

// Read once, at start-up: once an upgrade has replaced the program's file, the link reads
// ".../orvane (deleted)", and that must never reach the autostart entry's Exec line.
std::string ReadLink(const std::string& path) {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

LinuxLauncher::LinuxLauncher()
    : LinuxLauncher(XdgDirs::fromEnvironment(), std::make_shared<PlainMounter>()) {}

LinuxLauncher::LinuxLauncher(XdgDirs dirs, std::shared_ptr<Mounter> mounter,
                             std::string mountInfoPath, std::string exePath)
    : associations_(std::move(dirs)),
      mounter_(std::move(mounter)),
      mountInfo_(std::move(mountInfoPath)),
      executable_(ReadLink(exePath)) {}

bool LinuxLauncher::startProcess(const std::string& commandLine, WindowState) {
    const std::optional<std::vector<std::string>> arguments = SplitExecLine(commandLine);
    return arguments && StartDetached(*arguments);
}

ClassesValue LinuxLauncher::queryClassesValue(const std::string& subKey,
                                              const std::string& valueName) {
    std::optional<std::string> data;
    const bool isCommandKey = subKey.size() > kOpenCommandSuffix.size() &&
                              subKey.compare(subKey.size() - kOpenCommandSuffix.size(),
                                             kOpenCommandSuffix.size(), kOpenCommandSuffix) == 0;
    if (isCommandKey) {
        data =
            associations_.openCommand(subKey.substr(0, subKey.size() - kOpenCommandSuffix.size()));
    } else if (subKey.size() > 1 && subKey[0] == '.' &&
               subKey.find_first_of("/\\") == std::string::npos) {
        if (auto mimeType = associations_.mimeTypeOfExtension(subKey)) {
            data = associations_.defaultApplication(*mimeType);
        }
    }
    if (!data) return {};
    // Only the default value exists in these keys.
    if (!valueName.empty()) {
        ClassesValue value;
        value.keyOpened = true;
        return value;
    }
    return StringValue(*data);
}

std::string LinuxLauncher::executablePath() const {
    return executable_;
}

std::string LinuxLauncher::programFolder() {
    const std::string path = executablePath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LinuxLauncher::programName() {
    // Linux programs carry no extension to take off: "orvane" is the whole name.
    const std::string path = executablePath();
    return path.substr(path.rfind('/') + 1);
}

std::string LinuxLauncher::helpFolder() { return HelpFolder(programFolder()); }

std::vector<std::string> LinuxLauncher::folderCommand(const std::string& folder) const {
    if (auto id = associations_.defaultApplication("inode/directory")) {
        if (auto command = associations_.openCommand(*id)) {
            if (auto arguments = SplitExecLine(*command)) {
                // The folder goes into the split arguments, so whatever its name holds it
                // stays one argument.
                bool placed = false;
                for (std::string& argument : *arguments) {
                    for (std::size_t at = argument.find("%1"); at != std::string::npos;
                         at = argument.find("%1", at + folder.size())) {
                        argument.replace(at, 2, folder);
                        placed = true;
                    }
                }
                if (!placed) arguments->push_back(folder);
                return *arguments;
            }
        }
    }
    return {"xdg-open", folder};
}

bool LinuxLauncher::openDriveFolder(const std::string& drive) {
    if (drive.empty()) return false;
    std::vector<std::string> points = MountPoints(mountInfo_, drive);
    std::optional<std::string> folder;
    if (!points.empty()) {
        folder = points.front();
    } else if (mounter_) {
        folder = mounter_->mount(drive);
    }
    return folder && StartDetached(folderCommand(*folder));
}

}  // namespace orv::lnx
