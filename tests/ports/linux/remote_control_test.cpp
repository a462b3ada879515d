// The command service on a private session bus: each method reaches the core as its command
// and the core's refusal comes back as a named error; malformed calls never reach the core;
// the Locked property and its change signal; and a second start's delivery.
#include "ports/linux/remote_control.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "private_bus.h"
#include "qt_test_app.h"

namespace orv::lnx {
namespace {

// The core's side as far as the service sees it: records commands, answers as told.
class RecordingCore : public CoreEvents {
public:
    std::vector<ProgramCommand> commands;
    CommandOutcome answer = CommandOutcome::Done;

    // The reply is called before onCommand returns, so the service receives `answer` within the
    // same call.
    void onCommand(const ProgramCommand& command,
                   const std::function<void(CommandOutcome)>& reply) override {
        commands.push_back(command);
        reply(answer);
    }
    void onTimer(TimerId) override {}
    void onTrayCallback(std::uint32_t) override {}
    void onMenuCommand(MenuItemId, int) override {}
    void shutdown() override {}
    Menu onMenuAboutToShow() override { return {}; }
    Menu ContextMenu() const override { return {}; }
    void onDriveWorkFailed(DriveWork, const std::string&, const std::string&) override {}
    void sessionEnding() override {}
    void sessionEndCancelled() override {}
    void onTrayOpened(const std::string&) override {}
    void onDriveAdded(const std::string&) override {}
    void onDriveRemoved(const std::string&) override {}
};

// Each test starts its own dbus-daemon and connects the service on the named connection kProgram.
// ASSERT_NO_FATAL_FAILURE stops SetUp when the bus failed to start, since start's assertions
// return only from start.
class CommandServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(bus.start());
        service = std::make_unique<CommandService>(
            core, QDBusConnection::connectToBus(bus.address(), kProgram));
        ASSERT_TRUE(service->registered());
    }
    void TearDown() override {
        // The service is destroyed before its connection is dropped, and both named connections
        // are dropped before the daemon is killed, as PrivateBus requires.
        service.reset();
        QDBusConnection::disconnectFromBus(kProgram);
        QDBusConnection::disconnectFromBus(kClient);
        bus.stop();
    }
    // Connecting with a name already in use returns that existing connection, so repeated calls
    // share one client connection.
    QDBusConnection client() const { return QDBusConnection::connectToBus(bus.address(), kClient); }
    // Calls a method of the service and waits for its answer, the event loop running.
    QDBusMessage call(const QString& interface, const QString& member, const QVariantList& args) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QString::fromLatin1(kCommandService),
                                           QString::fromLatin1(kCommandPath), interface, member);
        message.setArguments(args);
        // The service answers on this thread's event loop, so the wait must keep processing
        // events. Waiting 6 s against the call's 5 s timeout lets a timeout arrive as an error
        // reply, not as a stalled wait.
        QDBusPendingCall pending = client().asyncCall(message, 5000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000));
        return pending.reply();
    }
    QDBusMessage command(const QString& member, const QVariantList& args = {}) {
        return call(QString::fromLatin1(kCommandInterface), member, args);
    }

    static constexpr const char* kProgram = "orvane-command-test-program";
    static constexpr const char* kClient = "orvane-command-test-client";
    QApplication& app = test::QtApp();
    test::PrivateBus bus;
    RecordingCore core;
    std::unique_ptr<CommandService> service;
};

// In each row, `reaches` nullopt means the call must be rejected before the core hears of it, and
// an empty `error` means a plain reply is expected. For example, Eject "sr9" answered with
// UnknownDrive must come back as the error prefix plus "UnknownDrive", with 'sr9' in the message.
// An empty needle matches any message.
TEST_F(CommandServiceTest, MethodsReachTheCoreAndRefusalsComeBackNamed) {
    struct Row {
        const char* name;
        QString member;
        QVariantList args;
        CommandOutcome answer;
        std::optional<ProgramCommand> reaches;  // nullopt: the core never hears of it
        QString error;                          // empty: a plain reply
        const char* messageNeedle;
    };
    const QString prefix = QStringLiteral("example.orvane.Orvane.Error.");
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    const Row rows[] = {
        {"eject a drive",
         "Eject",
         {QStringLiteral("/dev/sr0")},
         CommandOutcome::Done,
         ProgramCommand{CommandName::Eject, "/dev/sr0"},
         {},
         ""},
        {"close the primary drive",
         "Close",
         {QString()},
         CommandOutcome::Done,
         ProgramCommand{CommandName::Close, ""},
         {},
         ""},
        {"lock", "Lock", {}, CommandOutcome::Done, ProgramCommand{CommandName::Lock, ""}, {}, ""},
        {"unknown drive",
         "Eject",
         {QStringLiteral("sr9")},
         CommandOutcome::UnknownDrive,
         ProgramCommand{CommandName::Eject, "sr9"},
         prefix + "UnknownDrive",
         "'sr9'"},
        {"locked",
         "Info",
         {},
         CommandOutcome::DrivesLocked,
         ProgramCommand{CommandName::Info, ""},
         prefix + "DrivesLocked",
         "unlock them first"},
        {"busy",
         "Exit",
         {},
         CommandOutcome::Busy,
         ProgramCommand{CommandName::Exit, ""},
         prefix + "Busy",
         "--exit was not run"},
        {"eject without its drive",
         "Eject",
         {},
         CommandOutcome::Done,
         std::nullopt,
         invalid,
         "takes one string"},
        {"a drive given to the lock",
         "Lock",
         {QStringLiteral("/dev/sr0")},
         CommandOutcome::Done,
         std::nullopt,
         invalid,
         "takes no arguments"},
        {"a number for a drive", "Eject", {42}, CommandOutcome::Done, std::nullopt, invalid, ""},
        {"a line break in the drive",
         "Eject",
         {QStringLiteral("/dev/sr0\nExit")},
         CommandOutcome::Done,
         std::nullopt,
         invalid,
         "control characters"},
        {"a huge drive name",
         "Eject",
         {QString(5000, QLatin1Char('x'))},
         CommandOutcome::Done,
         std::nullopt,
         invalid,
         "too long"},
        {"an unknown method",
         "Format",
         {},
         CommandOutcome::Done,
         std::nullopt,
         QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The log is cleared and the core's answer set before each call, so a row sees only its
        // own command.
        core.commands.clear();
        core.answer = row.answer;
        const QDBusMessage reply = command(row.member, row.args);
        if (row.reaches) {
            EXPECT_EQ(core.commands, std::vector{*row.reaches});
        } else {
            EXPECT_TRUE(core.commands.empty());
        }
        if (row.error.isEmpty()) {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << reply.errorMessage().toStdString();
        } else {
            EXPECT_EQ(reply.errorName(), row.error) << reply.errorMessage().toStdString();
            EXPECT_TRUE(reply.errorMessage().contains(QString::fromUtf8(row.messageNeedle)))
                << reply.errorMessage().toStdString();
        }
    }
}

TEST_F(CommandServiceTest, LockedIsAPropertyWithAChangeSignal) {
    // Properties.Get returns the value wrapped in a variant, which is unwrapped to a bool.
    const auto locked = [&] {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QString::fromLatin1(kCommandInterface), QStringLiteral("Locked")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    };
    // Another program on the bus watching the service, as a panel applet would.
    QProcess monitor;
    // gdbus monitor prints the messages on the bus whose destination is the command service,
    // including its PropertiesChanged signals. The fixed wait gives its match rule time to be set.
    monitor.start(QStringLiteral("gdbus"),
                  {QStringLiteral("monitor"), QStringLiteral("--address"), bus.address(),
                   QStringLiteral("--dest"), QString::fromLatin1(kCommandService)});
    ASSERT_TRUE(monitor.waitForStarted(5000)) << "gdbus is not installed";
    QTest::qWait(1000);  // its match rule is in place
    QByteArray seen;
    // Output is accumulated because each read drains the pipe. The count covers everything seen so
    // far, not just the newest chunk.
    const auto changes = [&] {
        seen += monitor.readAllStandardOutput();
        return seen.count("PropertiesChanged");
    };

    EXPECT_FALSE(locked());
    service->setLocked(true);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes() == 1; }, 5000)) << seen.toStdString();
    EXPECT_TRUE(seen.contains("{'Locked': <true>}")) << seen.toStdString();
    // Setting the value it already holds must emit nothing. After the count reaches 2, the extra
    // 300 ms wait catches any further signal arriving late.
    service->setLocked(true);  // no change, no signal
    service->setLocked(false);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes() == 2; }, 5000)) << seen.toStdString();
    QTest::qWait(300);
    EXPECT_EQ(changes(), 2) << seen.toStdString();
    EXPECT_TRUE(seen.contains("{'Locked': <false>}")) << seen.toStdString();
    monitor.kill();
    monitor.waitForFinished(5000);

    const QDBusMessage all =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
             {QString::fromLatin1(kCommandInterface)});
    EXPECT_TRUE(
        qdbus_cast<QVariantMap>(all.arguments().value(0)).contains(QStringLiteral("Locked")));
    // Set must be refused with PropertyReadOnly and leave Locked false.
    const QDBusMessage set =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {QString::fromLatin1(kCommandInterface), QStringLiteral("Locked"),
              QVariant::fromValue(QDBusVariant(true))});
    EXPECT_EQ(set.errorName(), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    EXPECT_FALSE(locked());
}

// The sender blocks in another thread while this thread's qWaitFor runs the service. A status of
// -1 means no result yet; 0 is expected when the core answers Done, and 1 when it refuses.
TEST_F(CommandServiceTest, ASecondStartDeliversAndReportsTheRefusal) {
    // The sender blocks on its call; the service answers on this thread's event loop.
    struct Row {
        const char* name;
        CommandOutcome answer;
        int status;
    };
    const Row rows[] = {{"taken", CommandOutcome::Done, 0},
                        {"refused", CommandOutcome::UnknownDrive, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core.commands.clear();
        core.answer = row.answer;
        std::atomic<int> status{-1};
        std::thread sender([&] {
            // The client connection is opened inside the sender thread, and SendToRunningCopy's
            // return value is stored in the atomic for this thread to read.
            status = SendToRunningCopy({CommandName::Eject, "sr1"}, "orvane",
                                       QDBusConnection::connectToBus(bus.address(), kClient));
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return status != -1; }, 10000));
        sender.join();
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(core.commands, (std::vector<ProgramCommand>{{CommandName::Eject, "sr1"}}));
    }
}

}  // namespace
}  // namespace orv::lnx
