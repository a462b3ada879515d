// A fatal Qt message ends the program through abort(): the door locks it held are still
// released on that way out, once main() has installed the last-resort release.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os_test_folder.h"
#include "ports/linux/drives/held_locks.h"

namespace orv::lnx {
namespace {

char gLog[512];
void RecordUnlock(const char* devicePath) {
    const int fd = ::open(gLog, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    (void)!::write(fd, devicePath, std::strlen(devicePath));
    ::close(fd);
}

TEST(FatalMessageTest, AFatalQtMessageReleasesTheHeldLocks) {
    test::ScratchFolder folder;
    const std::string log = folder / "unlocks.log";
    std::snprintf(gLog, sizeof gLog, "%s", log.c_str());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        InstallLastResortUnlock();
        SetDoorUnlocker(RecordUnlock);
        NoteLockTaken("/dev/sr0");
        qFatal("the display is gone for good");
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(folder.read("unlocks.log"), "/dev/sr0");
    EXPECT_EQ(::access((folder / (std::string(kGuardFolderName) + "/sr0")).c_str(), F_OK), -1)
        << "the marker was left behind";
}

}  // namespace
}  // namespace orv::lnx
