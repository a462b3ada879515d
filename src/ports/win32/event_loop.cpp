// Timers, ticks and the pump. The wait between messages is a real wait in the OS
// (MsgWaitForMultipleObjectsEx), so Pause sleeps instead of spinning.
#include "ports/win32/event_loop.h"

namespace orv::w32 {

std::optional<TimerId> Win32EventLoop::TimerOfEvent(UINT_PTR eventId) {
    if (eventId < 1 || eventId > static_cast<UINT_PTR>(kTimerCount)) return std::nullopt;
    return static_cast<TimerId>(eventId - 1);
}

void Win32EventLoop::forgetDialogWindow(HWND dialog) {
    if (dialog_ == dialog) dialog_ = nullptr;
}

void Win32EventLoop::scheduleTimer(TimerId id, bool enabled, std::uint32_t intervalMs) {
    // SetTimer on an id that runs replaces it and counts the interval from now.
    if (enabled) {
        SetTimer(window_, TimerEventId(id), intervalMs == 0 ? 1 : intervalMs, nullptr);
    } else {
        KillTimer(window_, TimerEventId(id));
    }
}

void Win32EventLoop::onTimerMessage(UINT_PTR eventId) {
    const std::optional<TimerId> id = TimerOfEvent(eventId);
    if (id && events_ != nullptr) events_->onTimer(*id);
}

void Win32EventLoop::dispatch(MSG& msg) {
    if (dialog_ != nullptr && IsWindow(dialog_) && IsDialogMessageA(dialog_, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

bool Win32EventLoop::dispatchPending(std::uint32_t budgetMs) {
    const DWORD start = GetTickCount();
    bool any = false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        // A quit seen inside a wait is kept for the main loop; the wait itself goes on.
        if (msg.message == WM_QUIT) {
            quit_ = true;
            quitCode_ = static_cast<int>(msg.wParam);
        } else {
            dispatch(msg);
        }
        if (GetTickCount() - start > budgetMs) break;
    }
    return any;
}

void Win32EventLoop::pumpEvents(std::uint32_t maxWaitMs) {
    if (dispatchPending(maxWaitMs)) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, maxWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    dispatchPending(maxWaitMs);
}

int Win32EventLoop::run() {
    MSG msg;
    while (!quit_) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return 1;
        dispatch(msg);
    }
    return quitCode_;
}

}  // namespace orv::w32
