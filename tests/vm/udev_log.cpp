// Reads udevd's log file and runs udevadm, from the probe inside the VM.
#include "tests/vm/udev_log.h"

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace orv::vm {

void Settle() {
    std::system("udevadm settle -t 60");
}

std::string LogFrom(std::streamoff offset) {
    std::ifstream log(std::getenv("UDEVD_LOG"));
    log.seekg(offset);
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

std::streamoff LogSize() {
    std::ifstream log(std::getenv("UDEVD_LOG"), std::ios::ate);
    return log.tellg();
}

bool GuardAnswered(const std::string& log, const std::string& kernelName,
                   const std::string& outcome) {
    const std::regex run("orvane-eject-guard " + kernelName + "( [0-9]+)?' " + outcome);
    return std::regex_search(log, run);
}

}  // namespace orv::vm
