// A second program that locks a drive through the program's own drive code and then ends
// the way the test tells it: the probe starts itself again as /bin/orvane in this role, so
// the last-resort release and the eject guard meet a real process of that name.
// Usage: `LockHolder holder("/dev/sr0"); holder.end(WayOut::Abort); holder.wait();`
#pragma once

#include <sys/types.h>

#include <string>

namespace orv::vm {

// The ways out a desktop program meets that the normal shutdown cannot handle.
enum class WayOut {
    Exit = 1,           // exit(), as Qt ends the program when the display connection is lost
    UncaughtException,  // an exception nobody catches: std::terminate, then abort()
    Abort,              // abort(), where a fatal Qt message ends
    Killed,             // SIGKILL: nothing runs; the lock and the marker stay
};

// The holder's side: `orvane --hold-lock DEVICE`. Locks, says "locked" on stdout, then
// reads the way out from stdin and takes it. Returns the exit status when it cannot lock.
int RunLockHolder(const std::string& device);

class LockHolder {
public:
    // Starts the holder and waits (bounded) until it has locked the drive; locked() tells.
    // With a `user` other than root the holder runs as that desktop user would: that uid
    // and gid, the group cdrom, no capabilities, its own runtime folder /run/user/<uid>.
    explicit LockHolder(const std::string& device, uid_t user = 0);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }
    pid_t pid() const { return pid_; }
    void end(WayOut way);
    // Waits for the holder to end; its wait status, or -1.
    int wait();

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool locked_ = false;
    bool reaped_ = false;
};

}  // namespace orv::vm
