// The CPU cost of one disc-watch read of the primary drive on Linux: the core's volume
// query on /dev/sr0 through the port's drive code, as every disc-watch tick makes it, and
// the drive listing that a tick finding no disc adds when it refreshes the drive entries.

// usage: volume_read [DEVICE] [REPEATS]   (defaults /dev/sr0, 20000)
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/drives/drive_list.h"
#include "ports/linux/drives/drives.h"

namespace {

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

template <typename Work>
double PerCallUs(int repeats, Work work) {
    work();  // the first call warms caches and loads nothing twice
    const double start = CpuMs();
    for (int k = 0; k < repeats; ++k) work();
    return (CpuMs() - start) * 1000.0 / repeats;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string device = argc > 1 ? argv[1] : "/dev/sr0";
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 20000;
    struct stat node {};
    const bool exists = ::stat(device.c_str(), &node) == 0;
    orv::lnx::LinuxDrives drives;
    std::string label;
    const double query =
        PerCallUs(repeats, [&] { label = orv::ReadVolumeInfo(drives, device).VolumeName; });
    orv::CountedList all{};
    orv::CountedList cds{};
    const double listing = PerCallUs(repeats, [&] {
        orv::ListDrives(drives, all);
        orv::SelectCdDrives(drives, all, cds);
    });
    std::printf("device %s %s label \"%s\" cd_drives %s\n", device.c_str(),
                exists ? "present" : "absent", label.c_str(), cds[0].c_str());
    std::printf("volume_query_us %.2f drive_listing_us %.2f repeats %d\n", query, listing, repeats);
    return 0;
}
