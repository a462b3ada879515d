// The desktop's file associations, read the way file managers read them: extension to MIME
// type from the shared MIME database's globs, MIME type to default application from the
// mimeapps.list files, application to command from its .desktop file.
// Usage: `Associations a(XdgDirs::fromEnvironment()); a.defaultApplication("text/html");`
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ports/linux/xdg_dirs.h"

namespace orv::lnx {

class Associations {
public:
    explicit Associations(XdgDirs dirs) : dirs_(std::move(dirs)) {}

    // "text/html" for ".html" or ".HTM": the heaviest glob "*.<ext>" of the first data
    // folder that knows the extension (case counts only for globs flagged "cs").
    std::optional<std::string> mimeTypeOfExtension(const std::string& extension) const;
    // The desktop id ("firefox.desktop") of the default application: the first installed
    // entry of [Default Applications] through the mimeapps.list files in their standard
    // order, else of [Added Associations], else of the installed mimeinfo.cache files.
    std::optional<std::string> defaultApplication(const std::string& mimeType) const;
    // The installed .desktop file of a desktop id; nullopt when there is none or it is
    // marked Hidden (deleted).
    std::optional<std::string> desktopFile(const std::string& desktopId) const;
    // The application's Exec line as a command template: file and URL field codes
    // (%f %F %u %U) become "%1", "%%" a percent sign, and other field codes go.
    std::optional<std::string> openCommand(const std::string& desktopId) const;

    // The mimeapps.list files, highest priority first.
    std::vector<std::string> mimeappsFiles() const;

private:
    std::vector<std::string> dataFolders() const;  // data home first, then the data dirs
    XdgDirs dirs_;
};

// The field code rewrite of openCommand, on an unescaped Exec value.
std::string ExecToTemplate(const std::string& exec);

}  // namespace orv::lnx
