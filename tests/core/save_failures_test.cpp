// Writes the system refused: the user hears once a session for the settings and once for
// the start-up entry, in a balloon naming where the write went and why it failed; a balloon
// asked for before the icon exists follows the icon.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

struct Told {
    std::string title, text;
    bool afterAdd;  // the icon had been added when the balloon came
};

std::vector<Told> Balloons(const sim::SimShell& shell) {
    std::vector<Told> out;
    bool added = false;
    for (const auto& call : shell.calls) {
        if (call.message == TrayMessage::Add) added = true;
        if (call.message == TrayMessage::Modify && (call.record.uFlags & kNifInfo) != 0 &&
            !FieldText(call.record.szInfo).empty()) {
            out.push_back(
                {FieldText(call.record.szInfoTitle), FieldText(call.record.szInfo), added});
        }
    }
    return out;
}

const char* const kSettingsTitle = "Orvane cannot save its settings";
const char* const kStartupTitle = "Orvane cannot change its start-up entry";
const std::string kSettingsText =
    "No space left on device: Orvane.ini\r\nChanges last until Orvane ends.";
const std::string kStartupText =
    "Access is denied.: the Run key\r\nThe start-up setting is not in force.";

TEST(SaveFailures, TellOnceASessionForEachKind) {
    struct Row {
        const char* name;
        std::function<void(sim::SimMachine&)> before;        // before the start
        std::function<void(sim::SimMachine&, App&)> during;  // after the start
        std::vector<std::string> titles;
    };
    auto dialogOk = [](sim::SimMachine& m, App& app) {
        app.PropertiesCommand();
        m.dialogs.last->pressOk();
    };
    const Row rows[] = {
        {"nothing fails", [](sim::SimMachine&) {}, dialogOk, {}},
        {"first run: the seeding's writes, told after the icon",
         [](sim::SimMachine& m) {
             m.store.failingWrites = {"OpenExplore", "CDColour"};
         },
         [](sim::SimMachine&, App&) {},
         {kSettingsTitle}},
        {"first run: the start-up entry",
         [](sim::SimMachine& m) { m.startup.failing = true; },
         [](sim::SimMachine&, App&) {},
         {kStartupTitle}},
        {"writes during the session, told once",
         [](sim::SimMachine& m) { m.store.set("Settings", "OpenExplore", "01"); },
         [](sim::SimMachine& m, App& app) {
             m.store.failingWrites = {"AutoCD", "AutoExplore", "Speed"};
             app.settings.Write(Key::AutoCD, "01");
             app.settings.Write(Key::Speed, "1");
         },
         {kSettingsTitle}},
        {"the dialog's OK: settings and start-up entry, one each",
         [](sim::SimMachine& m) { m.store.set("Settings", "OpenExplore", "01"); },
         [&](sim::SimMachine& m, App& app) {
             m.store.failingWrites = {"AutoCD"};
             m.startup.failing = true;
             dialogOk(m, app);
             dialogOk(m, app);
         },
         {kStartupTitle, kSettingsTitle}},
        {"a store that keeps nothing on purpose tells nothing",
         [](sim::SimMachine& m) {
             m.store.failure.reset();
             m.store.failingWrites = {"OpenExplore", "LoadStartup", "CDColour", "Speed"};
         },
         [](sim::SimMachine&, App& app) { app.settings.Write(Key::Speed, "1"); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine m;
        m.drives.add("D:\\");
        row.before(m);
        App& app = m.startApp();
        row.during(m, app);
        std::vector<std::string> titles;
        for (const Told& t : Balloons(m.shell)) {
            if (t.title.rfind("Disc Info", 0) == 0) continue;
            EXPECT_TRUE(t.afterAdd) << "a balloon before the icon exists is lost";
            EXPECT_EQ(t.text, t.title == kSettingsTitle ? kSettingsText : kStartupText);
            titles.push_back(t.title);
        }
        EXPECT_EQ(titles, row.titles);
    }
}

TEST(SaveFailures, LockedDrivesKeepThePadlockUnderTheNotice) {
    sim::SimMachine m;
    m.drives.add("D:\\");
    m.store.set("Settings", "OpenExplore", "01");
    App& app = m.startApp();
    app.LockCommand();
    ASSERT_TRUE(app.state.DrivesLocked);
    m.store.failingWrites = {"Speed"};
    app.settings.Write(Key::Speed, "1");
    ASSERT_EQ(Balloons(m.shell).size(), 1u);
    EXPECT_EQ(FieldText(m.shell.calls.back().record.szTip), "CD Drives are now locked");
    EXPECT_EQ(m.shell.currentIcon, m.shell.pictureHandle(Picture::lock()));
}

}  // namespace
}  // namespace orv
