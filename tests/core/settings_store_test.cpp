// Settings on a store, without a program around them: how a key's text reads as a flag, where
// a write goes and what a refused write leaves, and the exact rules for numbers stored as
// text (what the start, the disc watch and the dialog parse).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/settings/settings.h"
#include "core/settings/settings_keys.h"
#include "sim/sim_store.h"

namespace orv {
namespace {

// Each row pairs a text with the int32 that ParseStoredNumber must give, or nullopt where it must
// refuse. Exact halves round to even: -2.5 gives -2, -1.5 gives -2 and 0.5 gives 0. Any digit past
// the half tips the result up, so 2.5000000000000000001 gives 3. An exponent too large fails
// unless the mantissa is zero. Tabs around the number pass, but a trailing line break or an
// embedded NUL fails.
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
        // All rows share one EXPECT line, so the trace labels a failure with the row's name.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseStoredNumber(row.text), row.value);
    }
}

// Each key has its own rule for being on. AutoCD is on only for exactly "01" and the hide flag
// only for exactly "1". A failed read counts as on for both, while Text gives an empty string and
// Read gives nullopt.
TEST(SettingsOnAStore, FlagsTextsAndFailedReads) {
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
        // A row without stored text makes the store refuse reads of that name instead of holding a
        // value, so the three getters are checked both on a real value and on a failed read.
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

// A hide key is written to the HideMenu section and AutoDelay to Settings. A refused write returns
// false and leaves the earlier "12" in place.
TEST(SettingsOnAStore, WritesGoToTheKeysSection) {
    sim::SimStore store;
    Settings settings(store);
    EXPECT_TRUE(settings.Write(Key::HideLockMenu, "1"));
    EXPECT_TRUE(settings.Write(Key::AutoDelay, "12"));
    EXPECT_EQ(store.get("HideMenu", "HideLockMenu"), "1");
    EXPECT_EQ(store.get("Settings", "AutoDelay"), "12");
    store.failingWrites.insert("AutoDelay");
    EXPECT_FALSE(settings.Write(Key::AutoDelay, "30"));
    EXPECT_EQ(store.get("Settings", "AutoDelay"), "12");
}

}  // namespace
}  // namespace orv
