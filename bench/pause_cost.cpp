// The CPU cost of Pause(2000), the wait the exit and the unlock each make twice, reached as a
// user reaches it: the core started on the Linux port's own event loop as the port's main
// starts it (the rest of the machine simulated), the drives locked and then unlocked through
// the menu commands. Each wait is timed with the process CPU clock between its edges as the
// shell sees them: the unlock's command, its unlocked picture, its disc information balloon.

// usage: pause_cost [REPEATS]   (default 3); prints one line per wait, two per unlock.
#include <time.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/app/app.h"
#include "core/tray/tray_icon.h"
#include "ports/linux/event_loop.h"
#include "sim/sim_machine.h"

namespace {

struct Clocks {
    double cpu = 0;
    double wall = 0;
};

double ClockMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

Clocks Now() {
    return {ClockMs(CLOCK_PROCESS_CPUTIME_ID), ClockMs(CLOCK_MONOTONIC)};
}

// The recording shell, which also tells the bench of every record the core hands it.
class EdgeShell : public orv::sim::SimShell {
public:
    void notifyIcon(orv::TrayMessage message, const orv::TrayIconRecord& record) override {
        if (onNotify) onNotify(record);
        SimShell::notifyIcon(message, record);
    }
    std::function<void(const orv::TrayIconRecord&)> onNotify;
};

// Runs the port's event loop until `done` holds, at most `limitMs`.
bool RunUntil(orv::lnx::QtEventLoop& loop, const std::function<bool()>& done, double limitMs) {
    const double start = ClockMs(CLOCK_MONOTONIC);
    while (!done()) {
        if (ClockMs(CLOCK_MONOTONIC) - start > limitMs) return false;
        loop.pumpEvents(20);
    }
    return true;
}

void Print(const Clocks& from, const Clocks& to) {
    std::printf("pause_cpu_ms %.3f wall_ms %.1f\n", to.cpu - from.cpu, to.wall - from.wall);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    orv::sim::SimMachine sim;
    sim.drives.add("D:\\");
    sim.store.set("Settings", "OpenExplore", "01");
    sim.store.set("Settings", "Speed", "1");  // Fastest: the unlock's closing spin is short
    EdgeShell shell;
    orv::lnx::QtEventLoop loop;
    orv::Machine machine{shell,       loop,         sim.drives,   sim.store,
                         sim.startup, sim.launcher, sim.regional, sim.dialogs};
    // As the port's main: the window, the port connected to its events, the start; from then
    // on only the events.
    orv::App window(machine);
    loop.setEvents(&window);
    window.start();
    orv::CoreEvents& core = window;

    using orv::TimerId;
    const auto idle = [&] {
        return !loop.timerActive(TimerId::Timer4) && !loop.timerActive(TimerId::Timer6) &&
               !loop.timerActive(TimerId::Timer7);
    };
    if (!RunUntil(loop, idle, 10000)) {
        std::fprintf(stderr, "pause_cost: the start-up spin did not end\n");
        return 1;
    }
    for (int k = 0; k < repeats; ++k) {
        core.onMenuCommand(orv::MenuItemId::LockCD, 0);
        if (!sim.drives.find("D:\\")->locked) {
            std::fprintf(stderr, "pause_cost: the drive did not lock\n");
            return 1;
        }
        // Nothing else scheduled during the waits: any spin run has ended.
        if (!RunUntil(loop, idle, 10000)) {
            std::fprintf(stderr, "pause_cost: a spin run did not end\n");
            return 1;
        }
        Clocks ready, balloon;
        int edges = 0;
        shell.onNotify = [&](const orv::TrayIconRecord& record) {
            if (edges == 0 && (record.uFlags & orv::kNifTip) != 0 &&
                orv::FieldText(record.szTip) == "Orvane Ready") {
                ready = Now();
                edges = 1;
            } else if (edges == 1 && (record.uFlags & orv::kNifInfo) != 0 &&
                       !orv::FieldText(record.szInfo).empty()) {
                balloon = Now();
                edges = 2;
            }
        };
        const Clocks chosen = Now();
        core.onMenuCommand(orv::MenuItemId::Unlock, 0);
        shell.onNotify = nullptr;
        if (edges != 2) {
            std::fprintf(stderr, "pause_cost: the unlock showed no picture and balloon\n");
            return 1;
        }
        Print(chosen, ready);
        Print(ready, balloon);
    }
    loop.setEvents(nullptr);
    return 0;
}
