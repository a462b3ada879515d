// The rig's plain system calls. They only restore and observe; every behaviour under test
// goes through the program's own drive code.
#include "tests/vm/real_drive_rig.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>  // CDSL_CURRENT is INT_MAX
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace orv::vm {

namespace {

constexpr int kSettleTries = 50;
constexpr std::chrono::milliseconds kSettleStep{100};

// O_NONBLOCK: a plain open of a drive with its tray out would pull the tray in.
int OpenDrive(const RealDrive& drive) {
    return ::open(drive.device, O_RDONLY | O_NONBLOCK);
}

}  // namespace

bool ResetDrive(const RealDrive& drive) {
    ::umount2(kMountPoint, MNT_DETACH);
    const int fd = OpenDrive(drive);
    if (fd < 0) return false;
    ::ioctl(fd, CDROM_LOCKDOOR, 0);
    ::ioctl(fd, CDROMCLOSETRAY, 0);
    ::close(fd);
    WaitUntilSettled(drive);
    return true;
}

std::string MountDisc() {
    ::mkdir(kMountPoint, 0755);
    if (::mount(kDiscDrive.device, kMountPoint, "iso9660", MS_RDONLY, nullptr) == 0) return {};
    return std::strerror(errno);
}

bool IsMounted(const std::string& device) {
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source;
        fields >> source;
        if (source == device) return true;
    }
    return false;
}

void WaitUntilSettled(const RealDrive& drive) {
    for (int k = 0; k < kSettleTries; ++k) {
        const int fd = OpenDrive(drive);
        if (fd < 0) return;
        const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        ::close(fd);
        if (status == CDS_DISC_OK || status == CDS_NO_DISC || status == CDS_TRAY_OPEN) return;
        std::this_thread::sleep_for(kSettleStep);
    }
}

}  // namespace orv::vm
