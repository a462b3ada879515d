// The end of the session as a system announces it: the slow drive work of the exit runs at
// the announcement, the end itself only removes the icon; an end that is cancelled, or that
// comes inside the waits, or during an exit. Checked on the journal of calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/core/journal_machine.h"

namespace orv {
namespace {

// The system announces the session's end first and ends it later; the program has a few
// seconds at the end itself, so the slow drive work runs at the announcement.
class SessionEnd : public Lifecycle {
protected:
    // A disc in the primary drive, seen by the watch, with "eject at the end" on.
    CoreEvents& startWithDiscAndEjectOption() {
        sm.drives.disc("D:\\", "MYDISC");
        sm.store.set("Settings", "OpenExplore", "01");
        sm.store.set("Settings", "EjectOnShutdown", "01");
        CoreEvents& a = start();
        sm.loop.advance(10'000);
        EXPECT_TRUE(state().DiscPresent);
        journal.clear();
        return a;
    }
    long count(const std::string& line) const {
        return std::count(journal.begin(), journal.end(), line);
    }
};

TEST_F(SessionEnd, TheAnnouncementRunsTheDriveWorkAndTheEndOnlyRemovesTheIcon) {
    CoreEvents& a = startWithDiscAndEjectOption();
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
    CoreEvents& a = startWithDiscAndEjectOption();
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
    CoreEvents& a = startWithDiscAndEjectOption();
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
    CoreEvents& a = startWithDiscAndEjectOption();
    a.sessionEnding();
    a.onMenuCommand(MenuItemId::LockCD, 0);
    ASSERT_TRUE(sm.drives.find("D:\\")->locked);
    a.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_FALSE(sm.drives.find("D:\\")->locked);
}

TEST_F(SessionEnd, AnAnnouncementDuringTheExitDoesNothing) {
    CoreEvents& a = startWithDiscAndEjectOption();
    sm.loop.post(500, [&] { a.sessionEnding(); });
    a.shutdown();
    EXPECT_TRUE(sm.loop.ended());
    EXPECT_EQ(first("reason "), -1);
    EXPECT_EQ(count("eject D:\\"), 1);
}

}  // namespace
}  // namespace orv
