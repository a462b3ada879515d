// The Linux port's timers, tick counter and event pump over Qt's event loop: one QTimer per
// core timer, a monotonic millisecond counter, and a pump that sleeps in the OS until the
// next event instead of spinning.
#pragma once

#include <QObject>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "core/seam.h"

namespace orv::lnx {

class QtEventLoop : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;

    // Ticks go to `events` from now on; null stops delivering them.
    void setEvents(CoreEvents* events) { events_ = events; }
    // Runs once at endProcess, before the process ends, with no tick delivered meanwhile:
    // work the shutdown started and the system finishes later (an eject waiting for its
    // unmount) gets its bounded chance there.
    void setBeforeEnd(std::function<void()> beforeEnd) { beforeEnd_ = std::move(beforeEnd); }

    std::uint32_t tickCount() override;
    void scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) override;
    void pumpEvents(std::uint32_t maxWaitMs) override;
    void endProcess() override;

    // Whether the timer is running and its interval, as the OS timer holds them.
    bool timerActive(TimerId id) const;
    int timerInterval(TimerId id) const;

private:
    CoreEvents* events_ = nullptr;
    std::function<void()> beforeEnd_;
    std::array<std::unique_ptr<QTimer>, kTimerCount> timers_;
};

}  // namespace orv::lnx
