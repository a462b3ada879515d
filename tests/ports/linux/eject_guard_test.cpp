// The eject guard's answer for a drive, from markers in a fake tree of user runtime folders
// and real processes: a copy of a harmless program named orvane stands for the program.
#include "ports/linux/eject_guard/eject_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "os_test_folder.h"
#include "ports/linux/drives/held_locks.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;

// A process that runs `program` (a copy of sleep) until the test ends.
class Sleeper {
public:
    explicit Sleeper(const std::string& program) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Sleeper() { stop(); }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

    // Waits until the child runs `program` rather than the test's own copy of itself.
    bool running(const std::string& program) const {
        for (int i = 0; i < 500; ++i) {
            std::error_code error;
            const auto exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", error);
            if (!error && exe.string().rfind(program, 0) == 0) return true;
            ::usleep(10000);
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

enum class Holder { Orvane, OrvaneReplaced, OtherProgram, GoneProcess, Text };

struct GuardRow {
    const char* name;
    Holder holder;
    std::string markerText;   // for Holder::Text
    std::string markerDrive;  // the marker's name
    std::string askedDrive;   // what udev asks about
    bool symlinkedMarker;     // the marker is a link to a proper marker elsewhere
    bool guarded;
};
void PrintTo(const GuardRow& row, std::ostream* out) {
    *out << row.name;
}

class EjectGuardTest : public ::testing::TestWithParam<GuardRow> {
protected:
    std::string RuntimeFolder() const { return folder / ("run/" + std::to_string(::getuid())); }
    std::string MarkerFolder() const { return RuntimeFolder() + "/" + kGuardFolderName; }
    GuardPaths Paths() const { return {folder / "run", "/proc"}; }
    ScratchFolder folder;
};

TEST_P(EjectGuardTest, AnswersFromTheMarkerAndTheProcessItNames) {
    const GuardRow& row = GetParam();
    MakeFolders(MarkerFolder());
    const std::string orvane = folder / "bin/orvane";
    const std::string other = folder / "bin/sleeper";
    MakeFolders(folder / "bin");
    for (const std::string& copy : {orvane, other}) {
        ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", copy));
        ::chmod(copy.c_str(), 0755);
    }
    const std::string program = row.holder == Holder::OtherProgram ? other : orvane;
    Sleeper process(program);
    ASSERT_GT(process.pid(), 0);
    ASSERT_TRUE(process.running(program));
    std::string text = std::to_string(process.pid()) + "\n";
    if (row.holder == Holder::GoneProcess) process.stop();
    if (row.holder == Holder::OrvaneReplaced) ::unlink(orvane.c_str());  // an upgrade
    if (row.holder == Holder::Text) text = row.markerText;

    if (row.symlinkedMarker) {
        const std::string real = folder.write("elsewhere/" + row.markerDrive, text);
        ASSERT_EQ(::symlink(real.c_str(), (MarkerFolder() + "/" + row.markerDrive).c_str()), 0);
    } else {
        folder.write(
            "run/" + std::to_string(::getuid()) + "/" + kGuardFolderName + "/" + row.markerDrive,
            text);
    }
    EXPECT_EQ(EjectGuarded(row.askedDrive, Paths()), row.guarded);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, EjectGuardTest,
    ::testing::Values(
        GuardRow{"running_orvane_holds_the_drive", Holder::Orvane, "", "sr0", "sr0", false, true},
        GuardRow{"program_replaced_by_an_upgrade", Holder::OrvaneReplaced, "", "sr0", "sr0", false,
                 true},
        GuardRow{"another_drive_is_held", Holder::Orvane, "", "sr1", "sr0", false, false},
        GuardRow{"left_by_a_crashed_run", Holder::GoneProcess, "", "sr0", "sr0", false, false},
        GuardRow{"process_of_another_program", Holder::OtherProgram, "", "sr0", "sr0", false,
                 false},
        GuardRow{"marker_is_a_link", Holder::Orvane, "", "sr0", "sr0", true, false},
        GuardRow{"empty_marker", Holder::Text, "", "sr0", "sr0", false, false},
        GuardRow{"not_a_number", Holder::Text, "orvane\n", "sr0", "sr0", false, false},
        GuardRow{"number_and_more", Holder::Text, "1234 5\n", "sr0", "sr0", false, false},
        GuardRow{"negative", Holder::Text, "-1\n", "sr0", "sr0", false, false},
        GuardRow{"the_init_process", Holder::Text, "1\n", "sr0", "sr0", false, false},
        GuardRow{"asked_for_a_path_out_of_the_folder", Holder::Orvane, "", "sr0", "../0/sr0", false,
                 false},
        GuardRow{"asked_for_nothing", Holder::Orvane, "", "sr0", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A marker that names the disk it locked answers only for that disk: the same name on a new
// disk (a USB drive plugged back in, another drive that took the name) is not held.
TEST(EjectGuardDiskTest, TheMarkersDiskMustBeTheEventsDisk) {
    struct Row {
        const char* name;
        std::string markerDisk;  // "" for a marker without one (a kernel without numbers)
        std::string eventDisk;   // "" for an event without one: the guard reads sysfs
        std::string sysfsDisk;   // the disk under sr0 now; "" none
        bool guarded;
    };
    const Row rows[] = {
        {"same disk", "17", "17", "17", true},
        {"same name, new disk instance", "17", "18", "18", false},
        {"the event's disk counts, not what came since", "17", "17", "18", true},
        {"no number in the event: the disk under the name", "17", "", "17", true},
        {"no number in the event, a new disk under the name", "17", "", "18", false},
        {"no number anywhere", "17", "", "", false},
        {"a marker without a number", "", "18", "18", true},
    };
    ScratchFolder folder;
    const std::string orvane = folder / "bin/orvane";
    MakeFolders(folder / "bin");
    ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", orvane));
    ::chmod(orvane.c_str(), 0755);
    Sleeper process(orvane);
    ASSERT_TRUE(process.running(orvane));
    const std::string marker =
        "run/" + std::to_string(::getuid()) + "/" + kGuardFolderName + "/sr0";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        folder.write(marker, std::to_string(process.pid()) + "\n" +
                                 (row.markerDisk.empty() ? "" : row.markerDisk + "\n"));
        const std::string diskseq = folder / "sys/class/block/sr0/diskseq";
        ::unlink(diskseq.c_str());
        if (!row.sysfsDisk.empty()) folder.write("sys/class/block/sr0/diskseq", row.sysfsDisk);
        EXPECT_EQ(EjectGuarded("sr0", {folder / "run", "/proc", folder / "sys"}, row.eventDisk),
                  row.guarded);
    }
    // A second line that is no number makes the marker worthless.
    folder.write(marker, std::to_string(process.pid()) + "\nseventeen\n");
    EXPECT_FALSE(EjectGuarded("sr0", {folder / "run", "/proc", folder / "sys"}, "17"));
}

TEST(EjectGuardPlainTest, NoRuntimeFoldersMeansNoGuard) {
    ScratchFolder folder;
    EXPECT_FALSE(EjectGuarded("sr0", {folder / "missing", "/proc"}));
    MakeFolders(folder / "run");
    EXPECT_FALSE(EjectGuarded("sr0", {folder / "run", "/proc"}));
}

// Only a process of the user whose runtime folder holds the marker counts: another user
// cannot keep a drive shut by pointing a marker at someone else's running program.
TEST(EjectGuardPlainTest, AMarkerInAnotherUsersFolderNamingOurProcessDoesNotCount) {
    if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to give files to another user";
    ScratchFolder folder;
    const std::string orvane = folder / "bin/orvane";
    MakeFolders(folder / "bin");
    ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", orvane));
    ::chmod(orvane.c_str(), 0755);
    Sleeper process(orvane);
    ASSERT_TRUE(process.running(orvane));
    const uid_t stranger = 54321;
    const std::string runtime = folder / "run/54321";
    const std::string marker = folder.write("run/54321/" + std::string(kGuardFolderName) + "/sr0",
                                            std::to_string(process.pid()) + "\n");
    for (const std::string& path : {runtime, runtime + "/" + kGuardFolderName, marker}) {
        ASSERT_EQ(::chown(path.c_str(), stranger, stranger), 0);
    }
    EXPECT_FALSE(EjectGuarded("sr0", {folder / "run", "/proc"}));
    // The same marker in the folder of the process's own user does count.
    const std::string own = folder / ("run/" + std::to_string(::getuid()));
    ASSERT_EQ(::rename(runtime.c_str(), own.c_str()), 0);
    for (const std::string& path :
         {own, own + "/" + kGuardFolderName, own + "/" + kGuardFolderName + "/sr0"}) {
        ASSERT_EQ(::chown(path.c_str(), ::getuid(), ::getgid()), 0);
    }
    EXPECT_TRUE(EjectGuarded("sr0", {folder / "run", "/proc"}));
}

}  // namespace
}  // namespace orv::lnx
