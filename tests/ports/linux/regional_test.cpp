// The number format from the user's locale, read without touching the program's own
// locale. The test compiles the locales it needs into a scratch folder (LOCPATH).
#include "ports/linux/settings/regional.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

// The suite compiles de_DE and fr_FR once into a scratch folder and points LOCPATH there, so
// newlocale finds them without a system-wide install.
class RegionalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new test::ScratchFolder;
        for (const char* name : {"de_DE", "fr_FR"}) {
            // The exit status is ignored, since localedef may exit 1 and still write the locale.
            // SetUp checks the result instead.
            const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 '" +
                                        (*folder / name) + ".UTF-8' >/dev/null 2>&1";
            // localedef warns (exit 1) on some sources yet writes the locale.
            std::system(command.c_str());
        }
        ::setenv("LOCPATH", folder->path().c_str(), 1);
    }
    // LOCPATH is unset before the folder is deleted, so it never names a folder that no longer
    // exists.
    static void TearDownTestSuite() {
        ::unsetenv("LOCPATH");
        delete folder;
    }
    void SetUp() override {
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
            // newlocale returns null when a locale cannot be loaded. The test is then skipped, not
            // failed.
            locale_t probe = ::newlocale(LC_NUMERIC_MASK, name, nullptr);
            if (!probe) GTEST_SKIP() << "could not compile the locale " << name;
            ::freelocale(probe);
        }
    }
    static test::ScratchFolder* folder;
};

test::ScratchFolder* RegionalTest::folder = nullptr;

TEST_F(RegionalTest, FormatsInTheNamedLocale) {
    const struct {
        const char* name;
        std::string locale;
        std::string plain;
        int decimals;
        std::string expected;
    } cases[] = {
        {"German: dot groups, comma decimals", "de_DE.UTF-8", "1234567.50", 2, "1.234.567,50"},
        {"German whole KB", "de_DE.UTF-8", "1024", 0, "1.024"},
        {"French: narrow no-break space groups", "fr_FR.UTF-8", "650.00", 2, "650,00"},
        {"French grouping", "fr_FR.UTF-8", "1024", 0,
         "1\xe2\x80\xaf"
         "024"},
        {"C: no grouping", "C", "1024.25", 2, "1024.25"},
        {"unknown locale falls back to C", "xx_NOWHERE.UTF-8", "1024", 0, "1024"},
    };
    // The last row expects C formatting ("1024") for a locale that does not exist.
    for (const auto& c : cases) {
        EXPECT_EQ(LinuxRegional(c.locale).formatNumber(c.plain, c.decimals), c.expected) << c.name;
    }
}

TEST_F(RegionalTest, TheEnvironmentNamesTheUsersLocaleAndTheProgramsStaysAsItWas) {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. LC_ALL is restored before any expectation runs.
    const char* old = std::getenv("LC_ALL");
    const std::string saved = old ? old : "";
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    LinuxRegional regional;
    const std::string text = regional.formatNumber("2048.00", 2);
    if (old) {
        ::setenv("LC_ALL", saved.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
    EXPECT_EQ(text, "2.048,00");
    // The program's own numbers are still written the C way.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1.5");
    // Passing null to setlocale only queries it. The program's numeric locale must still be "C"
    // after LinuxRegional has read de_DE from the environment.
    EXPECT_STREQ(::setlocale(LC_NUMERIC, nullptr), "C");
}

}  // namespace
}  // namespace orv::lnx
