// The disc watch and the auto-close countdown on the simulated machine: the watch's three
// states, the start-up request, label handling, and the countdown's rules for 0, negative
// and N seconds, a disc found meanwhile, and the option's stored forms.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

constexpr std::uint64_t kStartupSpinEndMs = 2175;  // Timer2 switched on
constexpr std::uint64_t kWatchMs = 7500;
const std::string kDrive = "E:\\";

// A balloon shown, as opposed to a later icon update that carries its fields along.
bool IsBalloon(const sim::SimShell::Call& c) {
    return c.message == TrayMessage::Modify && c.record.uFlags == kBalloonFlags &&
           c.record.dwInfoFlags == kNiifInfo;
}

int Balloons(const sim::SimShell& shell) {
    int n = 0;
    for (const auto& c : shell.calls) n += IsBalloon(c) ? 1 : 0;
    return n;
}

std::string LastBalloonTitle(const sim::SimShell& shell) {
    for (auto it = shell.calls.rbegin(); it != shell.calls.rend(); ++it) {
        if (IsBalloon(*it)) return FieldText(it->record.szInfoTitle);
    }
    return {};
}

int ExplorerStarts(const sim::SimLauncher& launcher) {
    return static_cast<int>(launcher.started.size() + launcher.openedFolders.size());
}

int TrayCloses(const sim::SimDrives& drives) {
    int n = 0;
    for (const auto& c : drives.doorCommands) {
        if (!c.open) ++n;
    }
    return n;
}

// A machine with one CD drive E:, which is the primary drive, started and past its start-up
// spin: the disc watch is on and its first tick is one interval away.
struct WatchFixture {
    sim::SimMachine sm;
    App* app = nullptr;

    explicit WatchFixture(const std::optional<std::string>& label = std::nullopt) {
        sm.drives.add(kDrive);
        if (label) sm.drives.disc(kDrive, *label);
        sm.store.set("Settings", "PrimaryCD", kDrive);
        sm.store.set("Settings", "AutoExplore", "00");
        sm.store.set("Settings", "CheckCDonStartup", "00");
        app = &sm.startApp();
        sm.loop.advance(kStartupSpinEndMs);
    }
    void insert(const std::string& label) { sm.drives.disc(kDrive, label); }
    void takeOut() { sm.drives.find(kDrive)->hasDisc = false; }
    void watchTick() { sm.loop.advance(kWatchMs); }
    std::string caption() const { return app->menus.Caption(MenuItemId::DiscInfo); }
};

// ---- Disc watch ----------------------------------------------------------------------------

TEST(DiscWatch, StateTable) {
    struct Row {
        const char* name;
        bool present, seenOnce;  // state before the tick
        bool discIn;             // what the tick finds
        const char* autoExplore;
        bool wantPresent, wantSeenOnce;
        int wantBalloons, wantExplorer;
        bool wantWatchOn, wantCaptionUpdate, wantMenuRebuilt;
    };
    const Row rows[] = {
        {"no disc yet, none found", false, false, false, "01", false, false, 0, 0, true, true,
         true},
        {"no disc yet, disc found: recorded only", false, false, true, "01", true, true, 0, 0, true,
         true, true},
        {"present, none found: gone", true, true, false, "01", false, true, 0, 0, true, true, true},
        {"present, still there: watch rests", true, true, true, "01", true, true, 0, 0, false,
         false, false},
        {"gone, none found", false, true, false, "01", false, true, 0, 0, true, true, true},
        {"gone, disc found: balloon and explorer", false, true, true, "01", true, true, 1, 1, true,
         true, true},
        {"gone, disc found, auto-explore off: balloon only", false, true, true, "00", true, true, 1,
         0, true, true, true},
        {"gone, disc found, auto-explore empty: balloon only", false, true, true, "", true, true, 1,
         0, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.discIn ? std::optional<std::string>("DATA") : std::nullopt);
        f.sm.store.set("Settings", "AutoExplore", row.autoExplore);
        f.app->state.DiscPresent = row.present;
        f.app->state.DiscSeenOnce = row.seenOnce;
        f.app->menus.SetCaption(MenuItemId::DiscInfo, "untouched");
        f.app->menus.UnloadDriveEntries();
        const int balloons = Balloons(f.sm.shell);

        f.watchTick();

        EXPECT_EQ(f.app->state.DiscPresent, row.wantPresent);
        EXPECT_EQ(f.app->state.DiscSeenOnce, row.wantSeenOnce);
        EXPECT_EQ(Balloons(f.sm.shell) - balloons, row.wantBalloons);
        EXPECT_EQ(ExplorerStarts(f.sm.launcher), row.wantExplorer);
        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer2), row.wantWatchOn);
        const std::string label = row.discIn ? "DATA" : "No Disc";
        EXPECT_EQ(f.app->state.DiscLabel, label);
        EXPECT_EQ(f.caption(), row.wantCaptionUpdate ? "Disc Info: E:\\  " + label : "untouched");
        EXPECT_EQ(f.app->menus.DriveEntries().size() > 1, row.wantMenuRebuilt);
    }
}

// The idle machine's tick: an empty drive, nothing changes. It asks the drive once and
// hands the tray and the store nothing.
TEST(DiscWatch, ATickThatChangesNothingAsksTheDriveOnceAndSendsNothing) {
    WatchFixture f;
    f.watchTick();
    const std::size_t trayCalls = f.sm.shell.calls.size();
    const std::size_t queries = f.sm.drives.volumeQueries.size();
    const std::size_t writes = f.sm.store.writes.size();
    auto entries = [&] {
        std::vector<std::string> captions{f.caption()};
        for (const MenuItem& item : f.app->menus.DriveEntries()) captions.push_back(item.caption);
        return captions;
    };
    const std::vector<std::string> before = entries();
    f.watchTick();
    EXPECT_EQ(f.sm.shell.calls.size(), trayCalls);
    EXPECT_EQ(f.sm.drives.volumeQueries.size(), queries + 1);
    EXPECT_EQ(f.sm.store.writes.size(), writes);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(f.app->Timer2.Enabled()) << "the watch goes on while the drive is empty";
}

TEST(DiscWatch, UnreadableAutoExploreCountsAsOn) {
    WatchFixture f;
    f.app->state.DiscSeenOnce = true;
    f.sm.store.failingReads.insert("AutoExplore");
    f.insert("DATA");
    f.watchTick();
    EXPECT_TRUE(f.app->state.DiscPresent);
    EXPECT_EQ(ExplorerStarts(f.sm.launcher), 1);
}

// A launcher that notes how many balloons the shell had shown when the explorer started.
class BalloonCountingLauncher : public sim::SimLauncher {
public:
    explicit BalloonCountingLauncher(const sim::SimShell& shell) : shell_(shell) {}
    bool startProcess(const std::string& commandLine, WindowState state) override {
        balloonsAtExplorer.push_back(Balloons(shell_));
        return SimLauncher::startProcess(commandLine, state);
    }
    bool openDriveFolder(const std::string& drive) override {
        balloonsAtExplorer.push_back(Balloons(shell_));
        return SimLauncher::openDriveFolder(drive);
    }
    std::vector<int> balloonsAtExplorer;

private:
    const sim::SimShell& shell_;
};

TEST(DiscWatch, AnArrivingDiscIsAnnouncedBeforeTheExplorerOpens) {
    sim::SimMachine sm;
    BalloonCountingLauncher launcher(sm.shell);
    Machine machine{sm.shell,   sm.loop,  sm.drives,   sm.store,
                    sm.startup, launcher, sm.regional, sm.dialogs};
    sm.drives.add(kDrive);
    sm.store.set("Settings", "PrimaryCD", kDrive);
    sm.store.set("Settings", "AutoExplore", "01");
    sm.store.set("Settings", "CheckCDonStartup", "00");
    App app(machine);
    sm.loop.setEvents(&app);
    app.start();
    sm.loop.advance(kStartupSpinEndMs);
    app.state.DiscSeenOnce = true;
    sm.drives.disc(kDrive, "DATA");
    const int balloons = Balloons(sm.shell);
    sm.loop.advance(kWatchMs);
    EXPECT_EQ(launcher.balloonsAtExplorer, std::vector<int>{balloons + 1});
    sm.loop.setEvents(nullptr);
}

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
        EXPECT_EQ(f.app->state.DiscPresent, row.wantPresent);
        EXPECT_EQ(f.app->state.DiscLabel, row.wantLabel);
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
        f.sm.drives.doubleByteText = row.doubleByteText;
        f.watchTick();
        EXPECT_EQ(f.app->state.DiscLabel, row.wantLabel);
        EXPECT_EQ(f.caption(), "Disc Info: E:\\  " + row.wantLabel);
    }
}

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
        WatchFixture f(row.discAtStart ? std::optional<std::string>("DATA") : std::nullopt);
        f.app->state.POPStartup = true;
        f.sm.store.set("Settings", "AutoExplore", "01");
        for (int k = 0; k < row.emptyTicksFirst; ++k) f.watchTick();
        f.insert("DATA");
        const int balloons = Balloons(f.sm.shell);

        f.watchTick();  // finds the disc: only recorded
        EXPECT_TRUE(f.app->state.DiscPresent);
        EXPECT_EQ(Balloons(f.sm.shell), balloons);
        EXPECT_TRUE(f.app->state.POPStartup);

        f.watchTick();  // still there: the request is served and the watch rests
        EXPECT_EQ(Balloons(f.sm.shell), balloons + 1);
        EXPECT_FALSE(f.app->state.POPStartup);
        EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer2));
        EXPECT_EQ(ExplorerStarts(f.sm.launcher), 0) << "a served request does not explore";

        f.sm.loop.advance(10 * kWatchMs);
        EXPECT_EQ(Balloons(f.sm.shell), balloons + 1) << "served once";
    }
}

TEST(DiscWatch, ADiscInAtStartIsRecordedAtTheFirstTickWithoutABalloon) {
    sim::SimMachine sm;
    sm.drives.disc(kDrive, "DATA");
    sm.store.set("Settings", "PrimaryCD", kDrive);
    App& app = sm.startApp();
    sm.loop.advance(2175 + 7500 - 1);
    EXPECT_FALSE(app.state.DiscPresent) << "nothing is known before the first watch tick";
    sm.loop.advance(1);
    EXPECT_TRUE(app.state.DiscPresent);
    EXPECT_EQ(app.state.DiscLabel, "DATA");
    EXPECT_EQ(Balloons(sm.shell), 0);
}

// ---- Arming and the countdown --------------------------------------------------------------

TEST(AutoClose, Countdown) {
    struct Row {
        const char* name;
        std::string autoDelay;
        std::int32_t before;                               // Sec2CloseTray before arming
        bool disc;                                         // DiscPresent and a disc in the drive
        std::optional<std::string> timerCheckAfterArming;  // nullopt: left at "01"
        int closesAtTick;                                  // 0: not within 10 ticks
        bool countdownOnAfter;
        std::int32_t wantSec2CloseTray;
    };
    const Row rows[] = {
        {"0 never closes and goes on counting", "0", 0, false, std::nullopt, 0, true, 0},
        {"N without a disc closes at tick N", "3", 0, false, std::nullopt, 3, false, 3},
        {"N with a disc stops at once without closing", "3", 0, true, std::nullopt, 0, false, 3},
        {"1 s with a disc stops without closing", "1", 0, true, std::nullopt, 0, false, 1},
        {"negative closes at the first tick", "-1", 0, false, std::nullopt, 1, false, -1},
        {"negative closes at the first tick even with a disc", "-5", 0, true, std::nullopt, 1,
         false, -5},
        {"not a number keeps the previous seconds", "abc", 2, false, std::nullopt, 2, false, 2},
        {"empty keeps the previous seconds", "", 4, false, std::nullopt, 4, false, 4},
        {"not a number with nothing set before never closes", "5s", 0, false, std::nullopt, 0, true,
         0},
        {"option emptied after arming: counts on", "3", 0, false, "", 3, false, 3},
        {"option off after arming: stops after one tick", "3", 0, false, "00", 0, false, 3},
        {"option off after arming, 1 s: that tick still closes", "1", 0, false, "00", 1, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f(row.disc ? std::optional<std::string>("DATA") : std::nullopt);
        f.sm.store.set("Settings", "TimerCheck", "01");
        f.sm.store.set("Settings", "AutoDelay", row.autoDelay);
        f.app->state.Sec2CloseTray = row.before;
        f.app->state.DiscPresent = row.disc;
        f.app->state.DiscSeenOnce = row.disc;

        f.app->GetDriveInformation();
        EXPECT_EQ(f.app->state.Sec2CloseTray, row.wantSec2CloseTray);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer3));
        if (row.timerCheckAfterArming) {
            f.sm.store.set("Settings", "TimerCheck", *row.timerCheckAfterArming);
        }

        int closedAt = 0;
        for (int tick = 1; tick <= 10 && closedAt == 0; ++tick) {
            f.sm.loop.advance(1000);
            if (TrayCloses(f.sm.drives) > 0) closedAt = tick;
        }
        EXPECT_EQ(closedAt, row.closesAtTick);
        if (closedAt != 0) {
            EXPECT_EQ(f.sm.drives.doorCommands.back().drive, kDrive);
            EXPECT_EQ(f.app->state.iCountSecs, 0);
        }
        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer3), row.countdownOnAfter);
        EXPECT_LE(TrayCloses(f.sm.drives), 1) << "closed once at most";
    }
}

TEST(AutoClose, ZeroKeepsCountingUntilArmedAgain) {
    WatchFixture f;
    f.sm.store.set("Settings", "TimerCheck", "01");
    f.sm.store.set("Settings", "AutoDelay", "0");
    f.app->GetDriveInformation();
    f.sm.loop.advance(12000);
    EXPECT_EQ(f.app->state.iCountSecs, 12);
    f.app->GetDriveInformation();
    EXPECT_EQ(f.app->state.iCountSecs, 0);
    EXPECT_EQ(TrayCloses(f.sm.drives), 0);
}

TEST(AutoClose, ArmingDependsOnTheStoredOption) {
    struct Row {
        const char* name;
        std::optional<std::string> timerCheck;  // nullopt: the read fails
        bool wantArmed;
    };
    const Row rows[] = {
        {"01 arms", "01", true},
        {"00 does not arm", "00", false},
        {"empty does not arm", "", false},
        {"unreadable arms", std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WatchFixture f;
        f.app->Timer2.SetEnabled(false);
        f.sm.store.set("Settings", "AutoDelay", "7");
        if (row.timerCheck) {
            f.sm.store.set("Settings", "TimerCheck", *row.timerCheck);
        } else {
            f.sm.store.failingReads.insert("TimerCheck");
        }
        f.app->state.iCountSecs = 9;

        f.app->GetDriveInformation();

        EXPECT_EQ(f.sm.loop.timerEnabled(TimerId::Timer3), row.wantArmed);
        EXPECT_EQ(f.app->state.Sec2CloseTray, row.wantArmed ? 7 : 0);
        EXPECT_EQ(f.app->state.iCountSecs, 0);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer2)) << "the watch is always switched on";
    }
}

TEST(AutoClose, ADiscFoundByTheWatchStopsTheCountdown) {
    WatchFixture f;
    f.sm.store.set("Settings", "TimerCheck", "01");
    f.sm.store.set("Settings", "AutoDelay", "10");
    f.app->GetDriveInformation();  // Timer2 is already on: its tick is 7.5 s after the spin
    f.insert("DATA");
    f.sm.loop.advance(15000);
    EXPECT_TRUE(f.app->state.DiscPresent);
    EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
    EXPECT_EQ(TrayCloses(f.sm.drives), 0);
}

// A mounted disc is unmounted before its tray opens, perhaps behind a password prompt that
// takes longer than the countdown. The countdown and the watch start when the tray has
// opened, so the close always comes after the open; a tray that never opened starts
// nothing. The eject comes before the watch's first look, so the countdown is not stopped
// by a disc it saw.
TEST(AutoClose, AnEjectThatWaitsForItsUnmountStartsTheCountdownWhenTheTrayOpens) {
    struct Row {
        const char* name;
        bool unmounted;  // false: the unmount is refused, and the tray stays shut
    };
    for (const Row& row : {Row{"unmounted, the tray opens", true}, Row{"unmount refused", false}}) {
        SCOPED_TRACE(row.name);
        WatchFixture f("DATA");
        f.sm.drives.setNaming(DriveNaming::DevicePaths);
        f.sm.store.set("Settings", "TimerCheck", "01");
        f.sm.store.set("Settings", "AutoDelay", "3");
        f.sm.drives.find(kDrive)->mounted = true;

        f.app->onMenuCommand(MenuItemId::EjectPrim, 0);
        ASSERT_EQ(f.sm.drives.pendingOpens, std::vector<std::string>{kDrive});
        f.sm.loop.advance(5 * 1000);  // the password prompt
        EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
        EXPECT_EQ(TrayCloses(f.sm.drives), 0) << "a close came before the tray opened";

        if (!row.unmounted) {
            f.app->onDriveWorkFailed(DriveWork::OpenTray, kDrive, "Not authorized");
            f.sm.loop.advance(10 * 1000);
            EXPECT_FALSE(f.sm.loop.timerEnabled(TimerId::Timer3));
            EXPECT_EQ(TrayCloses(f.sm.drives), 0);
            continue;
        }
        ASSERT_TRUE(f.sm.drives.finishUnmount(kDrive));
        f.app->onTrayOpened(kDrive);
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer3));
        EXPECT_TRUE(f.sm.loop.timerEnabled(TimerId::Timer2));
        f.sm.loop.advance(3 * 1000 - 1);
        EXPECT_EQ(TrayCloses(f.sm.drives), 0) << "the countdown started before the tray opened";
        f.sm.loop.advance(1);
        ASSERT_EQ(TrayCloses(f.sm.drives), 1);
        EXPECT_TRUE(f.sm.drives.doorCommands.back().drive == kDrive &&
                    f.sm.drives.doorCommands[f.sm.drives.doorCommands.size() - 2].open)
            << "the close follows the open";
        EXPECT_FALSE(f.sm.drives.find(kDrive)->trayOpen);
    }
}

}  // namespace
}  // namespace orv
