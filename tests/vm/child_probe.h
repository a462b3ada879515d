// A second copy of this probe (installed in the VM as /bin/orvane, the name the eject guard
// looks for) started as a child, as root or as a user account, and spoken to over its
// standard input and output: the lock holder and the user's program both run so.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orv::vm {

struct UserAccount {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
// Debian's cdrom group, as the VM's /etc/group names it.
constexpr gid_t kCdromGroup = 24;
// uid 1000 in the cdrom group, as a desktop's first user; and an account on the same
// machine with no access to the drives (an SSH login, say).
inline const UserAccount kDesktopUser{1000, 1000, {kCdromGroup}};
inline const UserAccount kOtherUser{1001, 1001, {}};

struct ChildProbe {
    pid_t pid = -1;      // below 0: it could not be started
    int toChild = -1;    // its standard input
    int fromChild = -1;  // its standard output
};
// Starts `/bin/orvane ARGS...`; with an account, under that account's ids and groups and
// with XDG_RUNTIME_DIR=/run/user/<uid> (which must exist). A child that cannot take the
// account exits with 126, one that cannot run the probe with 127.
ChildProbe StartChildProbe(const std::vector<std::string>& args,
                           const UserAccount* account = nullptr);

}  // namespace orv::vm
