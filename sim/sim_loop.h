// The simulated machine's clock and event queue: a virtual millisecond clock, the core's
// timers scheduled on it, and queued events (tray notifications, menu commands) that run in
// time order. Seconds of program time pass in microseconds of real time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

class SimLoop : public EventLoop {
public:
    // Ticks go to `events` from now on; null stops delivering them.
    void setEvents(CoreEvents* events) { events_ = events; }

    std::uint32_t tickCount() override { return static_cast<std::uint32_t>(now_); }
    void scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) override;
    void pumpEvents(std::uint32_t maxWaitMs) override;
    void endProcess() override { ended_ = true; }

    // Runs every timer tick and queued event due up to now + ms, in time order, then
    // leaves the clock at now + ms.
    void advance(std::uint64_t ms);
    // Queues an action (a click, a menu choice) to run at now + delayMs.
    void post(std::uint64_t delayMs, std::function<void()> action);

    std::uint64_t now() const { return now_; }
    void setNow(std::uint64_t ms) { now_ = ms; }  // e.g. close to the 2^32 wrap
    bool ended() const { return ended_; }
    bool timerEnabled(TimerId id) const;
    std::uint32_t timerInterval(TimerId id) const;
    // Every (time, timer) tick delivered so far.
    struct Tick {
        std::uint64_t at;
        TimerId id;
    };
    const std::vector<Tick>& ticks() const { return ticks_; }
    // Forgets the ticks recorded so far (a long run would otherwise keep every one).
    void clearTicks() { ticks_.clear(); }
    // Number of pumpEvents calls, and the longest wait one asked for.
    int pumpCalls() const { return pumpCalls_; }

private:
    struct Scheduled {
        bool enabled = false;
        std::uint32_t interval = 0;
        std::uint64_t due = 0;
    };
    // Runs the earliest due item not later than `limit`; false when there is none.
    bool runNext(std::uint64_t limit);

    CoreEvents* events_ = nullptr;
    std::uint64_t now_ = 0;
    bool ended_ = false;
    std::map<TimerId, Scheduled> timers_;
    std::multimap<std::uint64_t, std::function<void()>> posted_;
    std::vector<Tick> ticks_;
    int pumpCalls_ = 0;
};

}  // namespace orv::sim
