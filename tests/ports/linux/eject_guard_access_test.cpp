// The eject guard as another account sees it: a marker keeps the tray shut only when its
// owner may open the drive now (through the node's group, its ACL or the seat logind gives
// that user), and only when it was reached without following a link. Each case runs a
// copy of sleep named orvane as a normal account (no capabilities) and is judged under
// both ways of walking to the marker: openat2, and component by component as on a kernel
// without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guard_test_rig.h"
#include "os_test_folder.h"
#include "ports/linux/drives/held_locks.h"
#include "ports/linux/eject_guard/device_access.h"
#include "ports/linux/eject_guard/eject_guard.h"

namespace orv::lnx {
namespace {

using test::Account;
using test::ScratchFolder;
using test::Sleeper;

constexpr uid_t kUser = 54321;  // the marker's owner, a normal account
constexpr gid_t kCdrom = 24;    // the group udev gives CD-ROM nodes

// One entry of a POSIX access ACL: tag, permissions, id (see the attribute's format).
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
};
constexpr std::uint32_t kAnyone = 0xFFFFFFFF;
std::string AclAttribute(const std::vector<AclEntry>& entries) {
    std::string raw(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(raw.data(), &version, 4);
    for (const AclEntry& e : entries) {
        char bytes[8];
        std::memcpy(bytes, &e.tag, 2);
        std::memcpy(bytes + 2, &e.perm, 2);
        std::memcpy(bytes + 4, &e.id, 4);
        raw.append(bytes, sizeof bytes);
    }
    return raw;
}
// root:root rw- for the owner and nobody else, plus a named entry for the user.
std::vector<AclEntry> NamedUserAcl(std::uint16_t userPerm, std::uint16_t mask) {
    return {{0x01, 6, kAnyone},
            {0x02, userPerm, kUser},
            {0x04, 0, kAnyone},
            {0x10, mask, kAnyone},
            {0x20, 0, kAnyone}};
}

// Where the marker's way goes through a link.
enum class Way { Plain, LinkedGuardFolder, LinkedUserFolder };

struct AccessRow {
    const char* name;
    std::vector<gid_t> groups;        // the holder's supplementary groups
    gid_t nodeGroup;                  // the node is root's, of this group
    mode_t nodeMode;                  //   with this mode
    std::vector<AclEntry> acl;        //   and this ACL (none when empty)
    std::optional<uid_t> seatActive;  // logind's active user on the drive's seat
    Way way;
    bool processGone;  // the marker names a process that has ended
    bool guarded;
};
void PrintTo(const AccessRow& row, std::ostream* out) {
    *out << row.name;
}

class EjectGuardAccessTest : public ::testing::TestWithParam<AccessRow> {
protected:
    void SetUp() override {
        if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to act as another account";
        // The account must reach the program copy through the scratch folder.
        ::chmod(folder.path().c_str(), 0755);
    }
    // Writes the user's marker naming `pid`, reached the way the row says.
    void WriteMarker(const AccessRow& row, pid_t pid) {
        const std::string user = folder / ("run/" + std::to_string(kUser));
        const std::string real = row.way == Way::Plain ? user : folder / "elsewhere";
        const std::string marker =
            folder.write(real.substr(folder.path().size() + 1) + "/" + kGuardFolderName + "/sr0",
                         std::to_string(pid) + "\n");
        for (const std::string& path : {real, real + "/" + kGuardFolderName, marker}) {
            ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
        }
        if (row.way == Way::LinkedUserFolder) {
            MakeFolders(folder / "run");
            ASSERT_EQ(::symlink(real.c_str(), user.c_str()), 0);
        } else if (row.way == Way::LinkedGuardFolder) {
            MakeFolders(user);
            ASSERT_EQ(::chown(user.c_str(), kUser, kUser), 0);
            const std::string guardFolder = user + "/" + kGuardFolderName;
            ASSERT_EQ(::symlink((real + "/" + kGuardFolderName).c_str(), guardFolder.c_str()), 0);
            ASSERT_EQ(::lchown(guardFolder.c_str(), kUser, kUser), 0);
        }
    }
    ScratchFolder folder;
};

TEST_P(EjectGuardAccessTest, AMarkerCountsOnlyWhenItsOwnerMayOpenTheDrive) {
    const AccessRow& row = GetParam();
    ASSERT_TRUE(test::MakeDriveNode(folder / "dev", "sr0", 0, row.nodeGroup, row.nodeMode));
    const std::string node = folder / "dev/sr0";
    if (!row.acl.empty()) {
        const std::string acl = AclAttribute(row.acl);
        ASSERT_EQ(::setxattr(node.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
            << "this file system keeps no ACLs";
    }
    if (row.seatActive) {
        folder.write("seats/seat0",
                     "# This is private data. Do not parse.\nACTIVE=c2\nACTIVE_UID=" +
                         std::to_string(*row.seatActive) + "\n");
    }
    const std::string orvane = folder / "bin/orvane";
    MakeFolders(folder / "bin", 0755);
    ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", orvane));
    ::chmod(orvane.c_str(), 0755);
    Sleeper process(orvane, Account{kUser, kUser, row.groups});
    ASSERT_TRUE(process.running(orvane));
    WriteMarker(row, process.pid());
    if (row.processGone) process.stop();

    GuardPaths paths;
    paths.runtimeRoot = folder / "run";
    paths.dev = folder / "dev";
    paths.seats = folder / "seats";
    for (const Walk walk : {Walk::Openat2, Walk::Components}) {
        paths.walk = walk;
        EXPECT_EQ(EjectGuarded("sr0", paths), row.guarded)
            << (walk == Walk::Openat2 ? "with openat2" : "component by component");
    }
}

const std::vector<AclEntry> kNoAcl;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Markers, EjectGuardAccessTest,
    ::testing::Values(
        //        name                                       groups    node group, mode, ACL              seat's active user  way                   gone   guarded
        AccessRow{"access_through_the_cdrom_group",           {kCdrom}, kCdrom, 0660, kNoAcl,             std::nullopt, Way::Plain,             false, true},
        AccessRow{"access_through_the_acl",                   {},       0,      0600, NamedUserAcl(6, 6), std::nullopt, Way::Plain,             false, true},
        AccessRow{"acl_entry_cut_by_its_mask",                {},       0,      0600, NamedUserAcl(6, 4), std::nullopt, Way::Plain,             false, false},
        AccessRow{"active_user_of_the_seat",                  {},       0,      0600, kNoAcl,             kUser,        Way::Plain,             false, true},
        AccessRow{"another_user_active_on_the_seat",          {},       0,      0600, kNoAcl,             kUser + 1,    Way::Plain,             false, false},
        // A copy of sleep named orvane, run by an account that cannot open the drive (an SSH
        // login, a session in the background): it may not keep anyone's tray shut.
        AccessRow{"renamed_sleep_of_an_account_without_access", {},     kCdrom, 0660, kNoAcl,             std::nullopt, Way::Plain,             false, false},
        AccessRow{"group_that_may_only_read",                 {kCdrom}, kCdrom, 0640, kNoAcl,             std::nullopt, Way::Plain,             false, false},
        AccessRow{"marker_folder_is_a_link",                  {kCdrom}, kCdrom, 0660, kNoAcl,             std::nullopt, Way::LinkedGuardFolder, false, false},
        AccessRow{"runtime_folder_is_a_link",                 {kCdrom}, kCdrom, 0660, kNoAcl,             std::nullopt, Way::LinkedUserFolder,  false, false},
        AccessRow{"process_has_ended",                        {kCdrom}, kCdrom, 0660, kNoAcl,             std::nullopt, Way::Plain,             true,  false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A mount on the way is not crossed: the component walk compares file systems, openat2
// refuses by itself. A bind mount of a folder elsewhere stands in for one.
TEST(EjectGuardWalkTest, AMountInTheRuntimeFolderIsNotCrossed) {
    if (!test::RunningAsRoot()) GTEST_SKIP() << "needs root to mount";
    ScratchFolder folder;
    MakeFolders(folder / "run/0/orvane-eject-guard");
    ::umask(022);
    if (::system(("mount -t tmpfs none '" + (folder / "run/0/orvane-eject-guard") + "'").c_str()) !=
        0) {
        GTEST_SKIP() << "no mounts here";
    }
    folder.write("run/0/orvane-eject-guard/sr0", "1\n");
    const int user = ::open((folder / "run/0").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(user, 0);
    for (const Walk walk : {Walk::Openat2, Walk::Components}) {
        const int fd = OpenBeneath(user, "orvane-eject-guard/sr0", walk);
        EXPECT_LT(fd, 0) << (walk == Walk::Openat2 ? "with openat2" : "component by component");
        if (fd >= 0) ::close(fd);
    }
    ::close(user);
    ::system(("umount '" + (folder / "run/0/orvane-eject-guard") + "'").c_str());
}

// The credentials the kernel checks at open() are the file-system ids, with the process's
// groups; a capability to override access counts as access.
TEST(EjectGuardCredentialsTest, ReadsTheFileSystemIdsGroupsAndOverride) {
    const std::string status =
        "Name:\torvane\nUid:\t1000\t1001\t1002\t1003\nGid:\t100\t101\t102\t103\n"
        "Groups:\t24 27 \nCapEff:\t0000000000000002\n";
    const std::optional<Credentials> who = ReadCredentials(status);
    ASSERT_TRUE(who);
    EXPECT_EQ(who->uid, 1003u);
    EXPECT_EQ(who->gid, 103u);
    EXPECT_EQ(who->groups, (std::vector<gid_t>{24, 27}));
    EXPECT_TRUE(who->overridesAccess);
    EXPECT_FALSE(ReadCredentials("Uid:\t1000\t1000\nGid:\t1\t1\t1\t1\nGroups:\n"));
    EXPECT_FALSE(ReadCredentials("Uid:\t1000\t1000\t1000\t1000\nGroups:\n"));
    const std::optional<Credentials> plain =
        ReadCredentials("Uid:\t7\t7\t7\t7\nGid:\t7\t7\t7\t7\nGroups:\t\nCapEff:\t0\n");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->groups.empty());
    EXPECT_FALSE(plain->overridesAccess);
}

}  // namespace
}  // namespace orv::lnx
