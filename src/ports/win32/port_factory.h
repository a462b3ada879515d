// The one place that builds the Win32 port: every seam object, the hidden main window and
// the pictures, handed to the core as a Machine. WinMain owns one of these for the run.
#pragma once

#include <windows.h>

#include "core/seam.h"
#include "ports/win32/dialog/properties_dialog.h"
#include "ports/win32/drives/drives.h"
#include "ports/win32/event_loop.h"
#include "ports/win32/launch/launcher.h"
#include "ports/win32/settings/regional.h"
#include "ports/win32/settings/settings_store.h"
#include "ports/win32/settings/startup_entry.h"
#include "ports/win32/tray/pictures.h"
#include "ports/win32/tray/tray_icon.h"

namespace orv::w32 {

class PortFactory {
public:
    explicit PortFactory(HINSTANCE instance);
    PortFactory(const PortFactory&) = delete;
    PortFactory& operator=(const PortFactory&) = delete;

    Machine& machine() { return machine_; }
    Win32EventLoop& loop() { return loop_; }
    // Routes the window's messages and the timer ticks to the core's main window.
    void connect(CoreEvents& events);

private:
    // Declared in the order they must be built: the picture table before the icon's window
    // that draws from it, the window before the timers and the dialog that hang on it.
    Pictures pictures_;
    Win32TrayShell shell_;
    Win32EventLoop loop_;
    Win32DialogFactory dialogs_;
    Win32Drives drives_;
    RegistrySettingsStore store_;
    RunKeyEntry startup_;
    Win32Launcher launcher_;
    Win32Regional regional_;
    Machine machine_;
};

}  // namespace orv::w32
