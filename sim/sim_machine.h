// The simulated machine: every seam interface backed by a fake that tests can set up and
// inspect, plus the App under test wired to it.
#pragma once

#include <memory>

#include "core/app/app.h"
#include "sim/sim_dialogs.h"
#include "sim/sim_drives.h"
#include "sim/sim_launcher.h"
#include "sim/sim_loop.h"
#include "sim/sim_shell.h"
#include "sim/sim_store.h"

namespace orv::sim {

class SimMachine {
public:
    SimMachine() : machine{shell, loop, drives, store, startup, launcher, regional, dialogs} {}

    // Creates the App (not started yet); call app().start() or startApp().
    App& app() {
        if (!app_) {
            app_ = std::make_unique<App>(machine);
            loop.setEvents(app_.get());
        }
        return *app_;
    }
    App& startApp() {
        app().start();
        return *app_;
    }

    SimShell shell;
    SimLoop loop;
    SimDrives drives;
    SimStore store;
    SimStartup startup;
    SimLauncher launcher;
    SimRegional regional;
    SimDialogs dialogs;
    Machine machine;

private:
    std::unique_ptr<App> app_;
};

}  // namespace orv::sim
