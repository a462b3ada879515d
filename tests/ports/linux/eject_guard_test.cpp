// The eject guard's answer for a drive, from markers in a fake tree of user runtime folders
// and real processes: a copy of a harmless program named orvane stands for the program.
#include "ports/linux/eject_guard/eject_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "guard_test_rig.h"
#include "os_test_folder.h"
#include "ports/linux/drives/held_locks.h"

namespace orv::lnx {
namespace {

using test::ScratchFolder;
using test::Sleeper;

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

// The drive's node: root's, as udev makes it; the processes run as root here, which may
// open it whatever its mode says.
GuardPaths FakePaths(const ScratchFolder& folder) {
    GuardPaths paths;
    paths.runtimeRoot = folder / "run";
    paths.dev = folder / "dev";
    paths.seats = folder / "seats";
    return paths;
}

class EjectGuardTest : public ::testing::TestWithParam<GuardRow> {
protected:
    void SetUp() override {
        if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to make a device node";
        ASSERT_TRUE(test::MakeDriveNode(folder / "dev", "sr0", 0, 24, 0660));
    }
    std::string RuntimeFolder() const { return folder / ("run/" + std::to_string(::getuid())); }
    std::string MarkerFolder() const { return RuntimeFolder() + "/" + kGuardFolderName; }
    GuardPaths Paths() const {
        GuardPaths paths = FakePaths(folder);
        paths.proc = proc;
        return paths;
    }
    // A marker of odd text is read against a stand-in /proc in which the process a careless
    // reader would take from it (the leading number, as a pid_t holds it) runs orvane as
    // this user with this process's own credentials (so the drive's access check grants
    // it): only the reader's own checks can then refuse it.
    void PlantProcessNamedBy(const std::string& text, const std::string& program) {
        proc = folder / "proc";
        MakeFolders(proc);
        char* end = nullptr;
        const long number = std::strtol(text.c_str(), &end, 10);
        if (end == text.c_str()) return;
        const std::string entry = proc + "/" + std::to_string(static_cast<pid_t>(number));
        MakeFolders(entry);
        ASSERT_EQ(::symlink(program.c_str(), (entry + "/exe").c_str()), 0);
        std::ifstream self("/proc/self/status");
        std::ofstream(entry + "/status") << self.rdbuf();
    }
    ScratchFolder folder;
    std::string proc = "/proc";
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
    if (row.holder == Holder::Text) {
        text = row.markerText;
        PlantProcessNamedBy(text, orvane);
    }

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
        // The path leads back to the live marker of sr0.
        GuardRow{"asked_for_a_path_out_of_the_folder", Holder::Orvane, "", "sr0",
                 std::string("../") + kGuardFolderName + "/sr0", false, false},
        // A live marker under the name asked for, which is no kernel device name.
        GuardRow{"asked_for_no_device_name", Holder::Orvane, "", "sr0.old", "sr0.old", false,
                 false}),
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
    if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to make a device node";
    ScratchFolder folder;
    ASSERT_TRUE(test::MakeDriveNode(folder / "dev", "sr0", 0, 24, 0660));
    GuardPaths paths = FakePaths(folder);
    paths.sysfs = folder / "sys";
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
        EXPECT_EQ(EjectGuarded("sr0", paths, row.eventDisk), row.guarded);
    }
    // A second line that is no number makes the marker worthless.
    folder.write(marker, std::to_string(process.pid()) + "\nseventeen\n");
    EXPECT_FALSE(EjectGuarded("sr0", paths, "17"));
}

TEST(EjectGuardPlainTest, NoRuntimeFoldersMeansNoGuard) {
    ScratchFolder folder;
    GuardPaths paths = FakePaths(folder);
    paths.runtimeRoot = folder / "missing";
    EXPECT_FALSE(EjectGuarded("sr0", paths));
    MakeFolders(folder / "run");
    EXPECT_FALSE(EjectGuarded("sr0", FakePaths(folder)));
}

// Only a process of the user whose runtime folder holds the marker counts: another user
// cannot keep a drive shut by pointing a marker at someone else's running program.
TEST(EjectGuardPlainTest, AMarkerInAnotherUsersFolderNamingOurProcessDoesNotCount) {
    if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to give files to another user";
    ScratchFolder folder;
    ASSERT_TRUE(test::MakeDriveNode(folder / "dev", "sr0", 0, 24, 0660));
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
    EXPECT_FALSE(EjectGuarded("sr0", FakePaths(folder)));
    // The same marker in the folder of the process's own user does count.
    const std::string own = folder / ("run/" + std::to_string(::getuid()));
    ASSERT_EQ(::rename(runtime.c_str(), own.c_str()), 0);
    for (const std::string& path :
         {own, own + "/" + kGuardFolderName, own + "/" + kGuardFolderName + "/sr0"}) {
        ASSERT_EQ(::chown(path.c_str(), ::getuid(), ::getgid()), 0);
    }
    EXPECT_TRUE(EjectGuarded("sr0", FakePaths(folder)));
}

}  // namespace
}  // namespace orv::lnx
