// The CPU cost of Pause(2000), the wait the exit makes twice, measured directly: the core's
// App on the Linux port's own event loop (the rest of the machine simulated, nothing else
// scheduled), timed with the process CPU clock around each call.

// usage: pause_cost [REPEATS]   (default 3); prints one line per wait.
#include <time.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "core/app/app.h"
#include "ports/linux/event_loop.h"
#include "sim/sim_machine.h"

namespace {

double ClockMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    orv::sim::SimMachine sim;
    orv::lnx::QtEventLoop loop;
    orv::Machine machine{sim.shell,   loop,         sim.drives,   sim.store,
                         sim.startup, sim.launcher, sim.regional, sim.dialogs};
    orv::App app(machine);
    loop.setEvents(&app);
    for (int k = 0; k < repeats; ++k) {
        const double cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        const double wall = ClockMs(CLOCK_MONOTONIC);
        app.Pause(2000);
        std::printf("pause_cpu_ms %.3f wall_ms %.1f\n", ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpu,
                    ClockMs(CLOCK_MONOTONIC) - wall);
    }
    loop.setEvents(nullptr);
    return 0;
}
