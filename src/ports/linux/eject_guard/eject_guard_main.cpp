// orvane-eject-guard DEVICE: run by udev for a CD-ROM's eject request (the drive's own
// button). Exits 0 when a running Orvane holds a lock on the drive, so the rule can drop the
// request; 1 otherwise, and the drive ejects as it always did. No output, no waiting.
#include <string>

#include "ports/linux/eject_guard/eject_guard.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    return orv::lnx::EjectGuarded(argv[1]) ? 0 : 1;
}
