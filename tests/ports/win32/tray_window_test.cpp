// The hidden main window under Wine, with the core on a simulated machine behind it: which
// icon callbacks reach the core, and the menus' flags.
#include <gtest/gtest.h>

#include <memory>

#include "core/tray/tray_icon.h"
#include "ports/win32/event_loop.h"
#include "ports/win32/pictures.h"
#include "ports/win32/popup_menu.h"
#include "ports/win32/tray_icon.h"
#include "sim/sim_machine.h"

namespace orv::w32 {
namespace {

// The real hidden window and icon calls; timers, drives and the store are simulated.
class TrayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sm.store.set("Settings", "OpenExplore", "01");
        sm.drives.add("D:\\");  // no disc: a left click opens the tray
        app = std::make_unique<App>(machine);
        sm.loop.setApp(app.get());
        shell.connect(*app, loop);
        app->start();
    }
    void TearDown() override {
        sm.loop.setApp(nullptr);
        app.reset();
    }
    void click(WPARAM iconId, LPARAM mouseMessage) {
        SendMessageA(shell.window(), kTrayCallbackMessage, iconId, mouseMessage);
    }

    sim::SimMachine sm;
    PictureTable pictures{16};
    Win32TrayShell shell{GetModuleHandleA(nullptr), pictures};
    Win32EventLoop loop{shell.window()};
    Machine machine{shell,       sm.loop,     sm.drives,   sm.store,
                    sm.startup, sm.launcher, sm.regional, sm.dialogs};
    std::unique_ptr<App> app;
};

TEST_F(TrayWindowTest, OnlyCallbacksOfIconOneReachTheProgram) {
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
