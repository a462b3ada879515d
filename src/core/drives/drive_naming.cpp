// The drive forms derived from a port's drive strings. On Windows each form is cut from the
// root at a fixed place; a device path is its own form everywhere.
#include "core/drives/drive_naming.h"

#include <cctype>

namespace orv {

std::string LockArgument(DriveNaming naming, const std::string& root) {
    if (naming == DriveNaming::DevicePaths) return root;
    return root.substr(0, 2);
}

std::string LockDevicePath(DriveNaming naming, const std::string& lockArgument) {
    if (naming == DriveNaming::DevicePaths) return lockArgument;
    return "\\\\.\\" + lockArgument;
}

std::string EntryDrive(DriveNaming naming, const std::string& caption) {
    if (naming == DriveNaming::DevicePaths) {
        // "Eject /dev/sr0 (LABEL )": the root between the first word and " (".
        const auto space = caption.find(' ');
        if (space == std::string::npos) return {};
        const std::string rest = caption.substr(space + 1);
        return rest.substr(0, rest.find(" ("));
    }
    const auto colon = caption.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    return caption.substr(colon - 1, 1);
}

std::string SpaceDriveName(DriveNaming naming, const std::string& drive) {
    if (naming == DriveNaming::DevicePaths) return drive;
    // The drive name of drive + ":\" is its leading letter and colon; "D:\" gives
    // "D:\:\", whose drive name is still "D:".
    const std::string path = drive + ":\\";
    if (!std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':') return {};
    return path.substr(0, 2);
}

namespace {
bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(a[k])) !=
            std::toupper(static_cast<unsigned char>(b[k])))
            return false;
    }
    return true;
}
}  // namespace

bool NamesDrive(DriveNaming naming, const std::string& name, const std::string& root) {
    if (root.empty() || name.empty()) return false;
    if (naming == DriveNaming::Letters) {
        return SameLetters(name, root) || SameLetters(name, root.substr(0, 2)) ||
               SameLetters(name, root.substr(0, 1));
    }
    return name == root || name == root.substr(root.rfind('/') + 1);
}

}  // namespace orv
