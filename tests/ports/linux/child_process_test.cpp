// Programs run and waited for: the exit status comes back, and a program that does not end
// within the limit is killed and reaped, so a hung mount program cannot hold the icon.
#include "ports/linux/launch/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

#include "os_test_folder.h"

namespace orv::lnx {
namespace {

TEST(RunAndWait, GivesTheExitStatusOrGivesUpAtTheLimit) {
    test::ScratchFolder folder;
    const std::string pidFile = folder / "pid";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
    } rows[] = {
        {"ends well", {"sh", "-c", "exit 0"}, 0},
        {"ends with a status", {"sh", "-c", "exit 32"}, 32},
        {"cannot start", {"orvane-no-such-program-anywhere"}, -1},
        {"hangs past the limit", {"sh", "-c", "echo $$ > '" + pidFile + "'; exec sleep 600"}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RunAndWait(row.arguments, 2000), row.status);
    }
    // The hung program is gone, not left running behind the program's back.
    const std::string pid = folder.read("pid");
    ASSERT_NE(pid, "<missing>");
    EXPECT_EQ(::kill(std::stoi(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace orv::lnx
