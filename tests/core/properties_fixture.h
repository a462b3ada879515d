// The Properties dialog's test fixture: a simulated machine with two CD drives, the
// recording dialog reached through the tray menu, and a one-line picture of what it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv::test {

using sim::SimPropertiesView;

struct Stored {
    const char* section;
    const char* key;
    const char* value;
};

// Two CD drives, D:\ and E:\, and a store that is past its first run.
class PropertiesTest : public ::testing::Test {
protected:
    PropertiesTest() {
        sm.store.set("Settings", "OpenExplore", "01");
        sm.drives.add("D:\\");
        sm.drives.add("E:\\");
    }

    void store(const std::vector<Stored>& values) {
        for (const Stored& s : values) sm.store.set(s.section, s.key, s.value);
    }
    // Starts the program as a user's machine does and lets its start-up spin end.
    CoreEvents& start() {
        events = &sm.start();
        sm.settle();
        return *events;
    }
    // The tray menu's Properties command, as the user chooses it.
    SimPropertiesView& open() {
        sm.choose(MenuItemId::Properties);
        return *sm.dialogs.last;
    }
    // Whether the tray menu shows the entry now.
    bool menuShows(MenuItemId id) const {
        const auto item = sim::FindMenuItem(events->ContextMenu(), id);
        return item && item->visible;
    }
    // How often the disc on the icon turns in half a second of a spin run the right click
    // starts, with no disc in the drives: only while the dialog is open does it turn then,
    // so that a chosen colour or speed shows.
    int turnsWithoutDisc() {
        const int before = sm.shell.frameUpdates();
        sm.rightClick();
        sm.loop.advance(500);
        return sm.shell.frameUpdates() - before;
    }
    std::string stored(const char* key, const char* section = "Settings") const {
        return sm.store.get(section, key).value_or("<missing>");
    }

    sim::SimMachine sm;
    CoreEvents* events = nullptr;
};

// What the dialog shows and what its load put into the main window, on one line.
inline std::string Describe(const SimPropertiesView& v, const MainState& s) {
    auto list = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::string checks;
    for (int k = 0; k < 6; ++k) {
        if (v.checks[static_cast<std::size_t>(k)]) checks += std::to_string(k + 1);
    }
    static const char* const kHideNames[] = {"Explore", "Lock",      "DiscInfo",
                                             "Help",    "EjectOpen", "Close"};
    std::string hidden;
    for (int k = 0; k < 6; ++k) {
        if (!v.hideChecks[static_cast<std::size_t>(k)]) continue;
        if (!hidden.empty()) hidden += ',';
        hidden += kHideNames[k];
    }
    return "checks:" + list(checks) + " text1:" + (v.text1IsEnabled ? "on" : "off") +
           " combo1:" + list(v.selectedText(DialogCombo::Combo1)) +
           " combo2:" + list(v.selectedText(DialogCombo::Combo2)) +
           " combo3:" + list(v.selectedText(DialogCombo::Combo3)) +
           " auto-close:" + (s.AutoCloseMouse ? "yes" : "no") +
           " eject-at-exit:" + (s.EjectOnShutdown ? "yes" : "no") + " hide:" + list(hidden);
}
}  // namespace orv::test
