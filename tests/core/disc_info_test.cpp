// The disc information balloon on the simulated machine: its title, its status line and the
// space figures in MB or KB, in more than one regional number format, as the shell gets them.
#include <gtest/gtest.h>

#include <optional>

#include "core/automation/disc_space.h"
#include "sim/sim_machine.h"

namespace orv {
namespace {

// Fields in order are the decimal separator, group separator, digits per group, and whether a
// fraction below one keeps its leading zero. kPlain, with no separator and group size 0, shows
// 1024 ungrouped.
const NumberFormat kUs{".", ",", 3, true};      // 1,234.50
const NumberFormat kGerman{",", ".", 3, true};  // 1.234,50
const NumberFormat kPlain{".", "", 0, false};   // 1234.50, .50

// The title and text of the last notification the shell received.
struct Balloon {
    std::string title;
    std::string text;
};

// The first look of the disc watch, 7.5 s after the start-up spin (which ends at 2175 ms).
constexpr std::uint64_t kFirstWatchTickMs = 9675;

// A machine with one CD drive E:\ whose disc tests set up, then started as the user starts it.
class DiscInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        sm.store.set("Settings", "OpenExplore", "01");
        sm.drives.add("E:\\");
    }
    void start() { sm.start(); }
    // Started, and the disc watch has looked at the drive once.
    void startAndWatch() {
        sm.start();
        // 9675 ms lets the first watch tick run, so DiscPresent and the label are set before the
        // balloon is asked for.
        sm.loop.advance(kFirstWatchTickMs);
    }

    sim::SimDrives::Drive& disc(std::optional<std::uint64_t> available,
                                std::optional<std::uint64_t> total) {
        auto& d = sm.drives.disc("E:\\", "MOVIES");
        d.available = available;
        d.total = total;
        return d;
    }

    // The balloon of the tray menu's "Disc Info:", as the notification area received it.
    Balloon shownBalloon() {
        sm.choose(MenuItemId::DiscInfo);
        // The menu choice sends the balloon as the last shell call. FieldText reads the record's
        // fixed text fields.
        const auto& record = sm.shell.calls.back().record;
        return {FieldText(record.szInfoTitle), FieldText(record.szInfo)};
    }

    sim::SimMachine sm;
};

struct SpaceCase {
    const char* name;
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> total;
    NumberFormat format;
    const char* space;  // what follows the status line and its two line breaks
};

class DiscInfoSpace : public DiscInfoTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(DiscInfoSpace, FiguresInTheBalloonText) {
    const SpaceCase& c = GetParam();
    disc(c.available, c.total);
    sm.regional.format = c.format;
    startAndWatch();
    // Guards the expected "Disc Ready" status, which needs the watch tick to have found the disc.
    ASSERT_TRUE(sm.state().DiscPresent);
    EXPECT_EQ(shownBalloon().text, std::string("Status: Disc Ready\r\n\r\n") + c.space);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscInfoSpace,
    ::testing::Values(
        SpaceCase{"PressedDiscUs", 0, 681574400, kUs, "Free Space: 0 KB\r\nTotal Size: 650.00 MB"},
        SpaceCase{"PressedDiscGerman", 0, 681574400, kGerman,
                  "Free Space: 0 KB\r\nTotal Size: 650,00 MB"},
        SpaceCase{"LastKbAndFirstMbUs", 1048575, 1048576, kUs,
                  "Free Space: 1,024 KB\r\nTotal Size: 1.00 MB"},
        SpaceCase{"LastKbAndFirstMbGerman", 1048575, 1048576, kGerman,
                  "Free Space: 1.024 KB\r\nTotal Size: 1,00 MB"},
        SpaceCase{"LastKbAndFirstMbUngrouped", 1048575, 1048576, kPlain,
                  "Free Space: 1024 KB\r\nTotal Size: 1.00 MB"},
        SpaceCase{"DvdGroupsThousandsOfMbGerman", 123456789, 4700000000ull, kGerman,
                  "Free Space: 117,74 MB\r\nTotal Size: 4.482,27 MB"},
        SpaceCase{"HalfRoundsAwayFromZero", 512, 1179648, kUs,
                  "Free Space: 1 KB\r\nTotal Size: 1.13 MB"},
        SpaceCase{"FreeSpaceUnreadableIsLeftOut", std::nullopt, 681574400, kUs,
                  "Total Size: 650.00 MB"},
        SpaceCase{"TotalSizeUnreadableIsLeftOut", 2048, std::nullopt, kUs, "Free Space: 2 KB"},
        SpaceCase{"NeitherFigureLeavesTheLineBreaks", std::nullopt, std::nullopt, kUs, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The status line and its two line breaks are always written, even with no figures after them.
TEST_F(DiscInfoTest, NoDiscGivesTheStatusAndTwoLineBreaksOnly) {
    startAndWatch();
    const Balloon b = shownBalloon();
    EXPECT_EQ(b.title, "Disc Info: E:\\ (No Disc)");
    EXPECT_EQ(b.text, "Status: No Primary Disc Found\r\n\r\n");
}

// The label and presence come only from watch ticks, but the space figures are read when the menu
// is chosen. So the balloon shows figures under a "not found" status and an empty label.
TEST_F(DiscInfoTest, BeforeTheFirstWatchTickTheLabelIsEmptyAndTheDiscUnannounced) {
    // The disc is readable, but no watch tick has looked at it yet.
    disc(0, 681574400);
    start();
    const Balloon b = shownBalloon();
    EXPECT_EQ(b.title, "Disc Info: E:\\ ()");
    EXPECT_EQ(b.text,
              "Status: No Primary Disc Found\r\n\r\nFree Space: 0 KB\r\nTotal Size: 650.00 MB");
}

TEST_F(DiscInfoTest, AfterAWatchTickTheTitleCarriesTheCutLabel) {
    // available is left unset, so only the total line appears. The 13-character label is cut to 8
    // in the title.
    sm.drives.disc("E:\\", "HOLIDAYPHOTOS").total = 1048576;
    startAndWatch();
    const Balloon b = shownBalloon();
    EXPECT_EQ(b.title, "Disc Info: E:\\ (HOLIDAYP)");
    EXPECT_EQ(b.text, "Status: Disc Ready\r\n\r\nTotal Size: 1.00 MB");
}

TEST_F(DiscInfoTest, StartsASpinRunAndAsksForTheDriveByItsName) {
    disc(0, 681574400);
    startAndWatch();
    // Cleared so that only the query made by the menu choice is seen.
    sm.drives.spaceQueries.clear();
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer4));
    sm.choose(MenuItemId::DiscInfo);
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4));
    // Letter drives are queried without the trailing backslash.
    EXPECT_EQ(sm.drives.spaceQueries, std::vector<std::string>{"E:"});
}

TEST(DiscInfo, WithoutAnyDriveTheTitleHasEmptyDriveAndLabel) {
    sim::SimMachine sm;
    sm.start();
    // With no drive at all, the drive name is empty, giving two blanks before "()" in the title.
    ASSERT_EQ(sm.state().PRIM_DRIVE, "");
    sm.drives.spaceQueries.clear();
    sm.choose(MenuItemId::DiscInfo);
    const auto& record = sm.shell.calls.back().record;
    EXPECT_EQ(FieldText(record.szInfoTitle), "Disc Info:  ()");
    EXPECT_EQ(FieldText(record.szInfo), "Status: No Primary Disc Found\r\n\r\n");
    EXPECT_TRUE(sm.drives.spaceQueries.empty());  // nothing names a drive to ask about
}

// With device path naming, the space query uses the path unchanged. 4096 bytes shows as 4 KB and
// 2097152 bytes as 2.00 MB.
TEST(DiscInfo, DevicePathDrivesAreAskedByTheirPath) {
    sim::SimMachine sm;
    sm.drives.setNaming(DriveNaming::DevicePaths);
    sm.store.set("Settings", "OpenExplore", "01");
    auto& d = sm.drives.disc("/dev/sr0", "DATA");
    d.available = 4096;
    d.total = 2097152;
    sm.start();
    sm.loop.advance(kFirstWatchTickMs);
    ASSERT_TRUE(sm.state().DiscPresent);
    sm.choose(MenuItemId::DiscInfo);
    EXPECT_EQ(sm.drives.spaceQueries.back(), "/dev/sr0");
    EXPECT_EQ(FieldText(sm.shell.calls.back().record.szInfo),
              "Status: Disc Ready\r\n\r\nFree Space: 4 KB\r\nTotal Size: 2.00 MB");
}

struct FormatCase {
    const char* name;
    const char* plain;
    NumberFormat format;
    const char* shown;
};

class NumberFormatting : public ::testing::TestWithParam<FormatCase> {};

// Input is plain digits with '.' as the decimal point and no grouping. ApplyNumberFormat rewrites
// it with the format's separators.
TEST_P(NumberFormatting, AppliesGroupingSeparatorAndLeadingZero) {
    EXPECT_EQ(ApplyNumberFormat(GetParam().plain, GetParam().format), GetParam().shown);
}

// Text that is not a number comes back untouched. A bare "0" stays "0" even when leading zeros are
// off.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberFormatting,
    ::testing::Values(FormatCase{"GroupsEveryThreeDigits", "1234567.50", kUs, "1,234,567.50"},
                      FormatCase{"GermanSeparators", "1234.50", kGerman, "1.234,50"},
                      FormatCase{"ShortWholeIsNotGrouped", "650.00", kUs, "650.00"},
                      FormatCase{"FractionKeepsLeadingZero", "0.50", kUs, "0.50"},
                      FormatCase{"FractionWithoutLeadingZero", "0.50", kPlain, ".50"},
                      FormatCase{"ZeroWithoutDecimalsStaysZero", "0", kPlain, "0"},
                      FormatCase{"TwoDigitGroups", "1234567", {".", ",", 2, true}, "1,23,45,67"},
                      FormatCase{"TextThatIsNoNumberIsKept", "12a.5", kUs, "12a.5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlainCase {
    const char* name;
    std::uint64_t numerator;
    std::uint64_t denominator;
    int decimals;
    const char* plain;
};

class PlainNumbers : public ::testing::TestWithParam<PlainCase> {};

// PlainNumber divides and rounds to the given number of decimals, padding with zeros.
// 1058013/1048576 is 1.00899…, which gives "1.01".
TEST_P(PlainNumbers, DividesExactlyAndRounds) {
    const PlainCase& c = GetParam();
    EXPECT_EQ(PlainNumber(c.numerator, c.denominator, c.decimals), c.plain);
}

// The last case shows the division stays exact at full 64-bit size. UINT64_MAX/1048576 lies just
// below 2^44 = 17592186044416 and rounds up to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainNumbers,
    ::testing::Values(PlainCase{"RoundsUpIntoTheNextWhole", 1048575, 1024, 0, "1024"},
                      PlainCase{"KeepsTrailingZeros", 681574400, 1048576, 2, "650.00"},
                      PlainCase{"CarryFromTheDecimals", 1048575, 1048576, 2, "1.00"},
                      PlainCase{"SmallFractionPadded", 1058013, 1048576, 2, "1.01"},
                      PlainCase{"LargestByteCount", UINT64_MAX, 1048576, 2, "17592186044416.00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
