// The simulated machine: every seam interface backed by a fake that tests can set up and
// inspect, plus the core under test wired to it. Tests start the core as the ports' main
// does and then reach it only through the seam's events, as a port does.
#pragma once

#include <cassert>
#include <memory>
#include <optional>

#include "sim/sim_core.h"
#include "sim/sim_dialogs.h"
#include "sim/sim_drives.h"
#include "sim/sim_launcher.h"
#include "sim/sim_loop.h"
#include "sim/sim_menus.h"
#include "sim/sim_shell.h"
#include "sim/sim_store.h"

namespace orv::sim {

class SimMachine {
public:
    SimMachine() : machine{shell, loop, drives, store, startup, launcher, regional, dialogs} {}
    ~SimMachine() { core.end(); }  // the window goes before the fakes it holds

    // Starts the core as the ports' main does: the App, its start-up, then the command the
    // program was started with (`orvane --lock` with no running copy). From then on the
    // core is reached through events() and seen through the fakes; state() shows what no
    // fake can (what the core believes), for assertions only.
    CoreEvents& start(const std::optional<ProgramCommand>& command = std::nullopt) {
        return core.start(command);
    }
    CoreEvents& events() { return core.events(); }
    const MainState& state() const { return core.state(); }

    // The user's hand, through the events a port passes on: a press of the left or right
    // button on the icon (the mouse messages of its callback), and an entry chosen from a
    // menu the shell showed (`index`: the drive entry's place in its list).
    void leftClick() { events().onTrayCallback(kLeftPress); }
    void rightClick() { events().onTrayCallback(kRightPress); }
    void choose(MenuItemId id, int index = 0) { events().onMenuCommand(id, index); }
    // Lets the start-up spin run out, as it does in the first seconds on a user's machine:
    // Timer6 hands over to Timer7, which slows to a stop and starts the disc watch.
    void settle() {
        loop.advance(kStartupSpinMs);
        assert(!loop.timerEnabled(TimerId::Timer6) && !loop.timerEnabled(TimerId::Timer7));
    }
    static constexpr std::uint32_t kLeftPress = 0x201, kRightPress = 0x204;
    static constexpr std::uint64_t kStartupSpinMs = 2500;  // the spin takes about 2.2 s

    SimShell shell;
    SimLoop loop;
    SimDrives drives;
    SimStore store;
    SimStartup startup;
    SimLauncher launcher;
    SimRegional regional;
    SimDialogs dialogs;
    Machine machine;
    SimCore core{machine, loop};
};

}  // namespace orv::sim
