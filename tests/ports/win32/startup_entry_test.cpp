// The Run value under Wine: written as a REG_SZ whose size is the text plus its NUL, the key
// created when missing, and an empty text keeping the value in place.
#include "ports/win32/settings/startup_entry.h"

#include <string>

#include "registry_fixture.h"

namespace orv::w32::test {
namespace {

const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// A value name of the tests' own: the program's "Orvane" value in the prefix stays untouched.
const std::string kValue = "OrvaneEntryTest";

class RunEntryTest : public ScratchKey {
protected:
    RunEntryTest() : ScratchKey("Software\\OrvaneEntryTest") {}
    void TearDown() override {
        HKEY run = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey.c_str(), 0, KEY_SET_VALUE, &run) == 0) {
            RegDeleteValueA(run, kValue.c_str());
            RegCloseKey(run);
        }
        ScratchKey::TearDown();
    }
    RunKeyEntry entry;
};

TEST_F(RunEntryTest, WritesStringWithItsTerminatingNul) {
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"program path", "C:\\Programs\\Orvane\\orvane.exe"},
        {"path with blanks, quoted", "\"C:\\Program Files\\Orvane\\orvane.exe\""},
        {"option cleared: empty data", ""},
        {"path with letters beyond ASCII", Ansi(L"C:\\Programme\\\u00dcber\\orvane.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entry.saveString(kHkeyCurrentUser, kRunKey, kValue, c.data);
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, kRunKey, kValue);
        ASSERT_EQ(raw.status, ERROR_SUCCESS);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(raw.bytes.size(), c.data.size() + 1);
        EXPECT_EQ(raw.bytes, c.data + '\0');
    }
}

TEST_F(RunEntryTest, CreatesMissingKeys) {
    const std::string deep = scratch + "\\Not\\Yet\\There";
    entry.saveString(kHkeyCurrentUser, deep, "Orvane", "C:\\x.exe");
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, deep, "Orvane").bytes, std::string("C:\\x.exe") + '\0');
}

TEST_F(RunEntryTest, ClearingKeepsTheValueAndSettingAgainRestoresIt) {
    entry.saveString(kHkeyCurrentUser, kRunKey, kValue, "C:\\a.exe");
    entry.saveString(kHkeyCurrentUser, kRunKey, kValue, "");
    const RawValue cleared = ReadRaw(HKEY_CURRENT_USER, kRunKey, kValue);
    ASSERT_EQ(cleared.status, ERROR_SUCCESS);
    EXPECT_EQ(cleared.bytes, std::string(1, '\0'));
    entry.saveString(kHkeyCurrentUser, kRunKey, kValue, "C:\\a.exe");
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, kRunKey, kValue).bytes, std::string("C:\\a.exe") + '\0');
}

TEST_F(RunEntryTest, UnusableRootWritesNothingAndSaysWhy) {
    // 0 is no predefined key; the key cannot be created and nothing is written anywhere.
    EXPECT_FALSE(entry.saveString(0, scratch, "Orvane", "C:\\x.exe"));
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, scratch, "Orvane").status, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(entry.lastWriteFailure().where, scratch);
    EXPECT_EQ(entry.lastWriteFailure().reason, SystemMessage(ERROR_INVALID_HANDLE));
    EXPECT_NE(entry.lastWriteFailure().reason.find_first_not_of("0123456789 Error"),
              std::string::npos)
        << "the system's words, not only a number: " << entry.lastWriteFailure().reason;
}

TEST_F(RunEntryTest, ASuccessfulWriteSaysSo) {
    EXPECT_TRUE(entry.saveString(kHkeyCurrentUser, kRunKey, kValue, "C:\\a.exe"));
}

}  // namespace
}  // namespace orv::w32::test
