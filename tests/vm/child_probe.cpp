// Fork, the pipes as the child's standard input and output, the account, exec.
#include "tests/vm/child_probe.h"

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace orv::vm {

namespace {
constexpr const char* kSelf = "/bin/orvane";
}

ChildProbe StartChildProbe(const std::vector<std::string>& args, const UserAccount* account) {
    ChildProbe child;
    int down[2], up[2];
    // Two pipes are opened: down carries the parent's writes to the child's standard input, and up
    // carries the child's standard output back. If either pipe fails, the probe comes back with
    // pid -1 and no descriptors open.
    if (::pipe(down) != 0) return child;
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return child;
    }
    // The argument vector is made before the fork: the child only execs.
    std::vector<char*> argv{const_cast<char*>(kSelf)};
    // The pointers borrow the buffers of args, so args must outlive the exec; kSelf is argv[0] and
    // nullptr ends the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Built before the fork so the child only execs; uid 1000, for example, gives /run/user/1000.
    const std::string runtime = account ? "/run/user/" + std::to_string(account->uid) : "";
    // Flushing first keeps buffered stdio output from being written twice, once by each process.
    std::fflush(nullptr);
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(down[0], 0);
        ::dup2(up[1], 1);
        // After dup2 the originals are closed, so the child's standard input sees end of file once
        // the parent closes toChild.
        for (int fd : {down[0], down[1], up[0], up[1]}) ::close(fd);
        if (account != nullptr) {
            // Groups and gid are set before uid, because once the uid is dropped the process may
            // no longer change them.
            if (::setgroups(account->groups.size(), account->groups.data()) != 0 ||
                ::setgid(account->gid) != 0 || ::setuid(account->uid) != 0) {
                ::_exit(126);
            }
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
        ::execv(kSelf, argv.data());
        ::_exit(127);
    }
    ::close(down[0]);
    ::close(up[1]);
    child.toChild = down[1];
    child.fromChild = up[0];
    if (child.pid < 0) {
        ::close(child.fromChild);
        child.fromChild = -1;
    }
    return child;
}

}  // namespace orv::vm
