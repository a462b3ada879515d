// orvane-eject-guard DEVICE [DISKSEQ]: run by udev for a CD-ROM's eject request (the
// drive's own button), with the event's disk instance where the kernel gives one. Exits 0
// when a running Orvane holds a lock on that disk, so the rule can drop the request; 1
// otherwise, and the drive ejects as it always did. No output. It gives itself about two
// seconds: a user's folder on a hung file system must not hold up udev's event, and a
// guard that ran out of time lets the button through.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ports/linux/eject_guard/device_access.h"
#include "ports/linux/eject_guard/eject_guard.h"

namespace {

constexpr unsigned kTimeLimitSeconds = 2;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    // SIGALRM's own action ends the process even inside a wait that only a fatal signal
    // breaks (a hung network or FUSE file system); udev reads that as a failure.
    ::signal(SIGALRM, SIG_DFL);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    ::alarm(kTimeLimitSeconds);
    orv::lnx::GuardPaths paths;
    // udev hands the rule's program the device's properties, the seat among them.
    paths.seat = orv::lnx::SeatOf(std::getenv("ID_SEAT"));
    return orv::lnx::EjectGuarded(argv[1], paths, argc == 3 ? argv[2] : "") ? 0 : 1;
}
