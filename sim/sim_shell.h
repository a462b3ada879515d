// A recording tray shell: keeps every record handed to the notification area, every popup
// menu shown, and what the icon currently looks like.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/seam.h"

namespace orv::sim {

class SimShell : public TrayShell {
public:
    struct Call {
        TrayMessage message;
        TrayIconRecord record;
    };
    struct ShownMenu {
        Menu menu;
        MenuAlign align;
    };

    static constexpr std::uint32_t kWindow = 0x00010042;

    std::uint32_t windowHandle() const override { return kWindow; }
    // Frames get 0x1000 + colour * 16 + frame; the lock 0x2001, the unlocked picture 0x2002.
    std::uint32_t pictureHandle(const Picture& picture) const override;
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override;
    void hideFromTaskList() override { ++hiddenFromTaskList; }
    void bringToForeground() override { ++foregroundCalls; }
    void showPopupMenu(const Menu& menu, MenuAlign align) override {
        menus.push_back({menu, align});
    }
    void lockStateChanged(bool locked) override { lockStates.push_back(locked); }

    void setSessionEndReason(const std::string& reason) override {
        sessionEndReasons.push_back(reason);
    }

    static Picture pictureOf(std::uint32_t handle);  // inverse of pictureHandle
    // How many times the icon was set to a frame of the spinning disc so far: a test takes
    // the difference over a stretch of time to see whether the disc turned.
    int frameUpdates() const;

    std::vector<Call> calls;
    std::vector<ShownMenu> menus;
    std::vector<bool> lockStates;  // each change of the drives' lock state, in order
    int hiddenFromTaskList = 0;
    int foregroundCalls = 0;
    std::vector<std::string> sessionEndReasons;  // each reason set, "" when released
    bool iconPresent = false;
    std::uint32_t currentIcon = 0;  // hIcon as the shell last took it
};

}  // namespace orv::sim
