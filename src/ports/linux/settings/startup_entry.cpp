// Writes the autostart entry. The Exec line is quoted by the Desktop Entry rules and then
// escaped as a string value, so a path with blanks, quotes or percent signs starts as is.
#include "ports/linux/settings/startup_entry.h"

#include <cerrno>
#include <cstring>

#include "ports/linux/settings/atomic_file.h"
#include "ports/linux/settings/desktop_entry.h"
#include "ports/linux/settings/xdg_dirs.h"

namespace orv::lnx {

namespace {

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

AutostartEntry::AutostartEntry()
    : path_(XdgDirs::fromEnvironment().configHome + "/autostart/orvane.desktop") {}

AutostartEntry::AutostartEntry(std::string filePath) : path_(std::move(filePath)) {}

std::string AutostartFileText(const std::string& programPath, bool enabled) {
    std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Orvane\n"
        "Exec=" +
        EscapeString(QuoteExecArgument(programPath)) + "\n";
    text += enabled ? "X-GNOME-Autostart-enabled=true\n"
                    : "X-GNOME-Autostart-enabled=false\nHidden=true\n";
    return text;
}

bool AutostartEntry::saveString(std::uint32_t root, const std::string& keyPath,
                                const std::string& valueName, const std::string& data) {
    if (root != kHkeyCurrentUser || keyPath != kRunKey || valueName != "Orvane") return true;
    if (!data.empty()) {
        if (!MakeFolders(ParentFolder(path_)) ||
            !WriteFileAtomically(path_, AutostartFileText(data, true), {}, 0644)) {
            return failed();
        }
        return true;
    }
    // Off: the entry stays, disabled, with the program it named. With no entry there is
    // nothing that could start the program, and nothing to write.
    // Never opened blocking: a FIFO in its place would hang the program.
    const OwnFile old = ReadOwnFile(path_, 1 << 20);
    if (old.status == OwnFile::Missing) return true;
    if (old.status == OwnFile::NotRegular) errno = EISDIR;  // a folder, a FIFO, a device
    if (old.status == OwnFile::TooLarge) errno = EFBIG;
    if (old.status != OwnFile::Read) return failed();
    std::string program;
    if (auto exec = FindKey(ReadGroup(old.bytes, "Desktop Entry"), "Exec")) {
        if (auto arguments = SplitExecLine(UnescapeString(*exec))) program = arguments->front();
    }
    // The Exec line doubles a percent sign; the path itself holds a single one.
    for (std::size_t at = program.find("%%"); at != std::string::npos;
         at = program.find("%%", at + 1)) {
        program.erase(at, 1);
    }
    if (!WriteFileAtomically(path_, AutostartFileText(program, false), {}, 0644)) return failed();
    return true;
}

bool AutostartEntry::failed() {
    const int error = errno;
    failure_ = WriteFailure{path_, error != 0 ? std::strerror(error) : "Unknown error"};
    return false;
}

}  // namespace orv::lnx
