// Both sides of the user program. The child drops to the account before it runs the
// program's code, so the kernel sees a plain user: setuid from root clears every capability.
#include "tests/vm/user_program.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // the kernel header uses INT_MAX without including it
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/held_locks.h"
#include "tests/vm/real_drive_rig.h"

namespace orv::vm {

namespace {

// Each wait in readLine for more output from the child gives up after 60 seconds, and the request
// then answers "".
constexpr int kAnswerWaitMs = 60000;

// The desktop's disk service, as the user's program reaches it: it asks the probe (root)
// and waits for the answer.
class ServiceMounter : public lnx::Mounter {
public:
    void unmount(const std::string& device, lnx::UnmountDone done) override {
        const std::string answer = ask("unmount " + device);
        // A refusal arrives as "no REASON", and the text after the first space is passed on, so
        // "no Device or resource busy" gives "Device or resource busy".
        done(answer == "ok", answer == "ok" ? "" : answer.substr(answer.find(' ') + 1));
    }
    void mount(const std::string& device, lnx::MountDone done) override {
        const std::string answer = ask("mount " + device);
        if (answer == "ok") {
            done(std::string(kMountPoint), "");
        } else {
            // Unlike unmount, a refused mount passes the whole answer, "no " included.
            done(std::nullopt, answer);
        }
    }

private:
    // The question shares stdout with the program's answers, and the probe tells them apart by the
    // "mount "/"unmount " prefix; endl flushes so the probe sees it before this blocks on stdin.
    static std::string ask(const std::string& request) {
        std::cout << request << std::endl;
        std::string answer;
        std::getline(std::cin, answer);
        return answer;
    }
};

}  // namespace

int RunUserProgram() {
    lnx::InstallLastResortUnlock();
    lnx::LinuxDrives drives(lnx::SystemPaths{}, std::make_shared<ServiceMounter>());
    std::string report;
    // The callbacks only append to report, which each tray move clears first, so its answer
    // carries just what that move reported.
    drives.setOpenedReport([&report](const std::string&) { report += " opened"; });
    drives.setFailureReport([&report](DriveWork, const std::string&, const std::string& why) {
        report += " failed: " + why;
    });
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb, device;
        // A line with no device leaves device empty, and it is passed on as such.
        words >> verb >> device;
        if (verb == "quit") break;
        if (verb == "lock" || verb == "unlock") {
            std::cout << (drives.setMediaLock(device, verb == "lock") ? "ok" : "refused")
                      << std::endl;
        } else if (verb == "lockdoor" || verb == "openrw") {
            // The kernel's own answers to this user, for the record: CDROM_LOCKDOOR N on a
            // read-only descriptor, or an open for writing.
            int n = 0;
            words >> n;
            const bool rw = verb == "openrw";
            // O_NONBLOCK lets the open succeed on a drive with no disc or with its tray out.
            const int fd = ::open(device.c_str(), (rw ? O_RDWR : O_RDONLY) | O_NONBLOCK);
            int result = fd < 0 ? -1 : 0;
            if (fd >= 0 && !rw) result = ::ioctl(fd, CDROM_LOCKDOOR, n);
            // errno is kept before close can change it; when result is 0 it is not used.
            const int error = errno;
            if (fd >= 0) ::close(fd);
            std::cout << (result == 0 ? "ok" : std::strerror(error)) << std::endl;
        } else if (verb == "eject" || verb == "close") {
            report.clear();
            const TrayMove move = drives.moveTray(DoorCommand{device, verb == "eject", "", ""});
            std::cout << (move == TrayMove::Now ? "now" : "later") << report << std::endl;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    return 0;
}

UserProgram::UserProgram(const UserAccount& account) {
    const std::string runtime = "/run/user/" + std::to_string(account.uid);
    ::mkdir("/run/user", 0755);
    ::mkdir(runtime.c_str(), 0700);
    // If the runtime folder cannot be handed over, no child starts: pid_ stays -1, so ask answers
    // "" and the destructor does nothing.
    if (::chown(runtime.c_str(), account.uid, account.gid) != 0) return;
    const ChildProbe child = StartChildProbe({"--user-program"}, &account);
    pid_ = child.pid;
    toChild_ = child.toChild;
    fromChild_ = child.fromChild;
}

UserProgram::~UserProgram() {
    // Closing the pipe after "quit" ends the child's read loop even if the write failed, so
    // waitpid cannot wait forever on a child still reading.
    if (toChild_ >= 0) {
        (void)!::write(toChild_, "quit\n", 5);
        ::close(toChild_);
    }
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (fromChild_ >= 0) ::close(fromChild_);
}

std::string UserProgram::readLine() {
    pollfd waitFor{fromChild_, POLLIN, 0};
    // Bytes past the first newline stay in buffered_ for the next call, so a reply read together
    // with an earlier one is not lost.
    while (buffered_.find('\n') == std::string::npos) {
        // A timeout or poll error returns "", as does end of file or a read error below.
        if (::poll(&waitFor, 1, kAnswerWaitMs) != 1) return {};
        char chunk[256];
        const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffered_.append(chunk, static_cast<std::size_t>(n));
    }
    const std::size_t end = buffered_.find('\n');
    std::string line = buffered_.substr(0, end);
    buffered_.erase(0, end + 1);
    return line;
}

std::string UserProgram::ask(const std::string& request) {
    if (pid_ <= 0) return {};
    const std::string line = request + "\n";
    // A short or failed write gives "" without waiting for an answer.
    if (::write(toChild_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
    for (;;) {
        const std::string answer = readLine();
        // The disk service's part, done as root.
        if (answer.rfind("unmount ", 0) == 0 || answer.rfind("mount ", 0) == 0) {
            const bool unmount = answer[0] == 'u';
            std::string reply = "ok";
            // Whatever device the child named, the unmount is of kMountPoint.
            if (unmount && ::umount2(kMountPoint, 0) != 0) {
                reply = std::string("no ") + std::strerror(errno);
            } else if (!unmount) {
                const std::string error = MountDisc();
                if (!error.empty()) reply = "no " + error;
            }
            reply += "\n";
            (void)!::write(toChild_, reply.data(), reply.size());
            // After serving a question, keep reading: the request's own answer is still to come.
            continue;
        }
        return answer;
    }
}

}  // namespace orv::vm
