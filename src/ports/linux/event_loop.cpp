// Core timers on QTimers, GetTickCount on the monotonic clock, and the nested pump that
// Pause uses: it dispatches what is pending and otherwise blocks until an event arrives or
// its deadline timer fires.
#include "ports/linux/event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace orv::lnx {

namespace {

constexpr TimerId kAllTimers[] = {TimerId::Timer2, TimerId::Timer3, TimerId::Timer4,
                                  TimerId::Timer6, TimerId::Timer7};

std::size_t Slot(TimerId id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

QtEventLoop::QtEventLoop() {
    for (TimerId id : kAllTimers) {
        auto timer = std::make_unique<QTimer>();
        // The short spin intervals (down to 1 ms) are meant as given; a coarse timer would
        // stretch them by up to 5 %.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.get(), &QTimer::timeout, [this, id] {
            if (events_ != nullptr) events_->onTimer(id);
        });
        timers_[Slot(id)] = std::move(timer);
    }
}

QtEventLoop::~QtEventLoop() = default;

std::uint32_t QtEventLoop::tickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<std::uint32_t>(ms);  // wraps at 2^32 as the core expects
}

void QtEventLoop::scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) {
    QTimer& timer = *timers_[Slot(id)];
    if (!enabled) {
        timer.stop();
        return;
    }
    // start() restarts the count from now, which is what a new interval asks for.
    const auto clamped = intervalMs > 0x7fffffffu ? 0x7fffffff : static_cast<int>(intervalMs);
    timer.start(clamped);
}

void QtEventLoop::pumpEvents(std::uint32_t maxWaitMs) {
    // The deadline is an event of its own: when nothing else arrives, it ends the wait.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    const auto wait = maxWaitMs > 0x7fffffffu ? 0x7fffffff : static_cast<int>(maxWaitMs);
    deadline.start(wait);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtEventLoop::endProcess() {
    if (beforeEnd_) {
        events_ = nullptr;
        std::function<void()> beforeEnd = std::move(beforeEnd_);
        beforeEnd_ = nullptr;
        beforeEnd();
    }
    // No handler may run after the shutdown sequence: the process ends here, with what was
    // written to stderr flushed. The display server drops the icon with the connection.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool QtEventLoop::timerActive(TimerId id) const {
    return timers_[Slot(id)]->isActive();
}
int QtEventLoop::timerInterval(TimerId id) const {
    return timers_[Slot(id)]->interval();
}

}  // namespace orv::lnx
