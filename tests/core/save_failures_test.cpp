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

// The Properties dialog as the user reaches it: opened from the menu, then OK.
void OpenDialog(sim::SimMachine& m) {
    m.events().onMenuCommand(MenuItemId::Properties, 0);
}
void DialogOk(sim::SimMachine& m) {
    OpenDialog(m);
    m.dialogs.last->pressOk();
}
// A speed picked in the dialog is stored at once.
void PickSpeed(sim::SimMachine& m) {
    OpenDialog(m);
    m.dialogs.last->pick(DialogCombo::Combo3, 3);
}

TEST(SaveFailures, TellOnceASessionForEachKind) {
    struct Row {
        const char* name;
        std::function<void(sim::SimMachine&)> before;  // before the start
        std::function<void(sim::SimMachine&)> during;  // after the start
        std::vector<std::string> titles;
    };
    const Row rows[] = {
        {"nothing fails", [](sim::SimMachine&) {}, DialogOk, {}},
        {"first run: the seeding's writes, told after the icon",
         [](sim::SimMachine& m) {
             m.store.failingWrites = {"OpenExplore", "CDColour"};
         },
         [](sim::SimMachine&) {},
         {kSettingsTitle}},
        {"first run: the start-up entry",
         [](sim::SimMachine& m) { m.startup.failing = true; },
         [](sim::SimMachine&) {},
         {kStartupTitle}},
        {"writes during the session, told once",
         [](sim::SimMachine& m) { m.store.set("Settings", "OpenExplore", "01"); },
         [](sim::SimMachine& m) {
             m.store.failingWrites = {"AutoCD", "AutoExplore", "Speed"};
             PickSpeed(m);
             m.dialogs.last->pressOk();
         },
         {kSettingsTitle}},
        {"the dialog's OK: settings and start-up entry, one each",
         [](sim::SimMachine& m) { m.store.set("Settings", "OpenExplore", "01"); },
         [](sim::SimMachine& m) {
             m.store.failingWrites = {"AutoCD"};
             m.startup.failing = true;
             DialogOk(m);
             DialogOk(m);
         },
         {kStartupTitle, kSettingsTitle}},
        {"a store that keeps nothing on purpose tells nothing",
         [](sim::SimMachine& m) {
             m.store.failure.reset();
             m.store.failingWrites = {"OpenExplore", "LoadStartup", "CDColour", "Speed"};
         },
         PickSpeed,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine m;
        m.drives.add("D:\\");
        row.before(m);
        m.start();
        row.during(m);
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

// A write refused while the drives are locked: the user empties the primary drive's value
// by hand, and a drive plugged in makes the program fill it again.
TEST(SaveFailures, LockedDrivesKeepThePadlockUnderTheNotice) {
    sim::SimMachine m;
    m.drives.add("D:\\");
    m.store.set("Settings", "OpenExplore", "01");
    CoreEvents& core = m.start();
    core.onMenuCommand(MenuItemId::LockCD, 0);
    ASSERT_EQ(m.shell.lockStates, std::vector<bool>{true});
    m.store.set("Settings", "PrimaryCD", "");
    m.store.failingWrites = {"PrimaryCD"};
    m.drives.add("E:\\");
    core.onDriveAdded("E:\\");
    ASSERT_EQ(Balloons(m.shell).size(), 1u);
    EXPECT_EQ(Balloons(m.shell)[0].title, kSettingsTitle);
    EXPECT_EQ(FieldText(m.shell.calls.back().record.szTip), "CD Drives are now locked");
    EXPECT_EQ(m.shell.currentIcon, m.shell.pictureHandle(Picture::lock()));
    EXPECT_TRUE(m.drives.find("E:\\")->locked) << "the drive that came is locked too";
}

}  // namespace
}  // namespace orv
