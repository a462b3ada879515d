// Virtual time for the core's tests: timers and queued events fire in time order, and a
// wait inside Pause moves the clock instead of sleeping.
#include "sim/sim_loop.h"

#include <algorithm>

namespace orv::sim {

void SimLoop::scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) {
    Scheduled& s = timers_[id];
    s.enabled = enabled;
    s.interval = intervalMs;
    s.due = now_ + std::max<std::uint32_t>(intervalMs, 1);
}

bool SimLoop::timerEnabled(TimerId id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second.enabled;
}

std::uint32_t SimLoop::timerInterval(TimerId id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? 0 : it->second.interval;
}

bool SimLoop::runNext(std::uint64_t limit) {
    if (ended_) return false;
    // Earliest timer (ties: in TimerId order) and earliest posted action.
    TimerId bestTimer{};
    std::uint64_t bestTimerDue = UINT64_MAX;
    for (auto& [id, s] : timers_) {
        if (s.enabled && s.due < bestTimerDue) {
            bestTimer = id;
            bestTimerDue = s.due;
        }
    }
    const std::uint64_t postedDue = posted_.empty() ? UINT64_MAX : posted_.begin()->first;
    const std::uint64_t due = std::min(bestTimerDue, postedDue);
    if (due == UINT64_MAX || due > limit) return false;
    now_ = std::max(now_, due);
    if (postedDue <= bestTimerDue) {
        auto action = std::move(posted_.begin()->second);
        posted_.erase(posted_.begin());
        action();
    } else {
        Scheduled& s = timers_[bestTimer];
        s.due = now_ + std::max<std::uint32_t>(s.interval, 1);
        ticks_.push_back({now_, bestTimer});
        if (events_ != nullptr) events_->onTimer(bestTimer);
    }
    return true;
}

void SimLoop::advance(std::uint64_t ms) {
    const std::uint64_t end = now_ + ms;
    while (runNext(end)) {
    }
    if (!ended_) now_ = std::max(now_, end);
}

void SimLoop::post(std::uint64_t delayMs, std::function<void()> action) {
    posted_.emplace(now_ + delayMs, std::move(action));
}

void SimLoop::pumpEvents(std::uint32_t maxWaitMs) {
    ++pumpCalls_;
    // Everything already due runs; otherwise the clock moves to the next event or to the
    // end of the wait, whichever comes first, as a real wait in the OS would.
    bool ran = false;
    while (runNext(now_)) ran = true;
    if (ran || ended_) return;
    const std::uint64_t limit = now_ + maxWaitMs;
    if (!runNext(limit)) now_ = limit;
    while (runNext(now_)) {
    }
}

}  // namespace orv::sim
