// The hidden main window's procedure and the tray icon calls. Every message is translated
// into one core event; the only state kept here is what re-adding the icon after a restart
// of the shell needs. The session's end: the announcement (WM_QUERYENDSESSION) runs the
// exit's drive work, the end itself (WM_ENDSESSION) what is left.
#include "ports/win32/tray/tray_icon.h"

#include <shellapi.h>

#include <cstring>
#include <string>

#include "core/tray/tray_icon.h"
#include "ports/win32/event_loop.h"
#include "ports/win32/remote_control.h"
#include "ports/win32/tray/popup_menu.h"

namespace orv::w32 {

namespace {

constexpr const char* kWindowClass = kMainWindowClass;

// Vista-era calls of user32, looked up at run time so that the program still starts on
// systems without them.
using ChangeWindowMessageFilterExFn = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
using ShutdownBlockReasonCreateFn = BOOL(WINAPI*)(HWND, LPCWSTR);
using ShutdownBlockReasonDestroyFn = BOOL(WINAPI*)(HWND);
constexpr DWORD kMessageFilterAllow = 1;  // MSGFLT_ALLOW

template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (user32 == nullptr) return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

BOOL SendTrayRecord(TrayMessage message, const TrayIconRecord& record) {
    static_assert(sizeof(NOTIFYICONDATAA) >= sizeof(TrayRecordBytes));
    const TrayRecordBytes bytes = EncodeTrayRecord(record);
    NOTIFYICONDATAA data;
    std::memset(&data, 0, sizeof data);
    std::memcpy(&data, bytes.data(), bytes.size());
    return Shell_NotifyIconA(static_cast<DWORD>(message), &data);
}

Win32TrayShell::Win32TrayShell(HINSTANCE instance, const Pictures& pictures) : pictures_(pictures) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);
    // A tool window that is never shown has no taskbar button and no entry in the task list.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "Orvane", WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, instance, this);
    taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
    // Run elevated, the program sits above the shell's integrity level, and the system
    // drops the shell's restart broadcast unless this window lets it through.
    if (const auto allow =
            User32Function<ChangeWindowMessageFilterExFn>("ChangeWindowMessageFilterEx")) {
        if (window_ != nullptr && taskbarCreated_ != 0) {
            allow(window_, taskbarCreated_, kMessageFilterAllow, nullptr);
        }
    }
}

Win32TrayShell::~Win32TrayShell() {
    if (window_ != nullptr) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

std::uint32_t Win32TrayShell::windowHandle() const {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window_));
}

std::uint32_t Win32TrayShell::pictureHandle(const Picture& picture) const {
    return pictures_.handle(picture);
}

void Win32TrayShell::notifyIcon(TrayMessage message, const TrayIconRecord& record) {
    switch (message) {
        case TrayMessage::Add:
            lastAdd_ = record;
            lastModify_.reset();
            break;
        case TrayMessage::Modify: lastModify_ = record; break;
        case TrayMessage::Delete:
            lastAdd_.reset();
            lastModify_.reset();
            break;
    }
    SendTrayRecord(message, record);
}

void Win32TrayShell::restoreIcon() {
    if (!lastAdd_) return;
    SendTrayRecord(TrayMessage::Add, *lastAdd_);
    if (!lastModify_) return;
    // The picture and tip come back; a balloon already shown is not announced twice.
    SendTrayRecord(TrayMessage::Modify, ReshownChange(*lastModify_));
}

void Win32TrayShell::hideFromTaskList() {
    // The window is created as a hidden tool window; make sure it stays one.
    ShowWindow(window_, SW_HIDE);
    const LONG_PTR ex = GetWindowLongPtrA(window_, GWL_EXSTYLE);
    SetWindowLongPtrA(window_, GWL_EXSTYLE, (ex | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}

void Win32TrayShell::bringToForeground() {
    SetForegroundWindow(window_);
}

void Win32TrayShell::showPopupMenu(const Menu& menu, MenuAlign align) {
    TrackPopupAtPointer(window_, menu, align);
}

void Win32TrayShell::setSessionEndReason(const std::string& reason) {
    if (reason.empty()) {
        if (const auto destroy =
                User32Function<ShutdownBlockReasonDestroyFn>("ShutdownBlockReasonDestroy")) {
            destroy(window_);
        }
        return;
    }
    const auto create = User32Function<ShutdownBlockReasonCreateFn>("ShutdownBlockReasonCreate");
    if (create == nullptr) return;
    // The call takes UTF-16; the text is in the narrow code page of every other call.
    const int n = MultiByteToWideChar(CP_ACP, 0, reason.c_str(), -1, nullptr, 0);
    if (n <= 0) return;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, reason.c_str(), -1, wide.data(), n);
    create(window_, wide.c_str());
}

LRESULT CALLBACK Win32TrayShell::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32TrayShell*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr || self->window_ != window) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT Win32TrayShell::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        // The icon's callback: wParam is the icon id, lParam the mouse message.
        if (events_ != nullptr && wParam == kTrayIconId) {
            events_->onTrayCallback(static_cast<std::uint32_t>(lParam));
        }
        return 0;
    }
    if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        restoreIcon();
        return 0;
    }
    switch (message) {
        case WM_COPYDATA:
            // A command from a second start; anything else sent this way is ignored.
            return ReceiveCommand(reinterpret_cast<HWND>(wParam),
                                  reinterpret_cast<const COPYDATASTRUCT*>(lParam), events_);
        case WM_TIMER:
            if (loop_ != nullptr) loop_->onTimerMessage(wParam);
            return 0;
        case WM_COMMAND:
            if (events_ != nullptr && HIWORD(wParam) == 0 && lParam == 0) {
                if (const auto choice = MenuChoiceOf(LOWORD(wParam))) {
                    events_->onMenuCommand(choice->id, choice->index);
                }
            }
            return 0;
        case WM_QUERYENDSESSION:
            // The announcement: the exit's drive work runs before the answer goes back. Not
            // after it: WM_ENDSESSION is sent, and a sent message is handled before any
            // posted one, so work posted for later would run at the end after all.
            if (events_ != nullptr) events_->sessionEnding();
            return TRUE;
        case WM_ENDSESSION:
            // What is left of the exit runs here, before the system may end the program.
            if (events_ != nullptr) {
                if (wParam != 0) {
                    events_->shutdown();
                } else {
                    events_->sessionEndCancelled();
                }
            }
            return 0;
        case WM_CLOSE:
            // Closing the main window is the program's exit, as the menu's Exit is.
            if (events_ != nullptr) events_->shutdown();
            return 0;
        case WM_DESTROY:
            window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        default: break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace orv::w32
