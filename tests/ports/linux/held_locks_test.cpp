// The locks this process holds: which doors the last-resort release unlocks (only those
// locked and not unlocked, each once), the eject guard's markers, and the ways out of a
// process that must run the release: exit(), an uncaught exception, abort().
#include "ports/linux/drives/held_locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// Where the recording unlocker appends one line per request: plain calls only, as in a
// signal handler, so it works inside the child processes too.
char gLogPath[512];
void RecordUnlock(const char* devicePath) {
    const int fd = ::open(gLogPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    (void)!::write(fd, devicePath, std::strlen(devicePath));
    (void)!::write(fd, "\n", 1);
    ::close(fd);
}
void IgnoreUnlock(const char*) {}

class HeldLocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever an earlier case left noted is dropped without a word.
        SetDoorUnlocker(IgnoreUnlock);
        ReleaseHeldLocks();
        ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        // The disks' numbers come from a fake tree: none unless a case writes one.
        SetHeldLocksSysfs(folder / "sys");
        const std::string log = folder / "unlocks.log";
        std::snprintf(gLogPath, sizeof gLogPath, "%s", log.c_str());
        SetDoorUnlocker(RecordUnlock);
    }
    void TearDown() override {
        SetDoorUnlocker(IgnoreUnlock);
        ReleaseHeldLocks();
        SetDoorUnlocker(nullptr);
        SetHeldLocksSysfs("/sys");
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::vector<std::string> Unlocks() const {
        std::vector<std::string> lines;
        const std::string text = ReadWholeFile(folder / "unlocks.log").value_or("");
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    std::string Marker(const std::string& name) const {
        return folder / (std::string(kGuardFolderName) + "/" + name);
    }
    bool HasMarker(const std::string& name) const {
        return ::access(Marker(name).c_str(), F_OK) == 0;
    }

    ScratchFolder folder;
};

using Strings = std::vector<std::string>;

struct Step {
    const char* device;
    bool lock;
};
struct HistoryRow {
    const char* name;
    std::vector<Step> steps;
    Strings released;  // what the last-resort release unlocks, in the order locked
};
void PrintTo(const HistoryRow& row, std::ostream* out) {
    *out << row.name;
}

class LockHistoryTest : public HeldLocksTest, public ::testing::WithParamInterface<HistoryRow> {};

TEST_P(LockHistoryTest, TheReleaseUnlocksOnlyWhatIsStillLockedAndOnlyOnce) {
    for (const Step& step : GetParam().steps) {
        if (step.lock) {
            NoteLockTaken(step.device);
        } else {
            NoteLockReleased(step.device);
        }
    }
    ReleaseHeldLocks();
    EXPECT_EQ(Unlocks(), GetParam().released);
    ReleaseHeldLocks();  // a second way out after the first: nothing more
    EXPECT_EQ(Unlocks(), GetParam().released);
    EXPECT_FALSE(HasMarker("sr0"));
    EXPECT_FALSE(HasMarker("sr1"));
}

INSTANTIATE_TEST_SUITE_P(
    Histories, LockHistoryTest,
    ::testing::Values(
        HistoryRow{"never_locked", {}, {}},
        HistoryRow{"locked", {{"/dev/sr0", true}}, {"/dev/sr0"}},
        HistoryRow{"locked_then_unlocked", {{"/dev/sr0", true}, {"/dev/sr0", false}}, {}},
        HistoryRow{
            "locked_twice_released_once", {{"/dev/sr0", true}, {"/dev/sr0", true}}, {"/dev/sr0"}},
        HistoryRow{"relocked_after_unlock",
                   {{"/dev/sr0", true}, {"/dev/sr0", false}, {"/dev/sr0", true}},
                   {"/dev/sr0"}},
        HistoryRow{"unlock_of_a_drive_never_locked", {{"/dev/sr1", false}}, {}},
        HistoryRow{"two_drives_one_unlocked",
                   {{"/dev/sr0", true}, {"/dev/sr1", true}, {"/dev/sr0", false}},
                   {"/dev/sr1"}},
        HistoryRow{"two_drives_both_held",
                   {{"/dev/sr1", true}, {"/dev/sr0", true}},
                   {"/dev/sr1", "/dev/sr0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldLocksTest, TheMarkerNamesTheDriveAndHoldsOurProcessIdWhileLocked) {
    NoteLockTaken("/dev/sr1");
    ASSERT_TRUE(HasMarker("sr1"));
    EXPECT_EQ(folder.read(std::string(kGuardFolderName) + "/sr1"),
              std::to_string(::getpid()) + "\n");
    EXPECT_FALSE(HasMarker("sr0"));
    NoteLockReleased("/dev/sr1");
    EXPECT_FALSE(HasMarker("sr1"));
    EXPECT_TRUE(Unlocks().empty());
}

TEST_F(HeldLocksTest, WithoutARuntimeFolderTheLockIsStillReleased) {
    ::unsetenv("XDG_RUNTIME_DIR");
    NoteLockTaken("/dev/sr0");
    EXPECT_FALSE(HasMarker("sr0"));
    ReleaseHeldLocks();
    EXPECT_EQ(Unlocks(), Strings{"/dev/sr0"});
}

// ---- A lock belongs to a disk, not to a name ---------------------------------------------

// What the disk under sr0 is at the end: the one locked, another under its name, or none.
struct InstanceRow {
    const char* name;
    const char* diskAtEnd;  // nullptr: the drive is gone
    bool forgotten;         // the port saw the drive go before the end
    Strings released;
};
void PrintTo(const InstanceRow& row, std::ostream* out) {
    *out << row.name;
}

class LockInstanceTest : public HeldLocksTest, public ::testing::WithParamInterface<InstanceRow> {
protected:
    void Disk(const char* number) {
        const std::string file = folder / "sys/class/block/sr0/diskseq";
        if (number == nullptr) {
            ::unlink(file.c_str());
        } else {
            folder.write("sys/class/block/sr0/diskseq", std::string(number) + "\n");
        }
    }
};

TEST_P(LockInstanceTest, OnlyTheDiskLockedIsUnlockedAndItsMarkerNamesIt) {
    Disk("17");
    NoteLockTaken("/dev/sr0");
    EXPECT_EQ(folder.read(std::string(kGuardFolderName) + "/sr0"),
              std::to_string(::getpid()) + "\n17\n");
    Disk(GetParam().diskAtEnd);
    if (GetParam().forgotten) {
        ForgetGoneLocks();
        // A lock whose disk went is released at once: the guard has nothing left to read.
        EXPECT_EQ(HasMarker("sr0"),
                  std::string(GetParam().diskAtEnd ? GetParam().diskAtEnd : "") == "17");
    }
    ReleaseHeldLocks();
    EXPECT_EQ(Unlocks(), GetParam().released);
    EXPECT_FALSE(HasMarker("sr0"));
}

INSTANTIATE_TEST_SUITE_P(
    Disks, LockInstanceTest,
    ::testing::Values(InstanceRow{"same_disk", "17", false, {"/dev/sr0"}},
                      InstanceRow{"same_disk_after_a_look", "17", true, {"/dev/sr0"}},
                      InstanceRow{"another_disk_took_the_name", "18", false, {}},
                      InstanceRow{"another_disk_seen_by_the_port", "18", true, {}},
                      InstanceRow{"the_drive_is_gone", nullptr, false, {}},
                      InstanceRow{"the_drive_is_gone_seen_by_the_port", nullptr, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The ways out of a process ---------------------------------------------------------

enum class WayOut { Exit, UncaughtException, Abort, UnlockedThenExit, Killed };

// The test framework catches what a test body throws; past a noexcept frame nothing can.
[[noreturn]] void Throw() {
    throw std::runtime_error("nobody catches this");
}
[[noreturn]] void ThrowPastEveryHandler() noexcept {
    Throw();
}

struct WayOutRow {
    const char* name;
    WayOut way;
    bool released;  // whether the door was unlocked and the marker removed
};
void PrintTo(const WayOutRow& row, std::ostream* out) {
    *out << row.name;
}

class WayOutTest : public HeldLocksTest, public ::testing::WithParamInterface<WayOutRow> {};

TEST_P(WayOutTest, ALockHeldAtTheEndIsReleased) {
    std::fflush(nullptr);  // the child's exit() must not print the parent's output again
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallLastResortUnlock();
        NoteLockTaken("/dev/sr0");
        switch (GetParam().way) {
            case WayOut::Exit:  // what Qt does when the display connection is lost
                std::exit(1);
            case WayOut::UncaughtException: ThrowPastEveryHandler();
            case WayOut::Abort:  // where a fatal Qt message ends
                std::abort();
            case WayOut::UnlockedThenExit: NoteLockReleased("/dev/sr0"); std::exit(1);
            case WayOut::Killed: ::raise(SIGKILL);
        }
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child really ended the way the row says, not some other way.
    if (GetParam().way == WayOut::Exit || GetParam().way == WayOut::UnlockedThenExit) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    } else {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), GetParam().way == WayOut::Killed ? SIGKILL : SIGABRT);
    }
    EXPECT_EQ(Unlocks(), GetParam().released ? Strings{"/dev/sr0"} : Strings{});
    // A killed run leaves its marker: the guard finds its process gone.
    EXPECT_EQ(HasMarker("sr0"), GetParam().way == WayOut::Killed);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WayOutTest,
    ::testing::Values(WayOutRow{"exit", WayOut::Exit, true},
                      WayOutRow{"uncaught_exception", WayOut::UncaughtException, true},
                      WayOutRow{"abort", WayOut::Abort, true},
                      WayOutRow{"unlocked_before_exit", WayOut::UnlockedThenExit, false},
                      WayOutRow{"killed", WayOut::Killed, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::lnx
