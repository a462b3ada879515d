// A timer of the hidden main window as the core sees it: an interval and an enabled flag.
// Changes are passed on to the event loop, which delivers the ticks to CoreEvents::onTimer.
#pragma once

#include <cstdint>

#include "core/seam.h"

namespace orv {

class Timer {
public:
    Timer(TimerId id, std::uint32_t intervalMs, bool enabled)
        : id_(id), interval_(intervalMs), enabled_(enabled) {}

    TimerId id() const { return id_; }
    bool Enabled() const { return enabled_; }
    std::uint32_t Interval() const { return interval_; }

    // Enabling a running timer changes nothing (its count goes on); disabling stops it.
    void SetEnabled(bool enabled);
    // A new interval restarts the count from now while the timer runs.
    void SetInterval(std::uint32_t intervalMs);
    // Connects the timer to the loop; from then on every change is scheduled. A timer
    // that is already enabled starts counting now.
    void Attach(EventLoop& loop);

private:
    void reschedule();

    TimerId id_;
    std::uint32_t interval_;
    bool enabled_;
    EventLoop* loop_ = nullptr;
};

}  // namespace orv
