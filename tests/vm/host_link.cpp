// The serial line to the host in raw mode: a tty's default echo would bounce every answer
// back as a request, and its newline translation would add carriage returns. A link that
// fails is fatal to the probe: without the host's view no case can be judged.
#include "tests/vm/host_link.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace orv::vm {

namespace {

constexpr const char* kLinkDevice = "/dev/ttyS1";

[[noreturn]] void LinkFailed(const std::string& what) {
    std::fprintf(stderr, "host link: %s\n", what.c_str());
    std::exit(3);
}

unsigned long long Field(const std::string& answer, const std::string& name) {
    const auto at = answer.find(" " + name + "=");
    if (at == std::string::npos) LinkFailed("no " + name + " in \"" + answer + "\"");
    return std::strtoull(answer.c_str() + at + name.size() + 2, nullptr, 10);
}

}  // namespace

HostLink& HostLink::instance() {
    static HostLink link;
    return link;
}

HostLink::HostLink() {
    fd_ = ::open(kLinkDevice, O_RDWR | O_NOCTTY);
    if (fd_ < 0) LinkFailed(std::string("cannot open ") + kLinkDevice);
    termios mode{};
    if (::tcgetattr(fd_, &mode) != 0) LinkFailed("tcgetattr failed");
    ::cfmakeraw(&mode);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &mode) != 0) LinkFailed("tcsetattr failed");
}

std::string HostLink::ask(const std::string& request) {
    const std::string line = request + "\n";
    if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        LinkFailed("short write of " + request);
    }
    std::string answer;
    char c = 0;
    while (true) {
        const ssize_t n = ::read(fd_, &c, 1);
        if (n != 1) LinkFailed("no answer to " + request);
        if (c == '\n') break;
        if (c != '\r') answer += c;
    }
    if (answer.rfind("ERROR", 0) == 0) LinkFailed(request + ": " + answer);
    return answer;
}

HostTray HostLink::state(const std::string& qemuId) {
    const std::string answer = ask("STATE " + qemuId);
    return HostTray{Field(answer, "tray_open") != 0, Field(answer, "locked") != 0,
                    Field(answer, "medium") != 0, Field(answer, "size")};
}

std::vector<std::string> HostLink::moves() {
    std::istringstream words(ask("MOVES"));
    std::string word;
    words >> word;  // the verb
    std::vector<std::string> moves;
    while (words >> word) moves.push_back(word);
    return moves;
}

void HostLink::pressEjectButton(const std::string& qemuId) {
    ask("BUTTON " + qemuId);
}

void HostLink::pushTrayIn(const std::string& qemuId) {
    ask("PUSH " + qemuId);
}

bool HostLink::plugDrive(const std::string& qemuId) {
    return ask("PLUG " + qemuId) == "PLUG done";
}

bool HostLink::unplugDrive(const std::string& qemuId) {
    return ask("UNPLUG " + qemuId) == "UNPLUG done";
}

}  // namespace orv::vm
