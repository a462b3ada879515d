// The core's timers as window timers on the hidden main window, the tick counter, and the
// message pump that both the program's main loop and the core's Pause run. Messages for the
// Properties dialog pass through IsDialogMessage so its keyboard works.
#pragma once

#include <windows.h>

#include <optional>

#include "core/seam.h"

namespace orv::w32 {

class Win32EventLoop : public EventLoop {
public:
    // Timers are set on `timerWindow`, whose window procedure hands WM_TIMER back here.
    explicit Win32EventLoop(HWND timerWindow) : window_(timerWindow) {}

    void connect(CoreEvents& events) { events_ = &events; }
    // The modeless dialog whose keyboard messages IsDialogMessage must see.
    void setDialogWindow(HWND dialog) { dialog_ = dialog; }
    void forgetDialogWindow(HWND dialog);

    // WM_TIMER of the hidden window: delivers the tick of the core timer behind it.
    void onTimerMessage(UINT_PTR eventId);
    // Runs until WM_QUIT; returns its exit code.
    int run();

    std::uint32_t tickCount() override { return GetTickCount(); }
    void scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) override;
    void pumpEvents(std::uint32_t maxWaitMs) override;
    void endProcess() override { ExitProcess(0); }

    static UINT_PTR TimerEventId(TimerId id) { return static_cast<UINT_PTR>(id) + 1; }
    static std::optional<TimerId> TimerOfEvent(UINT_PTR eventId);

private:
    // Dispatches what is queued; stops early once `budgetMs` have passed so that a stream
    // of fast timer ticks cannot hold a caller's wait past its end. True if any ran.
    bool dispatchPending(std::uint32_t budgetMs);
    void dispatch(MSG& msg);

    HWND window_;
    HWND dialog_ = nullptr;
    CoreEvents* events_ = nullptr;
    bool quit_ = false;
    int quitCode_ = 0;
};

}  // namespace orv::w32
