// The settings rules on the simulated store: first-run seeding and the Run entry, loading
// stored values into the main window's state, reads that fail, and numbers stored as any
// text at all.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/settings/settings_keys.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

const char* const kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class SettingsRules : public ::testing::Test {
protected:
    std::string Stored(const std::string& key, const std::string& section = "Settings") const {
        return sm.store.get(section, key).value_or("<missing>");
    }

    sim::SimMachine sm;
};

TEST_F(SettingsRules, FirstStartWithAnEmptyStore) {
    sm.drives.add("D:\\");
    App& app = sm.startApp();
    EXPECT_EQ(Stored("OpenExplore"), "01");
    EXPECT_EQ(Stored("LoadStartup"), "01");
    EXPECT_EQ(Stored("CDColour"), "0");
    EXPECT_EQ(Stored("Speed"), "35");
    ASSERT_EQ(sm.startup.saves.size(), 1u);
    EXPECT_EQ(sm.startup.saves[0].root, kHkeyCurrentUser);
    EXPECT_EQ(sm.startup.saves[0].keyPath, kRun);
    EXPECT_EQ(sm.startup.saves[0].valueName, "Orvane");
    EXPECT_EQ(sm.startup.saves[0].data, "\"C:\\Program Files\\Orvane\\orvane.exe\"");
    EXPECT_EQ(app.state.Set_Speed, 1);
    EXPECT_EQ(app.state.Change_Colour, 0);
    EXPECT_FALSE(app.state.EjectOnShutdown);
    EXPECT_FALSE(app.state.POPStartup);
    EXPECT_FALSE(app.state.AutoCloseMouse);
}

// What the start writes by what the store holds: everything in an empty store, only the
// first-run mark where other values are kept, nothing where the mark is set or unreadable.
TEST_F(SettingsRules, SeedingDependsOnTheMarkerAndTheOtherValues) {
    enum class Seeds { All, MarkOnly, Nothing };
    struct Row {
        const char* name;
        std::function<void(sim::SimStore&)> setup;
        Seeds seeds;
    };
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
             s.failingReads.insert("OpenExplore");
         },
         Seeds::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        row.setup(machine.store);
        const auto before = machine.store.values;
        machine.app().SeedDefaultSettings();
        std::vector<std::string> written;
        for (const auto& w : machine.store.writes) written.push_back(w.key + "=" + w.value);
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
                EXPECT_EQ(machine.store.values, before);
                break;
        }
        // Whatever was written, every value the store held before is still there.
        for (const auto& [where, value] : before) {
            if (std::get<2>(where) == "OpenExplore") continue;
            EXPECT_EQ(machine.store.values.at(where), value) << std::get<2>(where);
        }
    }
}

// The mark, once written back, makes the next start an ordinary one.
TEST_F(SettingsRules, AStoreThatLostOnlyItsMarkIsOrdinaryAtTheNextStart) {
    sm.store.set("Settings", "CDColour", "2");
    sm.store.set("Settings", "LoadStartup", "00");
    sm.app().SeedDefaultSettings();
    sim::SimMachine next;
    next.store.values = sm.store.values;
    next.app().SeedDefaultSettings();
    EXPECT_TRUE(next.store.writes.empty());
    EXPECT_TRUE(next.startup.saves.empty());
    EXPECT_EQ(next.store.get("Settings", "LoadStartup"), "00");
}

TEST_F(SettingsRules, AFailedWriteDoesNotStopTheSeeding) {
    sm.store.failingWrites = {"OpenExplore", "CDColour"};
    sm.app().SeedDefaultSettings();
    EXPECT_EQ(sm.startup.saves.size(), 1u);
    EXPECT_EQ(Stored("LoadStartup"), "01");
    EXPECT_EQ(Stored("CDColour"), "<missing>");
    EXPECT_EQ(Stored("Speed"), "35");
}

TEST_F(SettingsRules, NumbersStoredAsAnyText) {
    struct Row {
        const char* name;
        std::string text;
        std::int32_t colour;  // Change_Colour, 99 when left as it was
        std::int32_t speed;   // Set_Speed, 2 when left as it was
    };
    const std::string ones(100 * 1024, '1');
    const std::string sevenAfterZeros = std::string(100 * 1024 - 1, '0') + "7";
    const Row rows[] = {
        {"40", "40", 40, 2},
        {"7", "7", 7, 2},
        {"1 is also the Fastest code", "1", 1, 3},
        {"empty", "", 99, 2},
        {"half rounds down to even", "2.5", 2, 2},
        {"half rounds up to even", "3.5", 4, 2},
        {"negative zero", "-0", 0, 2},
        {"exponent", "1e3", 1000, 2},
        {"beyond 32 bits", "99999999999", 99, 2},
        {"not a number", "abc", 99, 2},
        {"blanks around", " 3 ", 3, 2},
        {"most negative", "-2147483648", INT32_MIN, 2},
        {"one past the largest", "2147483648", 99, 2},
        {"rounds past the largest", "2147483647.5", 99, 2},
        {"hexadecimal", "0x10", 99, 2},
        {"full-width digit", "\xEF\xBC\x97", 99, 2},
        {"digit then no-break space", "5\xC2\xA0", 99, 2},
        {"invalid encoding",
         "\xFF\xFE"
         "7",
         99, 2},
        {"100 KB of ones", ones, 99, 2},
        {"100 KB of zeros before a seven", sevenAfterZeros, 7, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.store.set("Settings", "CDColour", row.text);
        machine.store.set("Settings", "Speed", row.text);
        App& app = machine.app();
        app.state.Change_Colour = 99;
        app.state.Set_Speed = 2;
        app.LoadSettings();
        EXPECT_EQ(app.state.Change_Colour, row.colour);
        EXPECT_EQ(app.state.Set_Speed, row.speed);
        // Loading never writes: the stored text stays exactly as it was.
        EXPECT_TRUE(machine.store.writes.empty());
        EXPECT_EQ(machine.store.get("Settings", "CDColour"), row.text);
    }
}

TEST_F(SettingsRules, DelaySecondsStoredAsAnyText) {
    struct Row {
        const char* name;
        std::string text;
        std::int32_t seconds;  // Sec2CloseTray, 99 when left as it was
    };
    const Row rows[] = {
        {"whole seconds", "40", 40}, {"half to even", "2.5", 2},  {"exponent", "1e3", 1000},
        {"empty", "", 99},           {"not a number", "abc", 99}, {"too large", "99999999999", 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimMachine machine;
        machine.store.set("Settings", "TimerCheck", "01");
        machine.store.set("Settings", "AutoDelay", row.text);
        App& app = machine.app();
        app.state.Sec2CloseTray = 99;
        app.GetDriveInformation();
        EXPECT_EQ(app.state.Sec2CloseTray, row.seconds);
    }
}

TEST(StoredNumber, ParsesDecimalTextExactly) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::int32_t> value;
    };
    const Row rows[] = {
        {"plain", "42", 42},
        {"sign", "+42", 42},
        {"negative half to even", "-2.5", -2},
        {"negative half away to even", "-1.5", -2},
        {"just over a half", "2.5000000000000000001", 3},
        {"just under a half", "2.4999999999999999999", 2},
        {"half below one", "0.5", 0},
        {"leading point", ".5", 0},
        {"trailing point", "5.", 5},
        {"negative exponent", "25e-1", 2},
        {"upper-case exponent", "1E2", 100},
        {"tiny", "1e-999999999999", 0},
        {"enormous exponent", "1e999999999999", std::nullopt},
        {"zero with enormous exponent", "0e999999999999", 0},
        {"largest", "2147483647", INT32_MAX},
        {"tabs around", "\t7\t", 7},
        {"point alone", ".", std::nullopt},
        {"sign alone", "-", std::nullopt},
        {"exponent without digits", "1e", std::nullopt},
        {"blank inside", "1 2", std::nullopt},
        {"two signs", "--1", std::nullopt},
        {"infinity", "inf", std::nullopt},
        {"line break after", "7\n", std::nullopt},
        {"embedded NUL", std::string("7\0", 2), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseStoredNumber(row.text), row.value);
    }
}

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
        machine.store.set("Settings", row.key, row.value);
        App& app = machine.app();
        app.LoadSettings();
        EXPECT_EQ(app.state.EjectOnShutdown, row.ejectOnShutdown);
        EXPECT_EQ(app.state.POPStartup, row.popStartup);
        EXPECT_EQ(app.state.AutoCloseMouse, row.autoClose);
        EXPECT_EQ(app.state.Set_Speed, row.speed);
    }
}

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
        machine.store.failingReads.insert(row.key);
        App& app = machine.app();
        app.LoadSettings();
        EXPECT_EQ(app.state.EjectOnShutdown, row.ejectOnShutdown);
        EXPECT_EQ(app.state.POPStartup, row.popStartup);
        EXPECT_EQ(app.state.AutoCloseMouse, row.autoClose);
        EXPECT_EQ(app.state.Set_Speed, row.speed);
        EXPECT_EQ(app.state.Change_Colour, row.colour);
    }
}

TEST_F(SettingsRules, SettingsTests) {
    struct Row {
        const char* name;
        Key key;
        std::optional<std::string> stored;  // nullopt: the read fails
        bool isOn;
    };
    const Row rows[] = {
        {"flag 01", Key::AutoCD, "01", true},
        {"flag 1", Key::AutoCD, "1", false},
        {"flag missing", Key::AutoCD, std::string(), false},
        {"flag unreadable", Key::AutoCD, std::nullopt, true},
        {"hide flag 1", Key::HideHelpMenu, "1", true},
        {"hide flag 01", Key::HideHelpMenu, "01", false},
        {"hide flag 2", Key::HideHelpMenu, "2", false},
        {"hide flag unreadable", Key::HideHelpMenu, std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimStore store;
        const KeyInfo& info = InfoOf(row.key);
        if (row.stored) {
            store.set(info.section, info.name, *row.stored);
        } else {
            store.failingReads.insert(info.name);
        }
        Settings settings(store);
        EXPECT_EQ(settings.IsOn(row.key), row.isOn);
        EXPECT_EQ(settings.Text(row.key), row.stored.value_or(""));
        EXPECT_EQ(settings.Read(row.key), row.stored);
    }
}

TEST_F(SettingsRules, WritesGoToTheKeysSection) {
    Settings settings(sm.store);
    EXPECT_TRUE(settings.Write(Key::HideLockMenu, "1"));
    EXPECT_TRUE(settings.Write(Key::AutoDelay, "12"));
    EXPECT_EQ(Stored("HideLockMenu", "HideMenu"), "1");
    EXPECT_EQ(Stored("AutoDelay"), "12");
    sm.store.failingWrites.insert("AutoDelay");
    EXPECT_FALSE(settings.Write(Key::AutoDelay, "30"));
    EXPECT_EQ(Stored("AutoDelay"), "12");
}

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
        machine.app().SeedDefaultSettings();
        ASSERT_EQ(machine.startup.saves.size(), 1u);
        EXPECT_EQ(machine.startup.saves[0].data, row.path);
        EXPECT_EQ(machine.app().ProgramPath(), row.path);
    }
}

}  // namespace
}  // namespace orv
