// The installed page goes to <prefix>/share/orvane rather than /usr/share/doc/orvane: the
// program opens it, and many systems (containers, minimal installs) drop /usr/share/doc.
#include "ports/linux/launch/help_folder.h"

#include <sys/stat.h>

namespace orv::lnx {

namespace {

bool HoldsHelpPage(const std::string& folder) {
    struct stat info {};
    return ::stat((folder + "/Help.htm").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string HelpFolder(const std::string& programFolder) {
    if (HoldsHelpPage(programFolder)) return programFolder;
    const std::string bin = "/bin";
    if (programFolder.size() >= bin.size() &&
        programFolder.compare(programFolder.size() - bin.size(), bin.size(), bin) == 0) {
        const std::string prefix = programFolder.substr(0, programFolder.size() - bin.size());
        const std::string shared = prefix + "/share/orvane";
        if (HoldsHelpPage(shared)) return shared;
    }
    return programFolder;
}

}  // namespace orv::lnx
