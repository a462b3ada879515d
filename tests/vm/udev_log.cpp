// Reading udevd's log, running udevadm and waiting on the tray, from the probe inside the
// VM; every wait is bounded by one patience.
#include "tests/vm/udev_log.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/vm/real_drive_rig.h"

namespace orv::vm {

namespace {

// Each wait in this file has its own 90-second bound, checked every 200 ms.
constexpr auto kPatience = std::chrono::seconds(90);
constexpr auto kStep = std::chrono::milliseconds(200);

}  // namespace

void PrintTo(Verdict verdict, std::ostream* out) {
    *out << (verdict == Verdict::Kept      ? "kept shut"
             : verdict == Verdict::Refused ? "refused"
                                           : "not asked");
}

void Settle() {
    // Returns once udev's queue is empty or after 60 seconds; the command's status is not checked.
    std::system("udevadm settle -t 60");
}

std::string LogFrom(std::streamoff offset) {
    std::ifstream log(std::getenv("UDEVD_LOG"));
    // The offset is one that LogSize() returned before the action, so only lines written since
    // then are read.
    log.seekg(offset);
    std::ostringstream text;
    text << log.rdbuf();
    return text.str();
}

std::streamoff LogSize() {
    // Opened at its end, the stream's position is the file's size in bytes.
    std::ifstream log(std::getenv("UDEVD_LOG"), std::ios::ate);
    return log.tellg();
}

bool GuardAnswered(const std::string& log, const std::string& kernelName,
                   const std::string& outcome) {
    // With "sr0" and "failed" this matches both "orvane-eject-guard sr0' failed" and
    // "orvane-eject-guard sr0 7' failed".
    const std::regex run("orvane-eject-guard " + kernelName + "( [0-9]+)?' " + outcome);
    return std::regex_search(log, run);
}

Verdict GuardVerdict(HostLink& host, std::streamoff offset, bool expectAsked) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
        const std::string text = LogFrom(offset);
        // Success is checked first, so a log holding both answers reads as Kept.
        if (GuardAnswered(text, "sr0", "succeeded")) return Verdict::Kept;
        if (GuardAnswered(text, "sr0", "failed")) return Verdict::Refused;
        // When no question is expected, an open tray ends the wait early as NotAsked.
        if (!expectAsked && host.state(kDiscDrive.qemuId).trayOpen) break;
        std::this_thread::sleep_for(kStep);
    } while (std::chrono::steady_clock::now() < deadline);
    return Verdict::NotAsked;
}

bool TrayOpensWithinPatience(HostLink& host) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The do-while makes one check even when the deadline has already passed.
    do {
        if (host.state(kDiscDrive.qemuId).trayOpen) return true;
        std::this_thread::sleep_for(kStep);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

}  // namespace orv::vm
