// Both sides of the lock holder: the child, which is the program's drive code with its
// last-resort release installed as main() installs it, and the parent's handle on it.
#include "tests/vm/lock_holder.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/held_locks.h"
#include "tests/vm/child_probe.h"

namespace orv::vm {

namespace {

// Bounds each poll for the holder's next bytes, not the whole wait; a child silent for a minute
// counts as not locked.
constexpr int kStartWaitMs = 60000;

[[noreturn]] void Throw() {
    throw std::runtime_error("nobody catches this");
}
// A throw escaping a noexcept function calls std::terminate at once, so no handler in any caller
// can catch it.
[[noreturn]] void ThrowPastEveryHandler() noexcept {
    Throw();
}

}  // namespace

int RunLockHolder(const std::string& device) {
    // Installed before the lock so that every way out taken after the lock meets the release.
    lnx::InstallLastResortUnlock();
    lnx::LinuxDrives drives;
    if (!drives.setMediaLock(device, true)) {
        std::printf("refused\n");
        return 3;
    }
    std::printf("locked\n");
    // Stdout is the parent's pipe, so the line is flushed now; otherwise it could sit in the
    // buffer while the parent waits for it.
    std::fflush(stdout);
    char way[32] = {};
    if (!std::fgets(way, sizeof way, stdin)) return 4;
    // The line "2\n" gives 2, UncaughtException; Killed and any unknown number fall through to
    // pause().
    switch (std::atoi(way)) {
        case static_cast<int>(WayOut::Exit): std::exit(1);
        case static_cast<int>(WayOut::UncaughtException): ThrowPastEveryHandler();
        case static_cast<int>(WayOut::Abort): std::abort();
        default: break;
    }
    ::pause();  // Killed: the parent's SIGKILL ends it here
    return 5;
}

LockHolder::LockHolder(const std::string& device, uid_t user) {
    const UserAccount account{user, user, {kCdromGroup}};
    const ChildProbe child =
        StartChildProbe({"--hold-lock", device}, user != 0 ? &account : nullptr);
    pid_ = child.pid;
    toChild_ = child.toChild;
    if (pid_ < 0) return;
    const int fromChild = child.fromChild;
    // The first line of the holder: "locked" or "refused".
    std::string line;
    pollfd waitFor{fromChild, POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&waitFor, 1, kStartWaitMs) == 1) {
        char buffer[64];
        const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fromChild);
    // Only an exact "locked" line counts; "refused", a partial line or a timeout leave locked()
    // false.
    locked_ = line == "locked\n";
}

LockHolder::~LockHolder() {
    // A holder not yet reaped is killed and reaped here, so none outlives its handle.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (toChild_ >= 0) ::close(toChild_);
}

void LockHolder::end(WayOut way) {
    if (pid_ <= 0) return;
    if (way == WayOut::Killed) {
        ::kill(pid_, SIGKILL);
        return;
    }
    const std::string line = std::to_string(static_cast<int>(way)) + "\n";
    (void)!::write(toChild_, line.data(), line.size());
}

int LockHolder::wait() {
    // A second call returns -1 rather than waiting again on a pid already reaped.
    if (pid_ <= 0 || reaped_) return -1;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return status;
}

}  // namespace orv::vm
