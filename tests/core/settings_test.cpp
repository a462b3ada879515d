// The settings rules on the simulated store: first-run seeding and the Run entry, what the
// start loads into the main window's state, reads that fail, and numbers stored as any text
// at all. Each program is started as a user's machine would start it, from what is stored.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/settings_keys.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

// The per-user Run key path that each start-up save's keyPath is compared against.
const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The stored values less the primary drive's.
std::map<std::tuple<std::string, std::string, std::string>, std::string> WithoutPrimary(
    std::map<std::tuple<std::string, std::string, std::string>, std::string> values) {
    // The drive list fills the primary drive's value when it reads empty. Whole-store comparisons
    // therefore drop that value and check only the seeding rules.
    values.erase({"Orvane", "Settings", "PrimaryCD"});
    return values;
}

// Each test gets a fresh SimMachine. Tests with rows build one machine per row, so nothing stored
// or written carries over from one row to the next.
class SettingsRules : public ::testing::Test {
protected:
    // An absent key comes back as "<missing>", so a value that was never written can be told apart
    // from one stored empty.
    std::string Stored(const std::string& key, const std::string& section = "Settings") const {
        return sm.store.get(section, key).value_or("<missing>");
    }

    sim::SimMachine sm;
};

// With nothing stored, the start seeds four values and one Run entry, whose path is quoted because
// it holds a blank, and then loads them. Speed "35" becomes speed code 1 and CDColour "0" becomes
// colour 0. The eject, check-at-start and auto-close flags stay off because seeding writes none of
// them.
TEST_F(SettingsRules, FirstStartWithAnEmptyStore) {
    sm.drives.add("D:\\");
    sm.start();
    EXPECT_EQ(Stored("OpenExplore"), "01");
    EXPECT_EQ(Stored("LoadStartup"), "01");
    EXPECT_EQ(Stored("CDColour"), "0");
    EXPECT_EQ(Stored("Speed"), "35");
    ASSERT_EQ(sm.startup.saves.size(), 1u);
    EXPECT_EQ(sm.startup.saves[0].root, kHkeyCurrentUser);
    EXPECT_EQ(sm.startup.saves[0].keyPath, kRun);
    EXPECT_EQ(sm.startup.saves[0].valueName, "Orvane");
    EXPECT_EQ(sm.startup.saves[0].data, "\"C:\\Program Files\\Orvane\\orvane.exe\"");
    EXPECT_EQ(sm.state().Set_Speed, 1);
    EXPECT_EQ(sm.state().Change_Colour, 0);
    EXPECT_FALSE(sm.state().EjectOnShutdown);
    EXPECT_FALSE(sm.state().POPStartup);
    EXPECT_FALSE(sm.state().AutoCloseMouse);
}

// What the start writes by what the store holds: everything in an empty store, only the
// first-run mark where other values are kept, nothing where the mark is set or unreadable.
// The primary drive's value is the drive list's own rule (it fills a value that reads
// empty), left out here.
TEST_F(SettingsRules, SeedingDependsOnTheMarkerAndTheOtherValues) {
    // All expects the four seeded values in order plus one Run entry. MarkOnly expects only
    // OpenExplore=01 and no Run entry. Nothing expects no write and a store equal to its snapshot.
    enum class Seeds { All, MarkOnly, Nothing };
    struct Row {
        const char* name;
        std::function<void(sim::SimStore&)> setup;
        Seeds seeds;
    };
    // Three values a user could have chosen, none of them the mark. Rows combine them with
    // different marks to show that other stored values stop the full seeding.
    auto userValues = [](sim::SimStore& s) {
        s.set("Settings", "LoadStartup", "00");
        s.set("Settings", "CDColour", "2");
        s.set("Settings", "Speed", "1");
    };
    const Row rows[] = {
        {"empty store", [](sim::SimStore&) {}, Seeds::All},
        {"only an empty marker is a value too",
         [](sim::SimStore& s) { s.set("Settings", "OpenExplore", ""); }, Seeds::MarkOnly},
        {"an empty value is a value", [](sim::SimStore& s) { s.set("Settings", "PrimaryCD", ""); },
         Seeds::MarkOnly},
        {"a key the program does not know is a value",
         [](sim::SimStore& s) { s.set("Settings", "Written by hand", "x"); }, Seeds::MarkOnly},
        {"user chose Eject CD",
         [&](sim::SimStore& s) {
             userValues(s);
             // A set, readable mark means an earlier run and blocks all seeding, even when its
             // text is not "01".
             s.set("Settings", "OpenExplore", "00");
         },
         Seeds::Nothing},
        {"any other marker text",
         [&](sim::SimStore& s) {
             userValues(s);
             s.set("Settings", "OpenExplore", "x");
         },
         Seeds::Nothing},
        {"only the marker removed", userValues, Seeds::MarkOnly},
        {"marker stored empty beside other values",
         [&](sim::SimStore& s) {
             userValues(s);
             s.set("Settings", "OpenExplore", "");
         },
         Seeds::MarkOnly},
        {"one hide flag is a value too",
         [](sim::SimStore& s) { s.set("HideMenu", "HideHelpMenu", "1"); }, Seeds::MarkOnly},
        {"a store whose reads fail may hold values",
         [](sim::SimStore& s) { s.failingReads.insert("AutoDelay"); }, Seeds::MarkOnly},
        {"marker unreadable keeps the stored values",
         [&](sim::SimStore& s) {
             userValues(s);
             s.set("Settings", "OpenExplore", "00");
             // The mark's read fails here, yet the start still writes nothing and keeps the user's
             // values.
             s.failingReads.insert("OpenExplore");
         },
         Seeds::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.drives.add("D:\\");
        row.setup(machine.store);
        // Snapshot of the store taken before the start, for the comparisons after it.
        const auto before = machine.store.values;
        machine.start();
        std::vector<std::string> written;
        // Writes are logged in order. PrimaryCD is skipped because the drive list writes it by its
        // own rule.
        for (const auto& w : machine.store.writes) {
            if (w.key != "PrimaryCD") written.push_back(w.key + "=" + w.value);
        }
        switch (row.seeds) {
            case Seeds::All:
                EXPECT_EQ(written, (std::vector<std::string>{"OpenExplore=01", "LoadStartup=01",
                                                             "CDColour=0", "Speed=35"}));
                EXPECT_EQ(machine.startup.saves.size(), 1u);
                break;
            case Seeds::MarkOnly:
                EXPECT_EQ(written, (std::vector<std::string>{"OpenExplore=01"}));
                EXPECT_TRUE(machine.startup.saves.empty()) << "start-up must not be turned on";
                break;
            case Seeds::Nothing:
                EXPECT_TRUE(written.empty());
                EXPECT_TRUE(machine.startup.saves.empty());
                // Beyond the empty write log, the whole store apart from the primary drive must
                // equal its snapshot.
                EXPECT_EQ(WithoutPrimary(machine.store.values), WithoutPrimary(before));
                break;
        }
        // Whatever was written, every value the store held before is still there.
        for (const auto& [where, value] : WithoutPrimary(before)) {
            // OpenExplore is skipped because MarkOnly rows replace an empty mark with "01". Every
            // other value stored earlier must survive byte for byte.
            if (std::get<2>(where) == "OpenExplore") continue;
            EXPECT_EQ(machine.store.values.at(where), value) << std::get<2>(where);
        }
    }
}

// The mark, once written back, makes the next start an ordinary one.
TEST_F(SettingsRules, AStoreThatLostOnlyItsMarkIsOrdinaryAtTheNextStart) {
    // Only the mark is missing beside user values, so the first start writes the mark back alone.
    // The copy of that store then starts with no write and no Run entry, and LoadStartup "00" is
    // kept.
    sm.drives.add("D:\\");
    sm.store.set("Settings", "CDColour", "2");
    sm.store.set("Settings", "LoadStartup", "00");
    sm.start();
    ASSERT_EQ(Stored("OpenExplore"), "01");
    sim::SimMachine next;
    next.drives.add("D:\\");
    // The second machine starts from exactly the store the first start left, as a later run on the
    // same machine would.
    next.store.values = sm.store.values;
    next.start();
    EXPECT_TRUE(next.store.writes.empty());
    EXPECT_TRUE(next.startup.saves.empty());
    EXPECT_EQ(next.store.get("Settings", "LoadStartup"), "00");
}

TEST_F(SettingsRules, AFailedWriteDoesNotStopTheSeeding) {
    // Writes of the mark and the colour fail. The Run entry, LoadStartup and Speed must still be
    // written after them.
    sm.store.failingWrites = {"OpenExplore", "CDColour"};
    sm.start();
    EXPECT_EQ(sm.startup.saves.size(), 1u);
    EXPECT_EQ(Stored("LoadStartup"), "01");
    EXPECT_EQ(Stored("CDColour"), "<missing>");
    EXPECT_EQ(Stored("Speed"), "35");
}

// The start loads the colour and the speed code from whatever text is stored; a text that is
// no number (or no speed code) leaves the start's value, 0.
TEST_F(SettingsRules, NumbersStoredAsAnyText) {
    struct Row {
        const char* name;
        std::string text;
        std::int32_t colour;  // Change_Colour
        std::int32_t speed;   // Set_Speed
    };
    // Two texts of about 100 KB. All ones overflows int32 and loads 0, while zeros before a seven
    // load 7, so length alone never makes a text refuse.
    const std::string ones(100 * 1024, '1');
    const std::string sevenAfterZeros = std::string(100 * 1024 - 1, '0') + "7";
    // Only "1" is also a speed code, giving 3. A number beyond int32 loads colour 0, including
    // 2147483647.5, which reaches 2147483648 only through rounding.
    const Row rows[] = {
        {"40", "40", 40, 0},
        {"7", "7", 7, 0},
        {"1 is also the Fastest code", "1", 1, 3},
        {"empty", "", 0, 0},
        {"half rounds down to even", "2.5", 2, 0},
        {"half rounds up to even", "3.5", 4, 0},
        {"negative zero", "-0", 0, 0},
        {"exponent", "1e3", 1000, 0},
        {"beyond 32 bits", "99999999999", 0, 0},
        {"not a number", "abc", 0, 0},
        {"blanks around", " 3 ", 3, 0},
        {"most negative", "-2147483648", INT32_MIN, 0},
        {"one past the largest", "2147483648", 0, 0},
        {"rounds past the largest", "2147483647.5", 0, 0},
        {"hexadecimal", "0x10", 0, 0},
        {"full-width digit", "\xEF\xBC\x97", 0, 0},
        {"digit then no-break space", "5\xC2\xA0", 0, 0},
        {"invalid encoding",
         "\xFF\xFE"
         "7",
         0, 0},
        {"100 KB of ones", ones, 0, 0},
        {"100 KB of zeros before a seven", sevenAfterZeros, 7, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        // With the mark set, the start does not seed, so the texts under test are exactly what it
        // loads.
        machine.store.set("Settings", "OpenExplore", "01");
        // The same text goes into both keys, so one row checks both the colour parse and the
        // speed-code match.
        machine.store.set("Settings", "CDColour", row.text);
        machine.store.set("Settings", "Speed", row.text);
        machine.start();
        EXPECT_EQ(machine.state().Change_Colour, row.colour);
        EXPECT_EQ(machine.state().Set_Speed, row.speed);
        // The icon shows the colour's pictures, or none for a colour outside the sets.
        const std::uint32_t picture =
            IsColourIndex(row.colour) ? machine.shell.pictureHandle(Picture::frameOf(row.colour, 0))
                                      : 0u;
        EXPECT_EQ(machine.shell.calls.front().record.hIcon, picture);
        // Loading never writes: the stored text stays exactly as it was.
        for (const auto& w : machine.store.writes) {
            EXPECT_NE(w.key, "CDColour");
            EXPECT_NE(w.key, "Speed");
        }
        EXPECT_EQ(machine.store.get("Settings", "CDColour"), row.text);
    }
}

// Seconds from an eject of the primary drive to its tray closing by itself; 0 when it did not
// close within `limit` seconds.
std::uint64_t SecondsToClose(sim::SimMachine& m, std::uint64_t limit) {
    // Door commands are cleared so that only this eject and the close after it are seen.
    m.drives.doorCommands.clear();
    const std::uint64_t ejected = m.loop.now();
    m.events().onMenuCommand(MenuItemId::EjectPrim, 0);
    // The loop advances one second at a time, and the first door command with open false counts as
    // the close. The elapsed whole seconds since the eject are returned, so a close 5 s later
    // gives 5. Waiting past limit gives 0.
    for (std::uint64_t s = 0; s < limit; ++s) {
        m.loop.advance(1000);
        for (const DoorCommand& c : m.drives.doorCommands) {
            if (!c.open) return (m.loop.now() - ejected) / 1000;
        }
    }
    return 0;
}

// The countdown's seconds are read at each eject; a text that is no number keeps the
// seconds the last eject read.
TEST_F(SettingsRules, DelaySecondsStoredAsAnyText) {
    // Each row first ejects with AutoDelay "5" and asserts a close after 5 s. It then stores the
    // row's text and times a second eject, so a text that is no number, or is too large, shows up
    // as 5 again.
    struct Row {
        const char* name;
        std::string text;
        std::uint64_t seconds;  // after an eject that read 5 seconds
    };
    const Row rows[] = {
        {"whole seconds", "40", 40}, {"half to even", "2.5", 2},
        {"exponent", "1e3", 1000},   {"empty", "", 5},
        {"not a number", "abc", 5},  {"too large", "99999999999", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.drives.add("D:\\");
        machine.store.set("Settings", "OpenExplore", "01");
        machine.store.set("Settings", "TimerCheck", "01");
        machine.store.set("Settings", "AutoDelay", "5");
        machine.start();
        ASSERT_EQ(SecondsToClose(machine, 60), 5u);
        machine.store.set("Settings", "AutoDelay", row.text);
        // The limit of 1100 seconds leaves room for the row that expects 1000.
        EXPECT_EQ(SecondsToClose(machine, 1100), row.seconds);
    }
}

// Flags are on only for exactly "01". Only "35", "20" and "1" give speed codes, 1, 2 and 3. "75",
// "40" and " 35" leave the start's 0.
TEST_F(SettingsRules, FlagsAndSpeedCodes) {
    struct Row {
        const char* name;
        std::string key, value;
        bool ejectOnShutdown, popStartup, autoClose;
        std::int32_t speed;
    };
    const Row rows[] = {
        {"EjectOnShutdown 01 is on", "EjectOnShutdown", "01", true, false, false, 0},
        {"EjectOnShutdown 1 is off", "EjectOnShutdown", "1", false, false, false, 0},
        {"CheckCDonStartup 01", "CheckCDonStartup", "01", false, true, false, 0},
        {"AutoCD 01", "AutoCD", "01", false, false, true, 0},
        {"AutoCD 00", "AutoCD", "00", false, false, false, 0},
        {"Speed 75", "Speed", "75", false, false, false, 0},
        {"Speed 35", "Speed", "35", false, false, false, 1},
        {"Speed 20", "Speed", "20", false, false, false, 2},
        {"Speed 1", "Speed", "1", false, false, false, 3},
        {"Speed 40 keeps the start value", "Speed", "40", false, false, false, 0},
        {"Speed 35 with blanks is no code", "Speed", " 35", false, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        // With only this one value stored, the start writes just the mark, so the row's value is
        // the one that loads.
        machine.store.set("Settings", row.key, row.value);
        machine.start();
        const MainState& state = machine.state();
        EXPECT_EQ(state.EjectOnShutdown, row.ejectOnShutdown);
        EXPECT_EQ(state.POPStartup, row.popStartup);
        EXPECT_EQ(state.AutoCloseMouse, row.autoClose);
        EXPECT_EQ(state.Set_Speed, row.speed);
    }
}

// A flag whose read fails turns on. A failed Speed read gives code 0 where "20" would give 2, and
// a failed CDColour read leaves 0 where "3" would load.
TEST_F(SettingsRules, FailedReadsCountAsAMatch) {
    struct Row {
        const char* name;
        std::string key;
        bool ejectOnShutdown, popStartup, autoClose;
        std::int32_t speed, colour;
    };
    // Stored: "Speed" "20" and "CDColour" "3"; the state starts at 0 and every flag off.
    const Row rows[] = {
        {"EjectOnShutdown", "EjectOnShutdown", true, false, false, 2, 3},
        {"CheckCDonStartup", "CheckCDonStartup", false, true, false, 2, 3},
        {"AutoCD", "AutoCD", false, false, true, 2, 3},
        {"Speed takes the first code", "Speed", false, false, false, 0, 3},
        {"CDColour has nothing to convert", "CDColour", false, false, false, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.store.set("Settings", "Speed", "20");
        machine.store.set("Settings", "CDColour", "3");
        // Only the row's key refuses reads. Every other value loads as stored, so the row's key
        // shows its own change alone.
        machine.store.failingReads.insert(row.key);
        machine.start();
        const MainState& state = machine.state();
        EXPECT_EQ(state.EjectOnShutdown, row.ejectOnShutdown);
        EXPECT_EQ(state.POPStartup, row.popStartup);
        EXPECT_EQ(state.AutoCloseMouse, row.autoClose);
        EXPECT_EQ(state.Set_Speed, row.speed);
        EXPECT_EQ(state.Change_Colour, row.colour);
    }
}

// The Run entry joins the launcher's folder and name. With letter naming, ".exe" is added and the
// whole path is quoted when it holds a blank. With device-path naming the parts are joined with
// "/" and left unquoted. The first-run save and the dialog's OK must write the same text.
TEST_F(SettingsRules, RunEntryPath) {
    struct Row {
        const char* name;
        DriveNaming naming;
        std::string folder, program, path;
    };
    const Row rows[] = {
        {"windows path with a blank is quoted", DriveNaming::Letters, "C:\\Program Files\\Orvane",
         "orvane", "\"C:\\Program Files\\Orvane\\orvane.exe\""},
        {"windows path without a blank is plain", DriveNaming::Letters, "C:\\Tools", "orvane",
         "C:\\Tools\\orvane.exe"},
        {"blank in the program name", DriveNaming::Letters, "C:\\Tools", "my orvane",
         "\"C:\\Tools\\my orvane.exe\""},
        {"linux path is left to the autostart writer", DriveNaming::DevicePaths, "/home/me/my apps",
         "orvane", "/home/me/my apps/orvane"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.drives.setNaming(row.naming);
        machine.launcher.folder = row.folder;
        machine.launcher.name = row.program;
        machine.start();  // a first run turns the entry on
        ASSERT_EQ(machine.startup.saves.size(), 1u);
        EXPECT_EQ(machine.startup.saves[0].data, row.path);
        // The dialog's OK, with the start-up box ticked, writes the same path.
        machine.events().onMenuCommand(MenuItemId::Properties, 0);
        // The first run turned the entry on, so the dialog opens with the start-up box ticked, and
        // OK saves the entry a second time.
        ASSERT_TRUE(machine.dialogs.last->isChecked(DialogCheck::Check2));
        machine.dialogs.last->pressOk();
        ASSERT_EQ(machine.startup.saves.size(), 2u);
        EXPECT_EQ(machine.startup.saves[1].data, row.path);
    }
}

}  // namespace
}  // namespace orv
