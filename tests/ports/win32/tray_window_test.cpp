// The hidden main window under Wine, with the core on a simulated machine behind it: which
// icon callbacks reach the core, the main menu's foreground step, and the menus' flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tray/tray_icon.h"
#include "ports/win32/event_loop.h"
#include "ports/win32/tray/pictures.h"
#include "ports/win32/tray/popup_menu.h"
#include "ports/win32/tray/tray_icon.h"
#include "sim/sim_machine.h"

// The balloon events, declared once windows.h (above, through the port) is in.
#include <shellapi.h>

namespace orv::w32 {
namespace {

// The real hidden window and icon calls; timers, drives and the store are simulated.
class TrayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sm.store.set("Settings", "OpenExplore", "01");
        sm.drives.add("D:\\");  // no disc: a left click opens the tray
    }
    // The program's main: the window's events go to the core, which then starts.
    void start() {
        shell.connect(core.connect(), loop);
        core.start();
    }
    void click(WPARAM iconId, LPARAM mouseMessage) {
        SendMessageA(shell.window(), kTrayCallbackMessage, iconId, mouseMessage);
    }

    sim::SimMachine sm;
    Pictures pictures{16};
    Win32TrayShell shell{GetModuleHandleA(nullptr), pictures};
    Win32EventLoop loop{shell.window()};
    Machine machine{shell,      sm.loop,     sm.drives,   sm.store,
                    sm.startup, sm.launcher, sm.regional, sm.dialogs};
    sim::SimCore core{machine, sm.loop};
};

TEST_F(TrayWindowTest, OnlyCallbacksOfIconOneReachTheProgram) {
    start();
    const struct {
        const char* name;
        WPARAM iconId;
        bool opensTray;
    } rows[] = {
        {"another icon's id", 2, false},
        {"id 0", 0, false},
        {"a large id", 0x10001, false},
        {"our icon, id 1", 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sm.drives.doorCommands.clear();
        click(row.iconId, WM_LBUTTONDOWN);
        click(row.iconId, WM_LBUTTONUP);
        EXPECT_EQ(!sm.drives.doorCommands.empty(), row.opensTray);
    }
}

// The shell sends the balloon's events through the icon's callback whatever the icon's
// version; with "close the tray when the pointer passes" on, none of them may move the tray.
TEST_F(TrayWindowTest, BalloonEventsMoveNoTray) {
    sm.store.set("Settings", "AutoCD", "01");
    start();
    const struct {
        const char* name;
        LPARAM message;
    } rows[] = {
        {"NIN_BALLOONSHOW", NIN_BALLOONSHOW},
        {"NIN_BALLOONHIDE", NIN_BALLOONHIDE},
        {"NIN_BALLOONTIMEOUT", NIN_BALLOONTIMEOUT},
        {"NIN_BALLOONUSERCLICK", NIN_BALLOONUSERCLICK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sm.drives.doorCommands.clear();
        click(1, row.message);
        EXPECT_TRUE(sm.drives.doorCommands.empty());
    }
    // The pointer itself still closes it.
    click(1, WM_MOUSEMOVE);
    EXPECT_FALSE(sm.drives.doorCommands.empty());
}

// The system's session-end messages: the announcement runs the drive work before it is
// answered yes, a refused end leaves the program as it was, the end itself ends it.
TEST_F(TrayWindowTest, SessionEndMessagesRunTheDriveWorkAtTheAnnouncement) {
    start();
    const auto lockDrives = [&] {
        core.events().onMenuCommand(MenuItemId::LockCD, 0);
        ASSERT_TRUE(sm.drives.find("D:\\")->locked);
    };
    lockDrives();
    EXPECT_EQ(SendMessageA(shell.window(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_FALSE(sm.drives.find("D:\\")->locked) << "unlocked before the answer";
    EXPECT_FALSE(sm.loop.ended());

    SendMessageA(shell.window(), WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(sm.loop.ended()) << "a refused end leaves the program running";

    lockDrives();
    EXPECT_EQ(SendMessageA(shell.window(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_FALSE(sm.drives.find("D:\\")->locked) << "a second announcement works again";
    const std::uint64_t before = sm.loop.now();
    SendMessageA(shell.window(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_EQ(sm.loop.now(), before) << "no wait is left for the end itself";
}

// What the window manager part of the system is asked to do, in order, while the main menu
// comes up: activations (the foreground step) and the menu window's creation. The menu is
// ended from inside its own loop as soon as it exists.
std::vector<std::string> g_steps;
HWND g_shellWindow = nullptr;
LRESULT CALLBACK RecordSteps(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && reinterpret_cast<HWND>(wParam) == g_shellWindow) {
        g_steps.push_back("activate hidden window");
    } else if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        const auto atom = reinterpret_cast<ULONG_PTR>(create->lpcs->lpszClass);
        if (atom == 0x8000) g_steps.push_back("menu window");  // the menu class, #32768
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

TEST_F(TrayWindowTest, MainMenuComesUpAfterTheHiddenWindowIsBroughtForward) {
    start();
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    g_steps.clear();
    g_shellWindow = shell.window();
    HHOOK hook = SetWindowsHookExA(WH_CBT, RecordSteps, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, EndMenuSoon);
    click(1, WM_RBUTTONDOWN);  // returns once the timer has ended the menu
    UnhookWindowsHookEx(hook);
    KillTimer(nullptr, timer);
    ASSERT_FALSE(g_steps.empty());
    EXPECT_EQ(g_steps.front(), "activate hidden window");
    EXPECT_NE(std::find(g_steps.begin(), g_steps.end(), "menu window"), g_steps.end());
    DestroyWindow(other);
}

TEST(PopupMenuFlags, MainMenuLeftAlignedUnlockMenuRightAlignedBothLeftButton) {
    const struct {
        const char* name;
        MenuAlign align;
        UINT flags;
    } rows[] = {
        {"main menu", MenuAlign::LeftEdgeAtPointer, TPM_LEFTALIGN | TPM_LEFTBUTTON},
        {"unlock menu", MenuAlign::RightEdgeAtPointer, TPM_RIGHTALIGN | TPM_LEFTBUTTON},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const UINT flags = PopupMenuFlags(row.align);
        EXPECT_EQ(flags, row.flags);
        // The choice must arrive as WM_COMMAND, and only the left button picks.
        EXPECT_EQ(flags & TPM_RETURNCMD, 0u);
        EXPECT_EQ(flags & TPM_RIGHTBUTTON, 0u);
    }
}

}  // namespace
}  // namespace orv::w32
