// orvane-eject-guard DEVICE [DISKSEQ]: run by udev for a CD-ROM's eject request (the
// drive's own button), with the event's disk instance where the kernel gives one. Exits 0
// when a running Orvane holds a lock on that disk, so the rule can drop the request; 1
// otherwise, and the drive ejects as it always did. No output, no waiting.
#include <string>

#include "ports/linux/eject_guard/eject_guard.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    return orv::lnx::EjectGuarded(argv[1], {}, argc == 3 ? argv[2] : "") ? 0 : 1;
}
