// The eject guard's test rig: a process the tests point markers at (a copy of a harmless
// program, sleep, under the name they need, run as root or as another account until the
// test ends) and a drive's device node in a fake /dev. Usage:
// `Sleeper process(folder / "bin/orvane", Account{54321, 54321, {24}});`
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::lnx::test {

struct Account {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // supplementary groups
};

class Sleeper {
public:
    // As `account` when given (the test must run as root): its ids and groups, and no
    // capabilities, as a desktop user's program runs.
    explicit Sleeper(const std::string& program, std::optional<Account> account = std::nullopt) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (account && (::setgroups(account->groups.size(), account->groups.data()) != 0 ||
                            ::setgid(account->gid) != 0 || ::setuid(account->uid) != 0)) {
                ::_exit(126);
            }
            ::execl(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Sleeper() { stop(); }
    Sleeper(const Sleeper&) = delete;
    Sleeper& operator=(const Sleeper&) = delete;
    void stop() {
        if (pid_ <= 0 || stopped_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        stopped_ = true;
    }
    // The process id, also after stop() (then the id of a gone process).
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
    bool stopped_ = false;
};

// Makes `<dev>/<name>` a block device node (the first CD-ROM's numbers) of the given owner,
// group and mode, as udev would; false when this test may not (it needs root).
inline bool MakeDriveNode(const std::string& dev, const std::string& name, uid_t owner, gid_t group,
                          mode_t mode) {
    std::filesystem::create_directories(dev);
    const std::string node = dev + "/" + name;
    return ::mknod(node.c_str(), S_IFBLK | mode, ::makedev(11, 0)) == 0 &&
           ::chown(node.c_str(), owner, group) == 0 && ::chmod(node.c_str(), mode) == 0;
}

}  // namespace orv::lnx::test
