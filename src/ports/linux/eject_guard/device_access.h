// Whether the owner of an eject-guard marker may open the drive now, for reading and
// writing, as the kernel would judge an open() by that user's process (owner, group and
// ACL of the device node, root's override) or as logind grants it (the active user of the
// drive's seat). A user who could not lock the door may not keep it shut.
// Usage: `MayOpenDevice(paths, "sr0", pid, uid)`.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "ports/linux/eject_guard/eject_guard.h"

namespace orv::lnx {

// A process's file-system credentials, as /proc/<pid>/status shows them.
struct Credentials {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;     // supplementary groups
    bool overridesAccess = false;  // holds CAP_DAC_OVERRIDE
};
// Reads the "Uid:", "Gid:", "Groups:" and "CapEff:" lines of a status file; nullopt when
// one of the first three is missing or odd.
std::optional<Credentials> ReadCredentials(const std::string& statusText);

// Whether `who` may open for reading and writing a node of `node`'s owner, group and mode,
// with the raw POSIX access ACL `acl` (the "system.posix_acl_access" attribute; empty when
// the node has none). A malformed ACL grants nothing.
bool GrantsReadWrite(const struct stat& node, const std::string& acl, const Credentials& who);

// The user logind names as the active one on a seat, from its seat file
// (/run/systemd/seats/<seat>: "ACTIVE_UID=1000"); nullopt when none is named.
std::optional<uid_t> ActiveSeatUser(const std::string& seatFileText);

// The seat the drive belongs to: udev's ID_SEAT for it when that is a plain name, else the
// first seat, where every device is unless a rule puts it elsewhere.
std::string SeatOf(const char* idSeat);

// The whole test for the marker of `owner` naming process `pid` on drive `kernelName`.
bool MayOpenDevice(const GuardPaths& paths, const std::string& kernelName, pid_t pid, uid_t owner);

}  // namespace orv::lnx
