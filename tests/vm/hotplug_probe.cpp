// A CD drive plugged in and pulled out while the guest runs, as a USB drive comes and goes,
// with the eject button pressed after each step: a lock the program holds keeps its own
// drive shut and no other, even one that comes back under the same name. Runs in the
// guest's second phase (systemd-udevd with our rule and guard; see guest_init.sh).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>  // the kernel header uses INT_MAX without including it
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "ports/linux/drives/disk_instance.h"
#include "ports/linux/drives/held_locks.h"
#include "tests/vm/child_probe.h"
#include "tests/vm/host_link.h"
#include "tests/vm/lock_holder.h"
#include "tests/vm/udev_log.h"

namespace orv::vm {
namespace {

constexpr const char* kPlugId = "usbcd";  // QEMU's id of the plugged drive
constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kStep = std::chrono::milliseconds(200);

std::set<std::string> CdromNodes() {
    std::set<std::string> nodes;
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        const std::string name = entry.path().filename();
        if (name.rfind("sr", 0) == 0) nodes.insert(entry.path());
    }
    return nodes;
}

// A door lock that is not the program's (udev's lock of a disc, another program's).
bool LockDoorByHand(const std::string& device, bool locked) {
    const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = ::ioctl(fd, CDROM_LOCKDOOR, locked ? 1 : 0) == 0;
    ::close(fd);
    return done;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

enum class Press { Kept, Opened };
void PrintTo(Press press, std::ostream* out) {
    *out << (press == Press::Kept ? "kept shut" : "opened");
}

// Who runs the program: root, or a desktop user (see PrepareDesktopUser).
struct Account {
    const char* name;
    uid_t uid;
};
void PrintTo(const Account& account, std::ostream* out) {
    *out << account.name;
}

// The desktop user's runtime folder, as the login manager makes it, where the program
// leaves its markers. The user reaches the drives through the group cdrom (see plug()).
void PrepareDesktopUser() {
    const std::string runtime = "/run/user/" + std::to_string(kDesktopUser.uid);
    std::filesystem::create_directories(runtime);
    ASSERT_EQ(::chown(runtime.c_str(), kDesktopUser.uid, kDesktopUser.gid), 0);
    ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);
}

class HotplugEjectButtonTest : public ::testing::TestWithParam<Account> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::getenv("UDEVD_LOG")) << "udevd is not running in this phase";
        if (GetParam().uid != 0) PrepareDesktopUser();
    }
    std::string MarkerOf(const std::string& name) const {
        return "/run/user/" + std::to_string(GetParam().uid) + "/" + lnx::kGuardFolderName + "/" +
               name;
    }
    void TearDown() override {
        holder.reset();
        if (plugged) host.unplugDrive(kPlugId);
        Settle();
    }

    // Plugs the drive in and waits for its node; the button's requests are then polled.
    std::string plug() {
        const std::set<std::string> before = CdromNodes();
        EXPECT_TRUE(host.plugDrive(kPlugId));
        plugged = true;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& node : CdromNodes()) {
                if (before.count(node) != 0) continue;
                Settle();
                // As udev's default rules leave a CD drive's node (not in this small root).
                EXPECT_EQ(::chown(node.c_str(), 0, kCdromGroup), 0);
                EXPECT_EQ(::chmod(node.c_str(), 0660), 0);
                const std::string name = lnx::KernelNameOf(node);
                std::ofstream("/sys/block/" + name + "/events_poll_msecs") << "2000";
                return node;
            }
            std::this_thread::sleep_for(kStep);
        }
        ADD_FAILURE() << "the plugged drive got no node";
        return {};
    }
    void unplug(const std::string& node) {
        ASSERT_TRUE(host.unplugDrive(kPlugId));
        plugged = false;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::filesystem::exists(node) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kStep);
        }
        ASSERT_FALSE(std::filesystem::exists(node)) << "the pulled drive's node stayed";
        Settle();
    }
    // Presses the button on a closed tray and tells whether the tray opened; the guard's
    // answer, when udev asked it, goes to `guard` ("succeeded", "failed" or "").
    Press press(const std::string& node, std::string& guard) {
        const std::string name = lnx::KernelNameOf(node);
        EXPECT_FALSE(host.state(kPlugId).trayOpen);
        const std::streamoff offset = LogSize();
        host.pressEjectButton(kPlugId);
        const bool askedForSure = host.state(kPlugId).locked;
        guard.clear();
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string log = LogFrom(offset);
            if (GuardAnswered(log, name, "succeeded")) guard = "succeeded";
            if (GuardAnswered(log, name, "failed")) guard = "failed";
            if (!guard.empty() || (!askedForSure && host.state(kPlugId).trayOpen)) break;
            std::this_thread::sleep_for(kStep);
        }
        Settle();
        if (!host.state(kPlugId).trayOpen) return Press::Kept;
        host.pushTrayIn(kPlugId);
        return Press::Opened;
    }

    HostLink& host = HostLink::instance();
    std::unique_ptr<LockHolder> holder;
    bool plugged = false;
};

TEST_P(HotplugEjectButtonTest, ALockFollowsItsDriveAndNeverAStaleOne) {
    std::string guard;
    const std::string node = plug();
    ASSERT_FALSE(node.empty());
    const std::string name = lnx::KernelNameOf(node);

    // Plugged in, nobody's lock: the button opens the tray.
    EXPECT_EQ(press(node, guard), Press::Opened);

    // The program locks the drive: its marker names the disk, and the button is refused.
    // (The kernel numbers the medium too, and notices a tray that moved when the device is
    // next opened, as the lock opens it: the number is read once the door is locked, which
    // holds it still.)
    holder = std::make_unique<LockHolder>(node, GetParam().uid);
    ASSERT_TRUE(holder->locked());
    const std::string first = lnx::DiskInstance(name);
    ASSERT_FALSE(first.empty()) << "this kernel numbers no disks";
    const std::string marker = MarkerOf(name);
    EXPECT_EQ(ReadText(marker), std::to_string(holder->pid()) + "\n" + first + "\n");
    EXPECT_EQ(press(node, guard), Press::Kept);
    EXPECT_EQ(guard, "succeeded");

    // Pulled out while locked, plugged back in: the same name, another disk, no lock of ours.
    unplug(node);
    ASSERT_EQ(plug(), node) << "the drive came back under another name";
    EXPECT_NE(lnx::DiskInstance(name), first);
    EXPECT_FALSE(host.state(kPlugId).locked) << "a new drive came back locked";
    EXPECT_EQ(press(node, guard), Press::Opened);

    // Someone else's lock on the new disk (udev locks a disc's drive itself): the program's
    // marker of the disk that went must not keep it shut.
    ASSERT_TRUE(LockDoorByHand(node, true));
    EXPECT_EQ(press(node, guard), Press::Opened);
    EXPECT_EQ(guard, "failed");

    // The program ends: it sends nothing to the disk it never locked, and its marker goes.
    ASSERT_TRUE(LockDoorByHand(node, true));
    holder->end(WayOut::Exit);
    holder->wait();
    EXPECT_TRUE(host.state(kPlugId).locked) << "the program unlocked a drive it never locked";
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_TRUE(LockDoorByHand(node, false));

    // Locked again by a program on the new disk: the button is refused again.
    holder = std::make_unique<LockHolder>(node, GetParam().uid);
    ASSERT_TRUE(holder->locked());
    const std::string second = lnx::DiskInstance(name);
    EXPECT_NE(second, first);
    EXPECT_EQ(ReadText(marker), std::to_string(holder->pid()) + "\n" + second + "\n");
    EXPECT_EQ(press(node, guard), Press::Kept);
    EXPECT_EQ(guard, "succeeded");
    holder->end(WayOut::Exit);
    holder->wait();
    EXPECT_FALSE(host.state(kPlugId).locked);
    EXPECT_EQ(press(node, guard), Press::Opened);
}

INSTANTIATE_TEST_SUITE_P(Accounts, HotplugEjectButtonTest,
                         ::testing::Values(Account{"root", 0},
                                           Account{"desktop_user", kDesktopUser.uid}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::vm
