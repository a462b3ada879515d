// The disc watch on the simulated machine: the watch's three states, the start-up request,
// label handling and the announcement of a disc that arrives, seen on the tray menu, the
// balloons and the explorer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/core/watch_fixture.h"

namespace orv::test {
namespace {

// ---- Disc watch ----------------------------------------------------------------------------

// What the watch knew before the tick: nothing yet since the start, a disc it found (label
// "OLD"), or that disc gone. What the tick finds is a disc labelled "NEW", or none.
enum class Before { Fresh, Present, Gone };

// Each row rebuilds the watch's prior state and runs one more tick. A disc found after a tick saw
// it gone is announced with a balloon, and the explorer opens only when AutoExplore is "01". The
// first disc after start is recorded silently. The watch timer stops only when the disc was
// already present at the previous tick.
TEST(DiscWatch, StateTable) {
    struct Row {
        const char* name;
        Before before;
        bool discIn;  // what the tick finds
        const char* autoExplore;
        bool wantPresent;
        int wantBalloons, wantExplorer;
        bool wantWatchOn, wantCaptionUpdate, wantMenuRebuilt;
    };
    const Row rows[] = {
        {"no disc yet, none found", Before::Fresh, false, "01", false, 0, 0, true, true, true},
        {"no disc yet, disc found: recorded only", Before::Fresh, true, "01", true, 0, 0, true,
         true, true},
        {"present, none found: gone", Before::Present, false, "01", false, 0, 0, true, true, true},
        {"present, still there: watch rests", Before::Present, true, "01", true, 0, 0, false, false,
         false},
        {"gone, none found", Before::Gone, false, "01", false, 0, 0, true, true, true},
        {"gone, disc found: balloon and explorer", Before::Gone, true, "01", true, 1, 1, true, true,
         true},
        {"gone, disc found, auto-explore off: balloon only", Before::Gone, true, "00", true, 1, 0,
         true, true, true},
        {"gone, disc found, auto-explore empty: balloon only", Before::Gone, true, "", true, 1, 0,
         true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows other than Fresh start with a disc labelled "OLD" in the drive.
        WatchFixture f(row.before == Before::Fresh ? std::nullopt
                                                   : std::optional<std::string>("OLD"));
        if (row.before != Before::Fresh) f.watchTick();  // found
        if (row.before == Before::Gone) {
            f.takeOut();
            f.watchTick();
        }
        // Captured so that rows where nothing is rebuilt can be compared with the old texts.
        const std::string captionBefore = f.caption();
        const std::string entryBefore = f.ejectEntry();
        f.sm.store.set("Settings", "AutoExplore", row.autoExplore);
        if (row.discIn) {
            // In Present rows the disc is swapped between ticks. The state takes "NEW", but
            // caption and menu keep the old text because the tick sees a disc still there.
            f.insert("NEW");  // for Present: swapped between two ticks
        } else {
            f.takeOut();
        }
        // Counted before the tick, so only balloons from this tick are compared.
        const int balloons = Balloons(f.sm.shell);

        f.watchTick();

        EXPECT_EQ(f.sm.state().DiscPresent, row.wantPresent);
        // DiscSeenOnce turns true at the first tick that finds a disc and stays true after the
        // disc leaves.
        EXPECT_EQ(f.sm.state().DiscSeenOnce, row.before != Before::Fresh || row.discIn);
        EXPECT_EQ(Balloons(f.sm.shell) - balloons, row.wantBalloons);
        EXPECT_EQ(ExplorerStarts(f.sm.launcher), row.wantExplorer);
        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer2), row.wantWatchOn);
        const std::string label = row.discIn ? "NEW" : "No Disc";
        EXPECT_EQ(f.sm.state().DiscLabel, label);
        // The caption has two blanks before the label, and the eject entry puts a blank before its
        // closing bracket.
        EXPECT_EQ(f.caption(), row.wantCaptionUpdate ? "Disc Info: E:\\  " + label : captionBefore);
        EXPECT_EQ(f.ejectEntry(),
                  row.wantMenuRebuilt ? "Eject E:\\ (" + label + " )" : entryBefore);
    }
}

// The idle machine's tick: an empty drive, nothing changes. It asks the drive once and
// hands the tray and the store nothing.
TEST(DiscWatch, ATickThatChangesNothingAsksTheDriveOnceAndSendsNothing) {
    WatchFixture f;
    f.watchTick();
    // Baselines are taken after the first tick, so start-up and first-find effects are excluded.
    const std::size_t trayCalls = f.sm.shell.calls.size();
    const std::size_t queries = f.sm.drives.volumeQueries.size();
    const std::size_t writes = f.sm.store.writes.size();
    // Gathers the caption and the Eject/Open submenu captions to detect any menu rebuild.
    auto entries = [&] {
        std::vector<std::string> captions{f.caption()};
        const auto submenu = sim::FindMenuItem(f.sm.events().ContextMenu(), MenuItemId::EjectOpen);
        for (const MenuItem& item : submenu->children) captions.push_back(item.caption);
        return captions;
    };
    const std::vector<std::string> before = entries();
    f.watchTick();
    EXPECT_EQ(f.sm.shell.calls.size(), trayCalls);
    // Exactly one volume query per tick.
    EXPECT_EQ(f.sm.drives.volumeQueries.size(), queries + 1);
    EXPECT_EQ(f.sm.store.writes.size(), writes);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer2))
        << "the watch goes on while the drive is empty";
}

// A failed read of AutoExplore behaves as if the setting were on, so the explorer opens.
TEST(DiscWatch, UnreadableAutoExploreCountsAsOn) {
    WatchFixture f("DATA");
    // Leaves the watch in its gone state, so the next find counts as an arrival.
    f.seenAndGone();
    f.sm.store.failingReads.insert("AutoExplore");
    f.insert("DATA");
    f.watchTick();
    EXPECT_TRUE(f.sm.state().DiscPresent);
    EXPECT_EQ(ExplorerStarts(f.sm.launcher), 1);
}

TEST(DiscWatch, AnArrivingDiscIsAnnouncedBeforeTheExplorerOpens) {
    WatchFixture f("DATA", {{"AutoExplore", "01"}});
    std::vector<int> balloonsAtExplorer;
    // Records how many balloons exist at the moment of launch. One more than before the tick means
    // the balloon was sent first.
    f.sm.launcher.onLaunch = [&] { balloonsAtExplorer.push_back(Balloons(f.sm.shell)); };
    f.seenAndGone();
    f.insert("DATA");
    const int balloons = Balloons(f.sm.shell);
    f.watchTick();
    EXPECT_EQ(balloonsAtExplorer, std::vector<int>{balloons + 1});
}

// Labels are cut to 8 characters, and an empty label still means a disc. Only the exact text "No
// Disc" counts as no disc, the same text CleanVolumeLabel gives for an untouched buffer, while "No
// Discs" is a disc.
TEST(DiscWatch, LabelDecidesPresenceAndCaption) {
    struct Row {
        const char* name;
        std::optional<std::string> label;  // nullopt: no disc in the drive
        bool wantPresent;
        std::string wantLabel;
    };
    const Row rows[] = {
        {"short label", "DATA", true, "DATA"},
        {"label of 8", "ABCDEFGH", true, "ABCDEFGH"},
        {"long label cut to 8", "SUMMER_HOLIDAY_2004", true, "SUMMER_H"},
        {"empty label is a disc", "", true, ""},
        {"a disc labelled No Disc counts as none", "No Disc", false, "No Disc"},
        {"longer label starting with No Disc is a disc", "No Discs", true, "No Discs"},
        {"no disc", std::nullopt, false, "No Disc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.label);
        f.watchTick();
        EXPECT_EQ(f.sm.state().DiscPresent, row.wantPresent);
        EXPECT_EQ(f.sm.state().DiscLabel, row.wantLabel);
        EXPECT_EQ(f.caption(), "Disc Info: E:\\  " + row.wantLabel);
    }
}

// The cut counts characters as the drive system's encoding divides them, so it never ends
// inside a character: the caption would show a broken sign.
TEST(DiscWatch, LabelIsCutByCharactersNotBytes) {
    struct Row {
        const char* name;
        bool doubleByteText;
        std::string label;
        std::string wantLabel;
    };
    // Every row keeps eight characters whatever their byte length. A byte that starts no valid
    // sequence counts as one character, and a sequence cut short by the label's end is kept whole
    // as the last one.
    const Row rows[] = {
        {"UTF-8 letters of two bytes", false, "Caf\xC3\xA9 M\xC3\xBCller",
         "Caf\xC3\xA9 M\xC3\xBCl"},
        {"UTF-8 signs of three bytes", false,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x87"
         "\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF\xE5\x90\x8D",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x87"
         "\xE3\x82\xA3\xE3\x82\xB9\xE3\x82\xAF"},
        {"UTF-8 sign of four bytes at the cut", false, "ABCDEFG\xF0\x9F\x92\xBFXYZ",
         "ABCDEFG\xF0\x9F\x92\xBF"},
        {"a stray byte counts as one character", false,
         "AB\xFF"
         "CDEFGHIJ",
         "AB\xFF"
         "CDEFG"},
        {"a sequence cut short by the label's end", false, "ABCDEFG\xC3", "ABCDEFG\xC3"},
        {"double-byte characters of the ANSI code page", true, "ABCDEF\x93\xFA\x96\x7BXY",
         "ABCDEF\x93\xFA\x96\x7B"},
        {"a lead byte without its second byte", true, "ABCDEFG\x93", "ABCDEFG\x93"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.label);
        // Set before the tick, because the label is cut when the tick reads it.
        f.sm.drives.doubleByteText = row.doubleByteText;
        f.watchTick();
        EXPECT_EQ(f.sm.state().DiscLabel, row.wantLabel);
        EXPECT_EQ(f.caption(), "Disc Info: E:\\  " + row.wantLabel);
    }
}

// The balloon needs a disc found, gone, then found again, since the first find after start is
// silent.
TEST(DiscWatch, CutLabelAlsoTitlesTheBalloon) {
    WatchFixture f;
    f.watchTick();  // nothing yet
    f.insert("SUMMER_HOLIDAY_2004");
    f.watchTick();  // first disc: recorded only
    f.takeOut();
    f.watchTick();
    f.insert("SUMMER_HOLIDAY_2004");
    f.watchTick();  // arrives again: announced
    EXPECT_EQ(LastBalloonTitle(f.sm.shell), "Disc Info: E:\\ (SUMMER_H)");
}

// With CheckCDonStartup on, POPStartup is set at start. It is served at the tick after the disc is
// found, with one balloon, the watch stopped and no explorer even with AutoExplore on.
TEST(DiscWatch, StartupRequestIsServedOneTickAfterTheDiscIsFound) {
    struct Row {
        const char* name;
        bool discAtStart;
        int emptyTicksFirst;
    };
    const Row rows[] = {
        {"disc in at start", true, 0},
        {"disc inserted later", false, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.discAtStart ? std::optional<std::string>("DATA") : std::nullopt,
                       {{"CheckCDonStartup", "01"}, {"AutoExplore", "01"}});
        ASSERT_TRUE(f.sm.state().POPStartup);
        // The empty ticks show the request waits for a disc, not merely for the first tick.
        for (int k = 0; k < row.emptyTicksFirst; ++k) f.watchTick();
        f.insert("DATA");
        const int balloons = Balloons(f.sm.shell);

        f.watchTick();  // finds the disc: only recorded
        EXPECT_TRUE(f.sm.state().DiscPresent);
        EXPECT_EQ(Balloons(f.sm.shell), balloons);
        EXPECT_TRUE(f.sm.state().POPStartup);

        f.watchTick();  // still there: the request is served and the watch rests
        EXPECT_EQ(Balloons(f.sm.shell), balloons + 1);
        EXPECT_FALSE(f.sm.state().POPStartup);
        EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer2));
        EXPECT_EQ(ExplorerStarts(f.sm.launcher), 0) << "a served request does not explore";

        // Ten watch periods with the timer off bring no further balloon.
        f.sm.loop.advance(10 * kWatchMs);
        EXPECT_EQ(Balloons(f.sm.shell), balloons + 1) << "served once";
    }
}

TEST(DiscWatch, ADiscInAtStartIsRecordedAtTheFirstTickWithoutABalloon) {
    sim::SimMachine sm;
    sm.drives.disc(kDrive, "DATA");
    sm.store.set("Settings", "PrimaryCD", kDrive);
    sm.start();
    // The first watch tick falls 7500 ms after the start-up spin ends at 2175 ms, so one
    // millisecond earlier nothing is known yet.
    sm.loop.advance(2175 + 7500 - 1);
    EXPECT_FALSE(sm.state().DiscPresent) << "nothing is known before the first watch tick";
    sm.loop.advance(1);
    EXPECT_TRUE(sm.state().DiscPresent);
    EXPECT_EQ(sm.state().DiscLabel, "DATA");
    EXPECT_EQ(Balloons(sm.shell), 0);
}

}  // namespace
}  // namespace orv::test
