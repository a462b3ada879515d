// The last-resort release on the real driver: a program that locked a drive and then ends
// without its normal shutdown (exit() on a lost display, an uncaught exception, abort()
// from a fatal message) leaves the drive unlocked, as QEMU sees it, and its marker gone.
// A killed program cannot act: its lock stays, which shows what the release is for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/vm/host_link.h"
#include "tests/vm/lock_holder.h"
#include "tests/vm/real_drive_rig.h"

namespace orv::vm {
namespace {

struct WayRow {
    const char* name;
    WayOut way;
    bool exited;  // ended by exit() rather than by a signal
    int signal;
    bool released;
};
void PrintTo(const WayRow& row, std::ostream* out) {
    *out << row.name;
}

std::string MarkerOf(const RealDrive& drive) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string device = drive.device;
    return std::string(runtime ? runtime : "") + "/orvane-eject-guard/" +
           device.substr(device.rfind('/') + 1);
}

class LastResortTest : public ::testing::TestWithParam<WayRow> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("XDG_RUNTIME_DIR")) << "the guest sets a runtime folder";
        ASSERT_TRUE(ResetDrive(kDiscDrive));
        ASSERT_FALSE(host.state(kDiscDrive.qemuId).locked);
    }
    void TearDown() override { ResetDrive(kDiscDrive); }
    HostLink& host = HostLink::instance();
};

TEST_P(LastResortTest, ALockHeldWhenTheProgramEndsIsReleased) {
    const WayRow& row = GetParam();
    LockHolder holder(kDiscDrive.device);
    ASSERT_TRUE(holder.locked()) << "the holder could not lock the drive";
    ASSERT_TRUE(host.state(kDiscDrive.qemuId).locked);
    ASSERT_EQ(::access(MarkerOf(kDiscDrive).c_str(), F_OK), 0) << "no eject-guard marker";

    holder.end(row.way);
    const int status = holder.wait();
    if (row.exited) {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    } else {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), row.signal);
    }
    EXPECT_EQ(host.state(kDiscDrive.qemuId).locked, !row.released);
    EXPECT_EQ(::access(MarkerOf(kDiscDrive).c_str(), F_OK) == 0, !row.released);
    ::unlink(MarkerOf(kDiscDrive).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LastResortTest,
    ::testing::Values(WayRow{"exit_as_on_a_lost_display", WayOut::Exit, true, 0, true},
                      WayRow{"uncaught_exception", WayOut::UncaughtException, false, SIGABRT, true},
                      WayRow{"abort_as_on_a_fatal_message", WayOut::Abort, false, SIGABRT, true},
                      WayRow{"killed", WayOut::Killed, false, SIGKILL, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::vm
