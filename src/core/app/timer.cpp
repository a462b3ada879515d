// Core timers: state kept here, ticks scheduled by the event loop behind the seam.
#include "core/app/timer.h"

namespace orv {

void Timer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    reschedule();
}

void Timer::SetInterval(std::uint32_t intervalMs) {
    interval_ = intervalMs;
    if (enabled_) reschedule();
}

void Timer::Attach(EventLoop& loop) {
    loop_ = &loop;
    if (enabled_) reschedule();
}

void Timer::reschedule() {
    if (loop_ != nullptr) loop_->scheduleTimer(id_, enabled_, interval_);
}

}  // namespace orv
