// The guest end of the VM test's second serial port: the probe asks the host what QEMU
// sees of an emulated drive (tray, lock, medium, tray movements) and works the drive by hand
// (its eject button, pushing the tray in). One request line, one answer line; the host
// answers from QEMU, not from us.
#pragma once

#include <string>
#include <vector>

namespace orv::vm {

struct HostTray {
    bool trayOpen = false;
    bool locked = false;
    bool medium = false;
    unsigned long long mediumBytes = 0;  // size of the inserted image, 0 without one
};

class HostLink {
public:
    // The one link of the probe; opened (raw mode, no echo) on first use.
    static HostLink& instance();

    // What QEMU reports for drive `qemuId` ("cd0").
    HostTray state(const std::string& qemuId);
    // Every tray movement QEMU reported since the last call, oldest first, as "cd0:open" or
    // "cd1:closed".
    std::vector<std::string> moves();
    // Presses the eject button on the drive's front panel (the host's blockdev-open-tray).
    void pressEjectButton(const std::string& qemuId);
    // Pushes an open tray back in by hand (the host's blockdev-close-tray).
    void pushTrayIn(const std::string& qemuId);
    // Plugs an empty CD drive with device id `qemuId` into the VM's SCSI controller, or
    // pulls it out again (answered once QEMU has let it go); false when QEMU refused.
    bool plugDrive(const std::string& qemuId);
    bool unplugDrive(const std::string& qemuId);

private:
    HostLink();
    std::string ask(const std::string& request);
    int fd_ = -1;
};

}  // namespace orv::vm
