// Builds the port's objects in dependency order: pictures before the tray shell that hands
// out their handles, everything before the Machine that names them.
#include "ports/linux/port_factory.h"

#include "ports/linux/drives.h"
#include "ports/linux/event_loop.h"
#include "ports/linux/launcher.h"
#include "ports/linux/pictures.h"
#include "ports/linux/properties_dialog.h"
#include "ports/linux/regional.h"
#include "ports/linux/session_end.h"
#include "ports/linux/settings_store.h"
#include "ports/linux/startup_entry.h"
#include "ports/linux/tray_icon.h"
#include "ports/linux/udisks_mounter.h"
#include "ports/linux/xdg_dirs.h"

namespace orv::lnx {

struct PortFactory::Parts {
    Pictures pictures;
    QtTrayShell shell{pictures};
    QtEventLoop loop;
    // Discs are mounted and unmounted through UDisks2 as a desktop user may, with the plain
    // mounter behind it where UDisks2 does not answer.
    std::shared_ptr<Mounter> mounter = std::make_shared<UDisksMounter>();
    LinuxDrives drives{SystemPaths{}, mounter};
    IniSettingsStore store;
    AutostartEntry startup;
    LinuxLauncher launcher{XdgDirs::fromEnvironment(), mounter};
    LinuxRegional regional;
    QtDialogFactory dialogs;
    Machine machine{shell, loop, drives, store, startup, launcher, regional, dialogs};
    CoreEvents* events = nullptr;
    std::unique_ptr<SessionEnd> sessionEnd;
};

PortFactory::PortFactory() : parts_(std::make_unique<Parts>()) {}

PortFactory::~PortFactory() {
    disconnect();
}

Machine& PortFactory::machine() {
    return parts_->machine;
}

void PortFactory::connect(CoreEvents& events) {
    parts_->events = &events;
    parts_->loop.setEvents(&events);
    parts_->shell.setEvents(&events);
    parts_->sessionEnd = std::make_unique<SessionEnd>([parts = parts_.get()] {
        if (parts->events != nullptr) parts->events->shutdown();
    });
}

void PortFactory::disconnect() {
    parts_->sessionEnd.reset();
    parts_->events = nullptr;
    parts_->loop.setEvents(nullptr);
    parts_->shell.setEvents(nullptr);
}

}  // namespace orv::lnx
