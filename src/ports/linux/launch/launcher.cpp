// The launcher. The window state is the started program's own business on this desktop:
// there is no portable way to ask another program to open maximized.
#include "ports/linux/launch/launcher.h"

#include <gio/gio.h>
#include <unistd.h>

#include <vector>

#include "ports/linux/drives/mount_table.h"
#include "ports/linux/launch/child_process.h"
#include "ports/linux/launch/help_folder.h"

namespace orv::lnx {

namespace {

// Read once, at start-up: once an upgrade has replaced the program's file, the link reads
// ".../orvane (deleted)", and that must never reach the autostart entry's Exec line.
std::string ReadLink(const std::string& path) {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

bool OpenWithDefaultApplication(const std::string& document) {
    if (document.empty()) return false;
    // An address keeps its scheme; a path becomes a file URI, from which GIO hands the
    // application a path or a URI as its desktop entry asks.
    std::string uri;
    if (char* scheme = g_uri_parse_scheme(document.c_str())) {
        g_free(scheme);
        uri = document;
    } else {
        GFile* file = g_file_new_for_path(document.c_str());
        char* text = g_file_get_uri(file);
        uri = text;
        g_free(text);
        g_object_unref(file);
    }
    GError* error = nullptr;
    const gboolean started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error != nullptr) g_error_free(error);
    return started != FALSE;
}

LinuxLauncher::LinuxLauncher(std::shared_ptr<Mounter> mounter, std::string mountInfoPath,
                             std::string exePath)
    : mounter_(std::move(mounter)),
      mountInfo_(std::move(mountInfoPath)),
      executable_(ReadLink(exePath)) {}

bool LinuxLauncher::startProcess(const std::string& commandLine, WindowState) {
    int count = 0;
    char** argv = nullptr;
    if (!g_shell_parse_argv(commandLine.c_str(), &count, &argv, nullptr)) return false;
    const std::vector<std::string> arguments(argv, argv + count);
    g_strfreev(argv);
    return StartDetached(arguments);
}

ClassesValue LinuxLauncher::queryClassesValue(const std::string&, const std::string&) {
    return {};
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

std::string LinuxLauncher::helpFolder() {
    return HelpFolder(programFolder());
}

bool LinuxLauncher::openDocument(const std::string& document) {
    return OpenWithDefaultApplication(document);
}

bool LinuxLauncher::openDriveFolder(const std::string& drive) {
    if (drive.empty()) return false;
    const std::vector<std::string> points = MountPoints(mountInfo_, drive);
    if (!points.empty()) return OpenWithDefaultApplication(points.front());
    if (!mounter_) return false;
    // The folder opens when the mount has finished; a mount that fails says why.
    WorkFailed failed = failed_;
    mounter_->mount(drive, [drive, failed](const std::optional<std::string>& folder,
                                           const std::string& reason) {
        if (folder) {
            OpenWithDefaultApplication(*folder);
        } else if (failed) {
            failed(DriveWork::Explore, drive, reason);
        }
    });
    return true;
}

}  // namespace orv::lnx
