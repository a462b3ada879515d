// The program's drive code run as a desktop user would run it: a second process, started
// from the probe as /bin/orvane under a normal account (its own uid, the groups given, no
// capabilities, its own runtime folder), that takes one request a line and answers one
// line. A disc mounted by root is unmounted and mounted again by the probe on the user's
// behalf, as the desktop's disk service does. Usage:
// `UserProgram user(kUser); user.ask("lock /dev/sr0") == "ok";`
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/vm/child_probe.h"

namespace orv::vm {

// The user's side: `orvane --user-program`. Requests: "lock DEVICE", "unlock DEVICE",
// "eject DEVICE", "close DEVICE", "quit"; and for the record of what the kernel grants
// the user, "lockdoor DEVICE 0|1" (the plain request) and "openrw DEVICE". Answers: "ok"
// or "refused" for the locks; for a tray, "now", or "later" followed by " opened" or
// " failed: REASON" as the drive code reported it; "ok" or the system's error text for
// the plain requests. While a request runs it may ask the probe "unmount DEVICE" or "mount
// DEVICE" and wait for "ok" or "no REASON".
int RunUserProgram();

class UserProgram {
public:
    // Starts the program as `account` with XDG_RUNTIME_DIR=/run/user/<uid> (made for it).
    explicit UserProgram(const UserAccount& account);
    ~UserProgram();
    UserProgram(const UserProgram&) = delete;
    UserProgram& operator=(const UserProgram&) = delete;

    // Sends one request and returns its answer, serving the disk-service requests that
    // come first; "" when the program does not answer.
    std::string ask(const std::string& request);
    pid_t pid() const { return pid_; }

private:
    std::string readLine();
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};

}  // namespace orv::vm
