// The UDisks2 mounter against a stand-in service of our own (fake_udisks.py) on a private
// bus: answers, refusals in the service's words, a disc without files, no service at all
// (the plain mounter is asked), and an answer held back while the event loop goes on
// ticking, which is what keeps the icon spinning during a password prompt.
#include "ports/linux/drives/udisks_mounter.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sstream>

#include "os_test_folder.h"
#include "ports/linux/drives/drives.h"
#include "private_bus.h"
#include "qt_test_app.h"

#ifndef ORVANE_FAKE_UDISKS
#error "the build names the stand-in service's script"
#endif

namespace orv::lnx {
namespace {

using test::ScratchFolder;

const std::string kDevice = "/dev/sr0";

// Records what it is asked; every answer is a refusal of its own.
class RecordingFallback : public Mounter {
public:
    void unmount(const std::string& device, UnmountDone done) override {
        calls.push_back("unmount " + device);
        done(false, "fallback");
    }
    void mount(const std::string& device, MountDone done) override {
        calls.push_back("mount " + device);
        done(std::nullopt, "fallback");
    }
    std::vector<std::string> calls;
};

// What one call answered, once it has.
struct Answer {
    bool arrived = false;
    bool ok = false;
    std::string folderOrReason;
};

class UDisksMounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_TRUE(QDBusConnection::connectToBus(bus.address(), kProgram).isConnected());
    }
    void TearDown() override {
        mounter.reset();
        QDBusConnection::disconnectFromBus(kProgram);
        if (service.state() != QProcess::NotRunning) {
            service.kill();
            service.waitForFinished(5000);
        }
        bus.stop();
    }
    // Starts the stand-in in `mode` and waits until it owns the service's name.
    void startService(const QString& mode) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CALL_LOG"), QString::fromStdString(folder / "calls"));
        environment.insert(QStringLiteral("MOUNT_POINT"), QStringLiteral("/media/u/MY DISC"));
        service.setProcessEnvironment(environment);
        service.setProcessChannelMode(QProcess::ForwardedChannels);
        // Debian's own Python, which python3-dbus and python3-gi belong to.
        service.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(ORVANE_FAKE_UDISKS), bus.address(), mode});
        ASSERT_TRUE(service.waitForStarted(5000));
        QDBusConnection bus(kProgram);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return service.state() == QProcess::NotRunning ||
                       bus.interface()
                           ->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2"))
                           .value();
            },
            30000));
        ASSERT_NE(service.state(), QProcess::NotRunning)
            << "the stand-in service did not start (python3-dbus, python3-gi?)";
    }
    // Ends the stand-in and waits until the bus has let go of its name.
    void stopService() {
        service.kill();
        service.waitForFinished(5000);
        QDBusConnection bus(kProgram);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !bus.interface()
                            ->isServiceRegistered(QStringLiteral("org.freedesktop.UDisks2"))
                            .value();
            },
            30000));
    }
    UDisksMounter& make() {
        mounter =
            std::make_unique<UDisksMounter>(fallback, [] { return QDBusConnection(kProgram); });
        return *mounter;
    }
    static Answer Mount(UDisksMounter& m) {
        Answer answer;
        m.mount(kDevice,
                [&answer](const std::optional<std::string>& folder, const std::string& why) {
                    answer = {true, folder.has_value(), folder.value_or(why)};
                });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.arrived; }, 30000));
        return answer;
    }
    static Answer Unmount(UDisksMounter& m) {
        Answer answer;
        m.unmount(kDevice, [&answer](bool unmounted, const std::string& why) {
            answer = {true, unmounted, why};
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.arrived; }, 30000));
        return answer;
    }

    static constexpr const char* kProgram = "orvane-udisks-test";
    QApplication& app = test::QtApp();
    ScratchFolder folder;
    test::PrivateBus bus;
    QProcess service;
    std::shared_ptr<RecordingFallback> fallback = std::make_shared<RecordingFallback>();
    std::unique_ptr<UDisksMounter> mounter;
};

TEST_F(UDisksMounterTest, AnswersComeFromTheServiceInItsOwnWords) {
    const struct {
        const char* name;
        const char* mode;
        bool mounted;
        std::string mountAnswer;  // the folder, or the reason
        bool unmounted;
        std::string unmountReason;
    } rows[] = {
        {"service mounts and unmounts", "ok", true, "/media/u/MY DISC", true, ""},
        {"not authorized", "refuse", false, "Not authorized to perform operation", false,
         "Not authorized to perform operation"},
        {"a program holds the disc", "busy", true, "/media/u/MY DISC", false,
         "Error unmounting /dev/sr0: target is busy: held by viewer (pid 4242)"},
        {"no disc with files", "nofs", false, "No disc with files in /dev/sr0", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        startService(QString::fromLatin1(row.mode));
        UDisksMounter& m = make();
        const Answer mounted = Mount(m);
        EXPECT_EQ(mounted.ok, row.mounted);
        EXPECT_EQ(mounted.folderOrReason, row.mountAnswer);
        if (std::string(row.mode) != "nofs") {
            const Answer unmounted = Unmount(m);
            EXPECT_EQ(unmounted.ok, row.unmounted);
            EXPECT_EQ(unmounted.folderOrReason, row.unmountReason);
        }
        EXPECT_TRUE(fallback->calls.empty()) << "the service answered; no other way is tried";
        EXPECT_EQ(m.outstanding(), 0);
        stopService();
        ::unlink((folder / "calls").c_str());
    }
}

TEST_F(UDisksMounterTest, WithoutTheServiceThePlainMounterIsAsked) {
    UDisksMounter& m = make();
    EXPECT_EQ(Mount(m).folderOrReason, "fallback");
    EXPECT_EQ(Unmount(m).folderOrReason, "fallback");
    EXPECT_EQ(fallback->calls,
              (std::vector<std::string>{"mount " + kDevice, "unmount " + kDevice}));
}

TEST_F(UDisksMounterTest, WithoutAnyBusThePlainMounterIsAsked) {
    mounter = std::make_unique<UDisksMounter>(
        fallback, [] { return QDBusConnection(QStringLiteral("orvane-no-such-connection")); });
    EXPECT_EQ(Mount(*mounter).folderOrReason, "fallback");
    EXPECT_EQ(fallback->calls, std::vector<std::string>{"mount " + kDevice});
}

// The stand-in holds its answer until told: the call has returned, the event loop goes on
// delivering timer ticks (the icon's spin), and the answer arrives when released.
TEST_F(UDisksMounterTest, TheEventLoopRunsWhileTheServiceTakesItsTime) {
    startService(QStringLiteral("hold"));
    UDisksMounter& m = make();
    Answer answer;
    m.mount(kDevice, [&answer](const std::optional<std::string>& folder, const std::string& why) {
        answer = {true, folder.has_value(), folder.value_or(why)};
    });
    EXPECT_FALSE(answer.arrived);
    int ticks = 0;
    QTimer spin;
    QObject::connect(&spin, &QTimer::timeout, [&ticks] { ++ticks; });
    spin.start(10);
    // Wait until the stand-in has the Mount call in hand, then for ticks meanwhile.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return folder.read("calls").find("mount") != std::string::npos; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20; }, 30000));
    EXPECT_FALSE(answer.arrived);
    EXPECT_EQ(m.outstanding(), 1);

    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/control"),
        QStringLiteral("org.orvane.FakeControl"), QStringLiteral("Release"));
    QDBusConnection(kProgram).asyncCall(release);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.arrived; }, 30000));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.folderOrReason, "/media/u/MY DISC");
    EXPECT_EQ(m.outstanding(), 0);
}

// The program's end waits for an unmount still on its way, and no longer than it is told.
TEST_F(UDisksMounterTest, SettleWaitsForTheAnswerWithinItsLimit) {
    startService(QStringLiteral("hold"));
    UDisksMounter& m = make();
    bool unmounted = false;
    m.unmount(kDevice, [&unmounted](bool ok, const std::string&) { unmounted = ok; });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return folder.read("calls").find("unmount") != std::string::npos; }, 30000));
    m.settle(200);  // nobody releases: the limit ends the wait
    EXPECT_FALSE(unmounted);
    EXPECT_EQ(m.outstanding(), 1);
    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/control"),
        QStringLiteral("org.orvane.FakeControl"), QStringLiteral("Release"));
    QDBusConnection(kProgram).asyncCall(release);
    m.settle(30000);
    EXPECT_TRUE(unmounted);
    EXPECT_EQ(m.outstanding(), 0);
}

// The calls the stand-in received, one word each ("mount", "unmount"), in order.
std::vector<std::string> CallsMade(const ScratchFolder& folder) {
    std::vector<std::string> calls;
    std::istringstream lines(folder.read("calls"));
    for (std::string line; std::getline(lines, line);) {
        if (line == "mount" || line == "unmount") calls.push_back(line);
    }
    return calls;
}

// The tray of a mounted disc through the drive system: the door command waits for the
// unmount's answer, and a refusal keeps the disc mounted and says what holds it.
TEST_F(UDisksMounterTest, AnEjectOfAMountedDiscWaitsForItsUnmount) {
    const std::string device = folder.write("dev/sr0", "not a real drive");
    folder.write("sys/class/block/sr0/device/type", "5\n");  // sysfs calls it a CD-ROM drive
    folder.write("mountinfo", "30 1 11:0 / /media/u/DISC ro - iso9660 " + device + " ro\n");
    std::vector<std::string> reports;
    const auto drivesOn = [&](UDisksMounter& m) {
        auto shared = std::shared_ptr<Mounter>(&m, [](Mounter*) {});
        LinuxDrives drives({folder / "sys", folder / "dev", folder / "mountinfo"}, shared);
        drives.setFailureReport(
            [&](DriveWork work, const std::string& drive, const std::string& reason) {
                reports.push_back((work == DriveWork::OpenTray ? "tray " : "explore ") + drive +
                                  ": " + reason);
            });
        return drives;
    };

    // Held by a program: no door command, the reason is reported.
    startService(QStringLiteral("busy"));
    {
        LinuxDrives drives = drivesOn(make());
        drives.moveTray({device, true, "", ""});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 30000));
        EXPECT_EQ(reports, std::vector<std::string>{"tray " + device +
                                                    ": Error unmounting /dev/sr0: target is "
                                                    "busy: held by viewer (pid 4242)"});
        EXPECT_EQ(CallsMade(folder), std::vector<std::string>{"unmount"});
    }
    stopService();
    ::unlink((folder / "calls").c_str());
    reports.clear();

    // An answer that takes its time: the tray waits for it. This "drive" refuses the eject
    // (it is a plain file), which puts the disc back: the mount call shows the door
    // command came after the unmount's answer, not before.
    startService(QStringLiteral("hold"));
    LinuxDrives drives = drivesOn(make());
    drives.moveTray({device, true, "", ""});
    // Only the unmount is on its way: a door command sent at once would already have
    // asked for the remount.
    EXPECT_EQ(mounter->outstanding(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CallsMade(folder).empty(); }, 30000));
    EXPECT_EQ(CallsMade(folder), std::vector<std::string>{"unmount"});
    EXPECT_EQ(mounter->outstanding(), 1);
    QDBusMessage release = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.UDisks2"), QStringLiteral("/control"),
        QStringLiteral("org.orvane.FakeControl"), QStringLiteral("Release"));
    QDBusConnection(kProgram).asyncCall(release);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallsMade(folder).size() == 2; }, 30000));
    EXPECT_EQ(CallsMade(folder), (std::vector<std::string>{"unmount", "mount"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace orv::lnx
