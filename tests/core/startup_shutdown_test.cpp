// Start-up order, shutdown order and the eject rule at exit, on the simulated machine. A
// small journal wraps the shell, the drives and the store so that the order of their calls
// across the three can be checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/sim_machine.h"

namespace orv {
namespace {

using Journal = std::vector<std::string>;

struct JournalShell : TrayShell {
    JournalShell(sim::SimShell& s, Journal& j) : inner(s), journal(j) {}
    std::uint32_t windowHandle() const override { return inner.windowHandle(); }
    std::uint32_t pictureHandle(const Picture& p) const override { return inner.pictureHandle(p); }
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override {
        static const char* const kNames[] = {"add", "modify", "delete"};
        inner.notifyIcon(message, record);
        const auto& r = record;
        std::string line = std::string("tray ") + kNames[static_cast<int>(message)];
        if (message == TrayMessage::Modify && (r.uFlags & 16) != 0 && !FieldText(r.szInfo).empty())
            line += " balloon";
        else if (message == TrayMessage::Modify && (r.uFlags & 4) != 0)
            line += " tip=" + FieldText(r.szTip);
        journal.push_back(line);
    }
    void hideFromTaskList() override { inner.hideFromTaskList(); }
    void bringToForeground() override { inner.bringToForeground(); }
    void showPopupMenu(const Menu& m, MenuAlign a) override { inner.showPopupMenu(m, a); }
    void setSessionEndReason(const std::string& reason) override {
        inner.setSessionEndReason(reason);
        journal.push_back(reason.empty() ? "reason released" : "reason " + reason);
    }
    sim::SimShell& inner;
    Journal& journal;
};

struct JournalDrives : DriveSystem {
    JournalDrives(sim::SimDrives& d, Journal& j) : inner(d), journal(j) {}
    DriveNaming naming() const override { return inner.naming(); }
    std::string logicalDriveStrings(std::uint32_t n) override {
        journal.push_back("list drives");
        return inner.logicalDriveStrings(n);
    }
    std::uint32_t driveType(const std::string& d) override { return inner.driveType(d); }
    void queryVolume(const std::string& d, VolumeBuffers& b) override { inner.queryVolume(d, b); }
    TrayMove moveTray(const DoorCommand& c) override {
        journal.push_back(std::string(c.open ? "eject " : "close ") + c.drive);
        return inner.moveTray(c);
    }
    bool setMediaLock(const std::string& p, bool prevent, std::string* reason) override {
        journal.push_back(std::string(prevent ? "lock " : "unlock ") + p);
        return inner.setMediaLock(p, prevent, reason);
    }
    DiskSpace diskSpace(const std::string& n) override { return inner.diskSpace(n); }
    std::size_t characterSize(const std::string& t, std::size_t at) const override {
        return inner.characterSize(t, at);
    }
    sim::SimDrives& inner;
    Journal& journal;
};

struct JournalStore : SettingsStore {
    JournalStore(sim::SimStore& s, Journal& j) : inner(s), journal(j) {}
    std::optional<std::string> read(const std::string& a, const std::string& s,
                                    const std::string& k) override {
        journal.push_back("read " + k);
        return inner.read(a, s, k);
    }
    bool write(const std::string& a, const std::string& s, const std::string& k,
               const std::string& v) override {
        journal.push_back("write " + k);
        return inner.write(a, s, k, v);
    }
    std::optional<WriteFailure> lastWriteFailure() const override {
        return inner.lastWriteFailure();
    }
    bool holdsValues(const std::string& a) override { return inner.holdsValues(a); }
    sim::SimStore& inner;
    Journal& journal;
};

// The simulated machine with the journal in front of its shell, drives and store.
class Lifecycle : public testing::Test {
protected:
    Lifecycle()
        : shell(sm.shell, journal),
          drives(sm.drives, journal),
          store(sm.store, journal),
          machine{shell, sm.loop, drives, store, sm.startup, sm.launcher, sm.regional, sm.dialogs} {
    }

    App& start() {
        app = std::make_unique<App>(machine);
        sm.loop.setEvents(app.get());
        app->start();
        return *app;
    }
    // Index of the first journal line starting with `prefix`, or -1.
    int first(const std::string& prefix) const {
        for (std::size_t k = 0; k < journal.size(); ++k) {
            if (journal[k].rfind(prefix, 0) == 0) return static_cast<int>(k);
        }
        return -1;
    }
    int last(const std::string& prefix) const {
        for (std::size_t k = journal.size(); k-- > 0;) {
            if (journal[k].rfind(prefix, 0) == 0) return static_cast<int>(k);
        }
        return -1;
    }

    sim::SimMachine sm;
    Journal journal;
    JournalShell shell;
    JournalDrives drives;
    JournalStore store;
    Machine machine;
    std::unique_ptr<App> app;
};

TEST_F(Lifecycle, StartUpRunsSeedDriveMenuSettingsThenIcon) {
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("Settings", "CDColour", "2");  // so that the icon's picture shows the load
    sm.store.set("Settings", "OpenExplore", "01");
    start();

    const int seed = first("read OpenExplore");
    const int list = first("list drives");
    const int primary = first("read PrimaryCD");
    const int load = first("read EjectOnShutdown");
    const int hide = first("read HideCloseMenu");
    const int add = first("tray add");
    ASSERT_GE(seed, 0);
    EXPECT_EQ(seed, 0) << "the first-run check comes first";
    EXPECT_LT(seed, list);
    EXPECT_LT(list, primary);
    EXPECT_LT(primary, load);
    EXPECT_LT(load, hide) << "the hide settings apply once the drive menu exists";
    EXPECT_LT(hide, add);
    EXPECT_EQ(add, static_cast<int>(journal.size()) - 1) << "the icon is added last";

    const auto& addCall = sm.shell.calls.front();
    EXPECT_EQ(addCall.message, TrayMessage::Add);
    EXPECT_EQ(FieldText(addCall.record.szTip), "Orvane");
    EXPECT_EQ(addCall.record.hIcon, sm.shell.pictureHandle(Picture::frameOf(2, 0)));
    EXPECT_EQ(sm.shell.hiddenFromTaskList, 1);
}

TEST_F(Lifecycle, OnlyTimer6RunsAfterStartUp) {
    App& a = start();
    EXPECT_TRUE(a.Timer6.Enabled());
    for (Timer* t : {&a.Timer2, &a.Timer3, &a.Timer4, &a.Timer7}) EXPECT_FALSE(t->Enabled());
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer6));
    EXPECT_EQ(sm.loop.timerInterval(TimerId::Timer6), 60u);
}

TEST_F(Lifecycle, ColourOutsideTheSetsAddsTheIconWithoutPicture) {
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "CDColour", "7");
    start();
    ASSERT_FALSE(sm.shell.calls.empty());
    EXPECT_EQ(sm.shell.calls.front().record.hIcon, 0u);
    EXPECT_TRUE(sm.shell.iconPresent);
}

struct ExitCase {
    const char* name;
    const char* ejectOnShutdown;  // stored "EjectOnShutdown"
    bool discInDrive;
    bool ejects;
    bool locked = false;  // every CD drive locked when the exit starts
};

class ExitRule : public Lifecycle, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitRule, EjectsThePrimaryDriveOnlyWithTheOptionAndADisc) {
    const ExitCase& c = GetParam();
    if (c.discInDrive) {
        sm.drives.disc("D:\\", "MYDISC");
    } else {
        sm.drives.add("D:\\");
    }
    sm.drives.add("E:\\");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "EjectOnShutdown", c.ejectOnShutdown);
    App& a = start();
    sm.loop.advance(10'000);  // past the first disc watch tick (about 9.7 s)
    ASSERT_EQ(a.state.DiscPresent, c.discInDrive);
    if (c.locked) {
        a.onMenuCommand(MenuItemId::LockCD, 0);
        ASSERT_TRUE(a.state.DrivesLocked);
        ASSERT_TRUE(sm.drives.find("D:\\")->locked && sm.drives.find("E:\\")->locked);
    }

    journal.clear();
    const std::uint64_t before = sm.loop.now();
    // The locked menu has no Exit: the end of the session or a close of the hidden window
    // runs the shutdown then.
    if (c.locked) {
        a.shutdown();
    } else {
        a.onMenuCommand(MenuItemId::Exit, 0);
    }

    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_GE(sm.loop.now() - before, 4000u) << "two waits of two seconds";
    EXPECT_LT(sm.loop.now() - before, 4200u);

    const int unlock = first("unlock ");
    const int ready = first("tray modify tip=Orvane Ready");
    const int balloon = last("tray modify balloon");
    const int removed = first("tray delete");
    ASSERT_GE(unlock, 0) << "every exit unlocks, locked or not";
    for (const char* root : {"D:\\", "E:\\"}) {
        SCOPED_TRACE(root);
        EXPECT_FALSE(sm.drives.find(root)->locked) << "a drive is left locked after the exit";
        const int released = first(std::string("unlock \\\\.\\") + root[0] + ":");
        EXPECT_GE(released, 0);
        EXPECT_LT(released, removed);
    }
    EXPECT_FALSE(a.state.DrivesLocked);
    EXPECT_LT(unlock, ready);
    EXPECT_LT(ready, balloon);
    EXPECT_LT(balloon, removed) << "the balloon comes before the icon goes";
    const int eject = first("eject ");
    if (c.ejects) {
        EXPECT_EQ(journal[static_cast<std::size_t>(eject)], "eject D:\\");
        EXPECT_GT(eject, removed) << "the tray opens after the icon has gone";
    } else {
        EXPECT_EQ(eject, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitRule,
                         testing::Values(ExitCase{"OptionAndDisc", "01", true, true},
                                         ExitCase{"OptionWithoutDisc", "01", false, false},
                                         ExitCase{"DiscWithoutOption", "00", true, false},
                                         ExitCase{"OptionNotExactly01", "1", true, false},
                                         ExitCase{"LockedWithOptionAndDisc", "01", true, true,
                                                  true},
                                         ExitCase{"LockedWithoutOption", "00", true, false, true},
                                         ExitCase{"LockedWithoutDisc", "01", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, ExitRightAfterStartNeverEjects) {
    sm.drives.disc("D:\\", "MYDISC");
    sm.store.set("Settings", "OpenExplore", "01");
    sm.store.set("Settings", "EjectOnShutdown", "01");
    App& a = start();
    a.shutdown();
    EXPECT_EQ(first("eject "), -1) << "no watch tick has seen the disc yet";
    EXPECT_TRUE(sm.loop.ended());
}

TEST_F(Lifecycle, ClicksDuringTheExitWaitsAreIgnoredAndExitRunsOnce) {
    sm.drives.add("D:\\");
    App& a = start();
    sm.loop.post(500, [&] { a.onTrayCallback(0x0201); });              // left click
    sm.loop.post(900, [&] { a.onMenuCommand(MenuItemId::Exit, 0); });  // a second exit
    a.shutdown();
    EXPECT_EQ(first("eject "), -1) << "the left click must not open the tray mid-exit";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tray delete"), 1);
}

TEST_F(Lifecycle, DestroyingTheWindowRemovesTheIcon) {
    start();
    ASSERT_TRUE(sm.shell.iconPresent);
    sm.loop.setEvents(nullptr);
    app.reset();
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_EQ(sm.shell.calls.back().message, TrayMessage::Delete);
}

TEST_F(Lifecycle, NoCdDrivesStillStartsAndExits) {
    sm.drives.add("C:\\", 3);
    App& a = start();
    EXPECT_EQ(a.state.CdDrives[0], "0");
    EXPECT_TRUE(sm.shell.iconPresent);
    a.shutdown();
    EXPECT_EQ(first("unlock "), -1);
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The system announces the session's end first and ends it later; the program has a few
// seconds at the end itself, so the slow drive work runs at the announcement.
class SessionEnd : public Lifecycle {
protected:
    // A disc in the primary drive, seen by the watch, with "eject at the end" on.
    App& startWithDiscAndEjectOption() {
        sm.drives.disc("D:\\", "MYDISC");
        sm.store.set("Settings", "OpenExplore", "01");
        sm.store.set("Settings", "EjectOnShutdown", "01");
        App& a = start();
        sm.loop.advance(10'000);
        EXPECT_TRUE(a.state.DiscPresent);
        journal.clear();
        return a;
    }
    long count(const std::string& line) const {
        return std::count(journal.begin(), journal.end(), line);
    }
};

TEST_F(SessionEnd, TheAnnouncementRunsTheDriveWorkAndTheEndOnlyRemovesTheIcon) {
    App& a = startWithDiscAndEjectOption();
    a.onMenuCommand(MenuItemId::LockCD, 0);
    journal.clear();

    const std::uint64_t announced = sm.loop.now();
    a.sessionEnding();
    EXPECT_GE(sm.loop.now() - announced, 4000u) << "the waits run at the announcement";
    EXPECT_FALSE(sm.loop.ended());
    EXPECT_TRUE(sm.shell.iconPresent) << "the icon stays until the end itself";
    const int reason = first("reason Unlocking the CD drives");
    const int unlock = first("unlock \\\\.\\D:");
    const int balloon = last("tray modify balloon");
    const int eject = first("eject D:\\");
    const int released = first("reason released");
    ASSERT_GE(reason, 0);
    EXPECT_LT(reason, unlock);
    EXPECT_LT(unlock, balloon);
    EXPECT_LT(balloon, eject);
    EXPECT_LT(eject, released);
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);

    journal.clear();
    const std::uint64_t ended = sm.loop.now();
    a.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_EQ(sm.loop.now() - ended, 0u) << "nothing waits at the end itself";
    EXPECT_EQ(first("unlock "), -1);
    EXPECT_EQ(first("eject "), -1) << "the tray opened once, at the announcement";
    EXPECT_EQ(first("tray modify balloon"), -1);
    EXPECT_EQ(journal, Journal{"tray delete"});
}

TEST_F(SessionEnd, ACancelledEndLeavesTheProgramRunningAndALaterExitRunsInFull) {
    App& a = startWithDiscAndEjectOption();
    a.sessionEnding();
    a.sessionEndCancelled();
    EXPECT_FALSE(sm.loop.ended());
    EXPECT_TRUE(sm.shell.iconPresent);
    // Still working: a right click shows the menu.
    a.onTrayCallback(0x0204);
    EXPECT_FALSE(sm.shell.menus.empty());

    journal.clear();
    const std::uint64_t before = sm.loop.now();
    a.onMenuCommand(MenuItemId::Exit, 0);
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_GE(sm.loop.now() - before, 4000u) << "the exit's waits run again";
    EXPECT_EQ(count("unlock \\\\.\\D:"), 1);
    EXPECT_LT(first("tray delete"), first("eject D:\\"));
}

TEST_F(SessionEnd, TheEndArrivingInsideTheWaitsFinishesAtOnce) {
    App& a = startWithDiscAndEjectOption();
    const std::uint64_t announced = sm.loop.now();
    sm.loop.post(500, [&] { a.shutdown(); });
    a.sessionEnding();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_LT(sm.loop.now() - announced, 1000u) << "the rest of the waits is not waited for";
    EXPECT_FALSE(sm.shell.iconPresent);
    EXPECT_EQ(count("unlock \\\\.\\D:"), 1);
    EXPECT_EQ(count("eject D:\\"), 1) << "the tray still opens, once";
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
}

TEST_F(SessionEnd, ALockGivenAfterTheAnnouncementIsUndoneAtTheEnd) {
    App& a = startWithDiscAndEjectOption();
    a.sessionEnding();
    a.onMenuCommand(MenuItemId::LockCD, 0);
    ASSERT_TRUE(sm.drives.find("D:\\")->locked);
    a.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
}

TEST_F(SessionEnd, AnAnnouncementDuringTheExitDoesNothing) {
    App& a = startWithDiscAndEjectOption();
    sm.loop.post(500, [&] { a.sessionEnding(); });
    a.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_EQ(first("reason "), -1);
    EXPECT_EQ(count("eject D:\\"), 1);
}

}  // namespace
}  // namespace orv
