// The core under test, made and started as the ports' main makes and starts it: the window
// (App) on a machine, the loop delivering its timer ticks to it, its start-up, then the
// command the program was started with. Tests hold only its events, as a port does, and
// look at what it believes (its state) for what no fake shows.
#pragma once

#include <cassert>
#include <memory>
#include <optional>

#include "core/app/app.h"
#include "sim/sim_loop.h"

namespace orv::sim {

class SimCore {
public:
    SimCore(Machine& machine, SimLoop& loop) : machine_(machine), loop_(loop) {}
    ~SimCore() { end(); }
    SimCore(const SimCore&) = delete;
    SimCore& operator=(const SimCore&) = delete;

    // The window is made and the port connects to its events; nothing is started yet.
    CoreEvents& connect() {
        if (!app_) {
            app_ = std::make_unique<App>(machine_);
            loop_.setEvents(app_.get());
        }
        return *app_;
    }
    // The start-up, then the command the program was started with (`orvane --lock` with no
    // running copy), which runs once the start-up spin is over.
    CoreEvents& start(const std::optional<ProgramCommand>& command = std::nullopt) {
        connect();
        app_->start();
        if (command) app_->RunAfterStartupSpin(*command);
        return *app_;
    }
    bool made() const { return app_ != nullptr; }
    CoreEvents& events() {
        assert(app_ && "start() the core first");
        return *app_;
    }
    const MainState& state() const {
        assert(app_ && "start() the core first");
        return app_->state;
    }
    // The port's main returns: the window goes with it.
    void end() {
        if (!app_) return;
        loop_.setEvents(nullptr);
        app_.reset();
    }

private:
    Machine& machine_;
    SimLoop& loop_;
    std::unique_ptr<App> app_;
};

}  // namespace orv::sim
