// The rig for the tests of CD drives that come and go while the program runs (USB
// drives): a machine with device-path drives past its first run, the hand that plugs and
// pulls them, and what the icon and its menus show.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/sim_machine.h"

namespace orv::test {

using Balloon = std::pair<std::string, std::string>;  // title, text

// A machine with device-path drives whose store is past its first run, and what its icon
// shows.
struct Rig {
    Rig() {
        sm.drives.setNaming(DriveNaming::DevicePaths);
        sm.store.set("Settings", "OpenExplore", "01");
    }
    CoreEvents& start() {
        CoreEvents& events = sm.start();
        sm.loop.advance(10'000);  // the start-up spin is over
        return events;
    }
    // A USB drive plugged in or pulled out, and the port telling the program.
    void plug(const std::string& drive) {
        sm.drives.add(drive);
        sm.events().onDriveAdded(drive);
    }
    void pull(const std::string& drive) {
        sm.drives.remove(drive);
        sm.events().onDriveRemoved(drive);
    }
    std::vector<Balloon> Balloons() const {
        std::vector<Balloon> shown;
        for (const auto& call : sm.shell.calls) {
            if ((call.record.uFlags & kNifInfo) && call.record.dwInfoFlags == kNiifInfo) {
                shown.emplace_back(FieldText(call.record.szInfoTitle),
                                   FieldText(call.record.szInfo));
            }
        }
        return shown;
    }
    bool ReadyShown() const {
        for (const auto& call : sm.shell.calls) {
            if (FieldText(call.record.szTip) == "Orvane Ready" ||
                call.record.hIcon == sm.shell.pictureHandle(Picture::unlock())) {
                return true;
            }
        }
        return false;
    }
    bool Padlock() const { return sm.shell.currentIcon == sm.shell.pictureHandle(Picture::lock()); }
    // The right click offers the unlock: the program holds the drives locked.
    bool Locked() const { return sm.events().ContextMenu().items.front().id == MenuItemId::Unlock; }
    // The drives named by the "Eject / Open" submenu's Eject entries of the main menu.
    std::vector<std::string> MenuDrives() const {
        std::vector<std::string> drives;
        const auto submenu = sim::FindMenuItem(sm.events().ContextMenu(), MenuItemId::EjectOpen);
        if (!submenu) return {"<no main menu>"};
        for (const MenuItem& entry : submenu->children) {
            if (entry.caption.rfind("Eject ", 0) != 0) continue;
            const std::string rest = entry.caption.substr(6);
            drives.push_back(rest.substr(0, rest.find(" (")));
        }
        return drives;
    }

    mutable sim::SimMachine sm;
};

class DriveHotplug : public ::testing::Test, public Rig {};

}  // namespace orv::test
