// The disc watch and auto-close tests' machine: one CD drive E:, the primary drive, started
// as the user starts it and past its start-up spin, with what the tests read off the shell,
// the drives and the tray menu.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/sim_machine.h"

namespace orv::test {

constexpr std::uint64_t kWatchMs = 7500;
inline const std::string kDrive = "E:\\";

// A balloon shown, as opposed to a later icon update that carries its fields along.
inline bool IsBalloon(const sim::SimShell::Call& c) {
    return c.message == TrayMessage::Modify && c.record.uFlags == kBalloonFlags &&
           c.record.dwInfoFlags == kNiifInfo;
}

inline int Balloons(const sim::SimShell& shell) {
    int n = 0;
    for (const auto& c : shell.calls) n += IsBalloon(c) ? 1 : 0;
    return n;
}

inline std::string LastBalloonTitle(const sim::SimShell& shell) {
    for (auto it = shell.calls.rbegin(); it != shell.calls.rend(); ++it) {
        if (IsBalloon(*it)) return FieldText(it->record.szInfoTitle);
    }
    return {};
}

inline int ExplorerStarts(const sim::SimLauncher& launcher) {
    return static_cast<int>(launcher.started.size() + launcher.openedFolders.size());
}

inline int TrayCloses(const sim::SimDrives& drives) {
    int n = 0;
    for (const auto& c : drives.doorCommands) {
        if (!c.open) ++n;
    }
    return n;
}

// Drive E: with or without a disc, and the values stored besides the primary drive (the
// start-up balloon and the explorer off unless a test stores them). Constructed, the
// program has started and its disc watch is on, its first tick one interval away.
struct WatchFixture {
    sim::SimMachine sm;

    explicit WatchFixture(const std::optional<std::string>& label = std::nullopt,
                          const std::vector<std::pair<std::string, std::string>>& stored = {}) {
        sm.drives.add(kDrive);
        if (label) sm.drives.disc(kDrive, *label);
        sm.store.set("Settings", "OpenExplore", "01");
        sm.store.set("Settings", "PrimaryCD", kDrive);
        sm.store.set("Settings", "AutoExplore", "00");
        sm.store.set("Settings", "CheckCDonStartup", "00");
        for (const auto& [key, value] : stored) sm.store.set("Settings", key, value);
        sm.start();
        sm.settle();
    }
    // A disc put on the tray and the tray pushed in.
    void insert(const std::string& label) {
        sm.drives.disc(kDrive, label);
        sm.drives.find(kDrive)->trayOpen = false;
    }
    void takeOut() { sm.drives.find(kDrive)->hasDisc = false; }
    void watchTick() { sm.loop.advance(kWatchMs); }
    // From a disc in at the start: the watch finds it, it is taken out, the watch sees it
    // gone. A disc found after this is announced.
    void seenAndGone() {
        watchTick();
        takeOut();
        watchTick();
    }
    // The tray menu's "Disc Info:" caption, and the caption of drive E:'s eject entry.
    std::string caption() {
        const auto found = sim::FindMenuItem(sm.events().ContextMenu(), MenuItemId::DiscInfo);
        return found ? found->caption : std::string("<none>");
    }
    std::string ejectEntry() {
        const auto submenu = sim::FindMenuItem(sm.events().ContextMenu(), MenuItemId::EjectOpen);
        return submenu && submenu->children.size() > 1 ? submenu->children[1].caption
                                                       : std::string("<none>");
    }
};

}  // namespace orv::test
