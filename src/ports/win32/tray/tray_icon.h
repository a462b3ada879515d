// The hidden main window and the notification-area icon. The window is never shown and is
// a tool window, so it stays out of the taskbar and the task list; it receives the icon's
// callback message, the timers, the tray menus' commands and the end of the session.
#pragma once

#include <windows.h>

#include <optional>

#include "core/seam.h"
#include "ports/win32/tray/pictures.h"

namespace orv::w32 {

// The hidden main window's class: a second start finds the running copy by it.
inline constexpr char kMainWindowClass[] = "OrvaneHiddenMain";

class Win32EventLoop;

class Win32TrayShell : public TrayShell {
public:
    Win32TrayShell(HINSTANCE instance, const Pictures& pictures);
    ~Win32TrayShell() override;
    Win32TrayShell(const Win32TrayShell&) = delete;
    Win32TrayShell& operator=(const Win32TrayShell&) = delete;

    HWND window() const { return window_; }
    // Where the window's messages go once the main window object exists.
    void connect(CoreEvents& events, Win32EventLoop& loop) {
        events_ = &events;
        loop_ = &loop;
    }

    std::uint32_t windowHandle() const override;
    std::uint32_t pictureHandle(const Picture& picture) const override;
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override;
    void hideFromTaskList() override;
    void bringToForeground() override;
    void showPopupMenu(const Menu& menu, MenuAlign align) override;
    // ShutdownBlockReasonCreate on the hidden window (Destroy for the empty text).
    void setSessionEndReason(const std::string& reason) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // After the shell restarts ("TaskbarCreated") the icon is gone from it: the last add
    // and the latest change are handed over again, as the core last made them.
    void restoreIcon();

    HWND window_ = nullptr;
    UINT taskbarCreated_ = 0;
    const Pictures& pictures_;
    CoreEvents* events_ = nullptr;
    Win32EventLoop* loop_ = nullptr;
    std::optional<TrayIconRecord> lastAdd_;
    std::optional<TrayIconRecord> lastModify_;
};

// Hands the record to Shell_NotifyIconA as the core's encoder lays it out: the 488-byte
// image, padded with zeros to the structure the headers declare, which the shell never
// reads past cbSize.
BOOL SendTrayRecord(TrayMessage message, const TrayIconRecord& record);

}  // namespace orv::w32
