// The regional number format under Wine: the user's separators, grouping and leading zero
// are followed, the number of decimals is the caller's, and bad input comes back unchanged.
#include "ports/win32/settings/regional.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace orv::w32::test {
namespace {

// The buffer starts zeroed, so a failed call gives an empty string.
std::string UserLocale(LCTYPE what) {
    char buffer[64] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer, sizeof(buffer));
    return buffer;
}

// Changes the user's number settings for one test and puts the previous ones back.
class UserNumberSettings : public ::testing::Test {
protected:
    // The four settings the tests change; `saved` holds one value for each, in the same order.
    static constexpr LCTYPE kTypes[] = {LOCALE_SDECIMAL, LOCALE_STHOUSAND, LOCALE_SGROUPING,
                                        LOCALE_ILZERO};
    void SetUp() override {
        for (std::size_t k = 0; k < std::size(kTypes); ++k) saved[k] = UserLocale(kTypes[k]);
    }
    // TearDown runs even after a failed assertion, so the user's settings are always put back.
    void TearDown() override {
        for (std::size_t k = 0; k < std::size(kTypes); ++k) Set(kTypes[k], saved[k]);
    }
    static void Set(LCTYPE what, const std::string& value) {
        ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, what, value.c_str())) << value;
        // Read back so a setting the system did not take fails at once instead of changing the
        // expected output.
        ASSERT_EQ(UserLocale(what), value);
    }
    std::string saved[std::size(kTypes)];
    Win32Regional regional;
};

TEST_F(UserNumberSettings, PrefixLocaleGroupsThousandsAndKeepsDecimals) {
    // The separators stay the user's own; only the grouping must be "3;0", one group of three
    // repeated, for the expected strings built from them to hold.
    const std::string dec = UserLocale(LOCALE_SDECIMAL);
    const std::string th = UserLocale(LOCALE_STHOUSAND);
    ASSERT_EQ(UserLocale(LOCALE_SGROUPING), "3;0") << "the prefix's locale groups otherwise";
    EXPECT_EQ(regional.formatNumber("1024", 0), "1" + th + "024");
    EXPECT_EQ(regional.formatNumber("650.00", 2), "650" + dec + "00");
    EXPECT_EQ(regional.formatNumber("1234567.89", 2), "1" + th + "234" + th + "567" + dec + "89");
}

TEST_F(UserNumberSettings, FollowsTheUsersSettings) {
    const struct {
        const char* name;
        const char* decimal;
        const char* thousand;
        const char* grouping;
        const char* leadingZero;
        const char* plain;
        int decimals;
        const char* expected;
    } cases[] = {
        {"comma decimal, dot grouping", ",", ".", "3;0", "1", "1234567.89", 2, "1.234.567,89"},
        {"blank grouping", ".", " ", "3;0", "1", "681574400", 0, "681 574 400"},
        {"three then twos", ".", ",", "3;2;0", "1", "12345678.00", 2, "1,23,45,678.00"},
        {"one group of three only", ".", ",", "3", "1", "12345678", 0, "12345,678"},
        {"no grouping", ".", ",", "0;0", "1", "1048575", 0, "1048575"},
        {"no leading zero", ".", ",", "3;0", "0", "0.50", 2, ".50"},
        {"leading zero", ".", ",", "3;0", "1", "0.50", 2, "0.50"},
        {"below a thousand", ",", ".", "3;0", "1", "650.00", 2, "650,00"},
        {"zero kilobytes", ".", ",", "3;0", "1", "0", 0, "0"},
    };
    // Every case sets all four values, so nothing carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Set(LOCALE_SDECIMAL, c.decimal);
        Set(LOCALE_STHOUSAND, c.thousand);
        Set(LOCALE_SGROUPING, c.grouping);
        Set(LOCALE_ILZERO, c.leadingZero);
        EXPECT_EQ(regional.formatNumber(c.plain, c.decimals), c.expected);
    }
}

TEST_F(UserNumberSettings, TextThatIsNoNumberComesBackUnchanged) {
    const struct {
        const char* name;
        const char* plain;
    } cases[] = {
        {"letters", "abc"},
        {"empty", ""},
        {"two points", "1.2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two decimals are asked for, yet none is added: "1.2.3" and "abc" are returned as they
        // came in.
        EXPECT_EQ(regional.formatNumber(c.plain, 2), c.plain);
    }
}

}  // namespace
}  // namespace orv::w32::test
