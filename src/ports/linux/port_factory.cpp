// Builds the port's objects in dependency order: pictures before the tray shell that hands
// out their handles, everything before the Machine that names them.
#include "ports/linux/port_factory.h"

#include "ports/linux/dialog/properties_dialog.h"
#include "ports/linux/drives/drive_monitor.h"
#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/udisks_mounter.h"
#include "ports/linux/event_loop.h"
#include "ports/linux/launch/launcher.h"
#include "ports/linux/remote_control.h"
#include "ports/linux/session_end.h"
#include "ports/linux/settings/regional.h"
#include "ports/linux/settings/settings_store.h"
#include "ports/linux/settings/startup_entry.h"
#include "ports/linux/tray/pictures.h"
#include "ports/linux/tray/tray_icon.h"

namespace orv::lnx {

namespace {

// How long the end of the program waits for an unmount it asked for on the way out.
constexpr int kExitUnmountWaitMs = 15000;

}  // namespace

struct PortFactory::Parts {
    Pictures pictures;
    QtTrayShell shell{pictures};
    QtEventLoop loop;
    // Discs are mounted and unmounted through UDisks2 as a desktop user may, with the plain
    // mounter behind it where UDisks2 does not answer.
    std::shared_ptr<UDisksMounter> mounter = std::make_shared<UDisksMounter>();
    LinuxDrives drives{SystemPaths{}, mounter};
    IniSettingsStore store;
    AutostartEntry startup;
    LinuxLauncher launcher{mounter};
    LinuxRegional regional;
    QtDialogFactory dialogs;
    Machine machine{shell, loop, drives, store, startup, launcher, regional, dialogs};
    CoreEvents* events = nullptr;
    std::unique_ptr<SessionEnd> sessionEnd;
    std::unique_ptr<CommandService> commands;  // `orvane --eject` and D-Bus callers
    std::unique_ptr<DriveMonitor> driveMonitor;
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
    // Unmounts and mounts that finish late and fail are told to the user by the core.
    const WorkFailed failed = [parts = parts_.get()](DriveWork work, const std::string& drive,
                                                     const std::string& reason) {
        if (parts->events != nullptr) parts->events->onDriveWorkFailed(work, drive, reason);
    };
    parts_->drives.setFailureReport(failed);
    parts_->drives.setOpenedReport([parts = parts_.get()](const std::string& drive) {
        if (parts->events != nullptr) parts->events->onTrayOpened(drive);
    });
    parts_->launcher.setFailureReport(failed);
    parts_->commands = std::make_unique<CommandService>(events);
    parts_->shell.setLockStateReport([parts = parts_.get()](bool locked) {
        if (parts->commands) parts->commands->setLocked(locked);
    });
    // A drive plugged in or pulled out is the core's to act on (lock it, tell the user).
    parts_->driveMonitor = std::make_unique<DriveMonitor>(
        parts_->drives,
        [parts = parts_.get()](const std::string& drive) {
            if (parts->events != nullptr) parts->events->onDriveAdded(drive);
        },
        [parts = parts_.get()](const std::string& drive) {
            if (parts->events != nullptr) parts->events->onDriveRemoved(drive);
        });
    // The exit's eject of a mounted disc waits for its unmount, within reason, before the
    // process ends.
    parts_->loop.setBeforeEnd([parts = parts_.get()] {
        parts->events = nullptr;
        if (parts->commands) parts->commands->forgetEvents();
        parts->shell.setEvents(nullptr);
        parts->mounter->settle(kExitUnmountWaitMs);
    });
}

void PortFactory::disconnect() {
    parts_->driveMonitor.reset();
    parts_->sessionEnd.reset();
    parts_->commands.reset();
    parts_->events = nullptr;
    parts_->loop.setEvents(nullptr);
    parts_->shell.setEvents(nullptr);
}

}  // namespace orv::lnx
