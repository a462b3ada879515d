// The registry settings store under Wine: texts of every kind and length come back as
// written, missing keys read empty, sections stay apart, and foreign values do no harm.
#include "ports/win32/settings/settings_store.h"

#include <string>

#include "registry_fixture.h"

namespace orv::w32::test {
namespace {

// A scratch application name, so the program's own settings in the prefix are never touched.
const std::string kApp = "OrvaneStoreTest";

// Each test gets a fresh store, and the fixture removes HKEY_CURRENT_USER\Software\OrvaneStoreTest
// before and after it. The raw reads below expect the store's values for kApp under that same
// path.
class RegistryStoreTest : public ScratchKey {
protected:
    RegistryStoreTest() : ScratchKey("Software\\" + kApp) {}
    RegistrySettingsStore store;
};

struct TextCase {
    const char* name;
    std::string value;
};

TEST_F(RegistryStoreTest, EveryTextRoundTripsAsStringValue) {
    // The texts include blanks that must not be trimmed, quotes, backslashes, %, ;, brackets, =
    // and #, line breaks, letters beyond ASCII in the current code page, exactly 1024 characters,
    // and 100 KB ending in a marker so a lost tail shows.
    const TextCase cases[] = {
        {"empty", ""},
        {"flag", "01"},
        {"blanks only", "   "},
        {"leading and trailing blanks", "  x  "},
        {"quotes, backslashes and markers", "\"C:\\Program Files\\%1\" %2 ; [Settings] = #"},
        {"line breaks and tab", "one\r\ntwo\nthree\tfour"},
        {"letters beyond ASCII", Ansi(L"Caf\u00e9 \u00fcber \u00c5")},
        {"exactly the volume buffer", std::string(1024, 'v')},
        {"100 KB", std::string(100 * 1024, 'k') + "end"},
    };
    // Every case writes the same value name, so each write replaces the previous case's text,
    // whether that text was longer or shorter.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.write(kApp, "Settings", "Value", c.value));
        EXPECT_EQ(store.read(kApp, "Settings", "Value"), c.value);
        // Stored as a plain string value with its NUL, as other tools expect to find it.
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, scratch + "\\Settings", "Value");
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
        // The stored bytes must be the text plus exactly one NUL: "01" is stored as the three
        // bytes '0', '1', NUL, and the empty text as a single NUL.
        EXPECT_EQ(raw.bytes, c.value + '\0');
    }
}

TEST_F(RegistryStoreTest, ShorterValueReplacesLongerWithoutLeftovers) {
    // A long value followed by a short one: the read must give exactly "35", with none of the
    // earlier sevens after it.
    ASSERT_TRUE(store.write(kApp, "Settings", "Speed", std::string(5000, '7')));
    ASSERT_TRUE(store.write(kApp, "Settings", "Speed", "35"));
    EXPECT_EQ(store.read(kApp, "Settings", "Speed"), "35");
}

TEST_F(RegistryStoreTest, HoldsValuesOnceAnyValueIsStoredEvenAnEmptyOne) {
    EXPECT_FALSE(store.holdsValues(kApp)) << "nothing written yet";
    HKEY key = nullptr;
    // The Settings key is created directly and left without values, so holdsValues is shown to
    // depend on stored values and not on keys existing.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (scratch + "\\Settings").c_str(), &key), 0);
    RegCloseKey(key);
    EXPECT_FALSE(store.holdsValues(kApp)) << "an empty section holds no value";
    // A single empty text in another section is enough to make it true.
    ASSERT_TRUE(store.write(kApp, "HideMenu", "HideHelpMenu", ""));
    EXPECT_TRUE(store.holdsValues(kApp));
}

// A missing entry reads as an engaged optional holding "", not as std::nullopt. Comparing against
// std::optional<std::string>("") keeps those two apart.
TEST_F(RegistryStoreTest, MissingReadsEmptyNotFailed) {
    // Before anything is written not even the application's key exists.
    EXPECT_EQ(store.read(kApp, "Settings", "OpenExplore"), std::optional<std::string>(""));
    // This write creates the application key and its Settings section, so the cases below test a
    // missing value and a missing section separately.
    ASSERT_TRUE(store.write(kApp, "Settings", "Present", "x"));
    const struct {
        const char* name;
        const char* section;
        const char* key;
    } cases[] = {
        {"section exists, value does not", "Settings", "Missing"},
        {"other section never written", "HideMenu", "HideHelpMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.read(kApp, c.section, c.key), std::optional<std::string>(""));
    }
    // Reading created nothing.
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, scratch + "\\HideMenu", "HideHelpMenu").status,
              ERROR_FILE_NOT_FOUND);
}

// The same value name is used in two sections with different texts, and each read must return its
// own section's text.
TEST_F(RegistryStoreTest, SectionsAreSeparate) {
    ASSERT_TRUE(store.write(kApp, "Settings", "Same", "01"));
    ASSERT_TRUE(store.write(kApp, "HideMenu", "Same", "1"));
    EXPECT_EQ(store.read(kApp, "Settings", "Same"), "01");
    EXPECT_EQ(store.read(kApp, "HideMenu", "Same"), "1");
}

// Each value is put straight into the registry with a type and bytes the store did not write.
// REG_SZ without its NUL and REG_EXPAND_SZ with one read as their text. REG_DWORD and REG_BINARY
// read as empty.
TEST_F(RegistryStoreTest, ForeignValuesReadSafelyAndAreReplacedByText) {
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"string without its NUL", REG_SZ, "01", "01"},
        {"expandable string", REG_EXPAND_SZ, std::string("75\0", 3), "75"},
        {"a number is no setting of ours", REG_DWORD, std::string("\x01\0\0\0", 4), ""},
        {"binary data", REG_BINARY, "\xff\xfe", ""},
        {"empty binary", REG_BINARY, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(HKEY_CURRENT_USER, scratch + "\\Settings", "Foreign", c.type, c.bytes);
        EXPECT_EQ(store.read(kApp, "Settings", "Foreign"), c.expected);
        // Writing "00" must replace the foreign value. The next case's raw write then replaces
        // this "00" under the same name "Foreign".
        ASSERT_TRUE(store.write(kApp, "Settings", "Foreign", "00"));
        EXPECT_EQ(store.read(kApp, "Settings", "Foreign"), "00");
    }
}

}  // namespace
}  // namespace orv::w32::test
