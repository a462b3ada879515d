// The one place that builds every seam object of the Linux port and hands the core its
// Machine: the Qt desktop side (icon, menus, balloon, timers, dialog) and the OS side
// (drives, settings file, autostart entry, launcher, number format).
#pragma once

#include <memory>

#include "core/seam.h"

namespace orv::lnx {

class PortFactory {
public:
    PortFactory();  // needs the QApplication to exist
    ~PortFactory();
    PortFactory(const PortFactory&) = delete;
    PortFactory& operator=(const PortFactory&) = delete;

    Machine& machine();
    // Routes ticks, tray notifications, menu choices and the session's end to `events`.
    void connect(CoreEvents& events);
    // Stops routing anything to the core (before its main window is destroyed).
    void disconnect();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orv::lnx
