// The disc information balloon on the desktop: the Notify arguments built for odd disc
// labels, and the choice between the notification service and the balloon beside the icon,
// on a private session bus with and without a recording stand-in for the service.
#include "ports/linux/tray/balloon.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QXmlStreamReader>
#include <csignal>
#include <vector>

#include "os_test_folder.h"
#include "private_bus.h"
#include "qt_test_app.h"

// Failures print the text, not the bytes of the string object.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace orv::lnx {
namespace {

// What a server that reads markup makes of the body: the text inside an element, read by
// an XML reader; an error when the body is no well-formed markup.
QString ReadAsMarkup(const QString& body) {
    QXmlStreamReader reader(QStringLiteral("<body>") + body + QStringLiteral("</body>"));
    reader.readNextStartElement();
    const QString text = reader.readElementText();
    return reader.hasError() ? QStringLiteral("<markup error: %1>").arg(reader.errorString())
                             : text;
}

TEST(NotifyArgumentsTest, OddLabelsReachTheServerAsWritten) {
    const QString ascii300 = QString(QStringLiteral("<&>")).repeated(100);
    const struct {
        const char* name;
        QString title;
        QString text;
        QString shown;          // what the user should read in the body
        QString shownInMarkup;  // the same where a markup server differs
    } rows[] = {
        {"a tag", "Disc Info: /dev/sr0 (<b>)", "Status: Disc Ready\r\n\r\n<b>x</b>",
         "Status: Disc Ready\n\n<b>x</b>", ""},
        {"an ampersand", "Disc Info: /dev/sr0 (a & b)", "a & b", "a & b", ""},
        {"a double quote", "Disc Info: /dev/sr0 (x\"y)", "x\"y", "x\"y", ""},
        {"text that looks like an entity", "&lt;", "&lt; &amp;", "&lt; &amp;", ""},
        {"non-ASCII", QString::fromUtf8("Disc Info: /dev/sr0 (Ärger €5 日本)"),
         QString::fromUtf8("Ärger €5 日本\r\nØ"), QString::fromUtf8("Ärger €5 日本\nØ"), ""},
        {"300 characters", ascii300, ascii300, ascii300, ""},
        {"a control character",
         "A\x01"
         "B",
         "A\x01"
         "B",
         "A\x01"
         "B",
         "A\uFFFD"
         "B"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool markup : {false, true}) {
            SCOPED_TRACE(markup ? "server reads markup" : "server shows plain text");
            const QVariantList args = NotifyArguments(row.title, row.text, 5, markup);
            ASSERT_EQ(args.size(), 8);
            EXPECT_EQ(args[0].toString(), "Orvane");
            // The protocol's id is a 32-bit unsigned number; any other type fails the call.
            EXPECT_EQ(args[1].metaType(), QMetaType::fromType<uint>());
            EXPECT_EQ(args[1].toUInt(), 5u);
            EXPECT_EQ(args[2].toString(), "dialog-information");
            // The summary is plain text by the protocol: never escaped.
            EXPECT_EQ(args[3].toString(), row.title);
            const QString body = args[4].toString();
            if (markup) {
                const QString expected =
                    row.shownInMarkup.isEmpty() ? row.shown : row.shownInMarkup;
                EXPECT_EQ(ReadAsMarkup(body), expected) << body.toStdString();
            } else {
                EXPECT_EQ(body, row.shown);
            }
            EXPECT_TRUE(args[5].toStringList().isEmpty());
            EXPECT_TRUE(args[6].toMap().isEmpty());
            EXPECT_EQ(args[7].toInt(), -1);
        }
    }
}

// ---- On a private session bus ---------------------------------------------------------------

// A stand-in for the notification server: answers what the balloon asks and records it.
class FakeNotifications : public QDBusVirtualObject {
public:
    struct Call {
        QString member;
        QVariantList arguments;
    };
    QStringList capabilities;
    std::vector<Call> calls;
    uint nextId = 7;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != "org.freedesktop.Notifications") return false;
        calls.push_back({message.member(), message.arguments()});
        QDBusMessage reply = message.createReply();
        if (message.member() == "GetCapabilities") {
            reply << capabilities;
        } else if (message.member() == "Notify") {
            reply << QVariant::fromValue(nextId++);
        }
        connection.send(reply);
        return true;
    }
    int count(const QString& member) const {
        int n = 0;
        for (const Call& call : calls) n += call.member == member ? 1 : 0;
        return n;
    }
    const Call* last(const QString& member) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->member == member) return &*it;
        }
        return nullptr;
    }
};

class BalloonBusTest : public ::testing::Test {
protected:
    void SetUp() override { startBus(false); }
    // A bus of the test's own, which can start only what the test gives it: with
    // `onDemandServer`, the stand-in server of fake_notifications.py, as the bus of a session
    // starts most notification servers.
    void startBus(bool onDemandServer) {
        QPixmap picture(16, 16);
        picture.fill(Qt::yellow);
        icon.setIcon(QIcon(picture));
        const QString services = QString::fromStdString(folder / "services");
        QDir().mkpath(services);
        serverLog = QString::fromStdString(folder / "server.log");
        if (onDemandServer) {
            QFile file(services + "/org.freedesktop.Notifications.service");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[D-BUS Service]\nName=org.freedesktop.Notifications\n"
                                      "Exec=/usr/bin/python3 %1 %2\n")
                           .arg(QStringLiteral(ORVANE_FAKE_NOTIFICATIONS), serverLog)
                           .toUtf8());
        }
        const QString config = QString::fromStdString(folder / "bus.conf");
        QFile conf(config);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                  "Configuration 1.0//EN\" \"http://www.freedesktop.org/"
                                  "standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>session</"
                                  "type><listen>unix:tmpdir=/tmp</listen>"
                                  "<auth>EXTERNAL</auth><servicedir>%1</servicedir>"
                                  "<policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                  "</policy></busconfig>")
                       .arg(services)
                       .toUtf8());
        conf.close();
        ASSERT_NO_FATAL_FAILURE(bus.start(config));
        const QDBusConnection program = QDBusConnection::connectToBus(bus.address(), kProgram);
        ASSERT_TRUE(program.isConnected()) << bus.address().toStdString();
    }
    void TearDown() override {
        // The server the bus started, by the id it logged.
        for (const QString& line : serverLines()) {
            if (line.startsWith("pid ")) ::kill(line.mid(4).toInt(), SIGTERM);
        }
        QDBusConnection::disconnectFromBus(kServer);
        QDBusConnection::disconnectFromBus(kProgram);
        bus.stop();
    }
    // Registers the stand-in under the service's well-known name, from a second connection.
    void startServer() {
        QDBusConnection server = QDBusConnection::connectToBus(bus.address(), kServer);
        ASSERT_TRUE(server.registerVirtualObject("/org/freedesktop/Notifications", &fake));
        ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
    }
    bool waitForCalls(const QString& member, int count) {
        return QTest::qWaitFor([&] { return fake.count(member) >= count; }, 5000);
    }

    // What the stand-in server the bus started has logged, one call a line.
    QStringList serverLines() const {
        QFile file(serverLog);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList serverCalls(const QString& member) const {
        QStringList out;
        for (const QString& line : serverLines()) {
            if (line.startsWith(member + " ") || line == member) out << line;
        }
        return out;
    }

    static constexpr const char* kProgram = "orvane-balloon-test-program";
    static constexpr const char* kServer = "orvane-balloon-test-server";
    QApplication& app = test::QtApp();  // first: every Qt object below needs it
    test::ScratchFolder folder;
    QString serverLog;
    test::PrivateBus bus;
    QSystemTrayIcon icon;
    FakeNotifications fake;
};

// Counts the warnings Qt reports while it is alive: falling back must stay silent.
class WarningCounter {
public:
    WarningCounter() {
        count_ = 0;
        previous_ =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
                if (type != QtDebugMsg && type != QtInfoMsg) ++count_;
            });
    }
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    int count() const { return count_; }

private:
    static inline int count_ = 0;
    QtMessageHandler previous_;
};

TEST_F(BalloonBusTest, AnItemOfAHostGetsNoBalloonBesideIt) {
    // Qt would send that balloon as a notification of its own, and its clear as an empty one.
    Balloon balloon(icon, [] { return QDBusConnection(kProgram); });
    balloon.setIconIsHostItem(true);
    balloon.show("Disc Info: /dev/sr0 (X)", "Status: Disc Ready\r\n\r\n");
    EXPECT_FALSE(balloon.besideIcon());
}

TEST_F(BalloonBusTest, WithoutTheServiceTheBalloonShowsBesideTheIconSilently) {
    const struct {
        const char* name;
        QString connection;
    } rows[] = {
        {"a bus with no notification service", kProgram},
        {"no bus at all", "orvane-balloon-test-nowhere"},
    };
    QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/orvane-bus"),
                                  "orvane-balloon-test-nowhere");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Balloon balloon(icon, [&] { return QDBusConnection(row.connection); });
        WarningCounter warnings;
        balloon.show("Disc Info: /dev/sr0 (<b>)", "Status: No Primary Disc Found\r\n\r\n");
        EXPECT_TRUE(balloon.besideIcon());
        EXPECT_EQ(warnings.count(), 0);
        balloon.clear();
        EXPECT_FALSE(balloon.besideIcon());
    }
    QDBusConnection::disconnectFromBus("orvane-balloon-test-nowhere");
}

TEST_F(BalloonBusTest, TheServiceGetsTheBodyInTheFormItReadsAndTheIdToClose) {
    startServer();
    const struct {
        const char* name;
        QStringList capabilities;
        QString body;
    } rows[] = {
        {"server reads markup", {"body", "body-markup"}, "Status: Disc Ready\n\n&lt;i&gt; &amp; b"},
        {"server shows plain text", {"body"}, "Status: Disc Ready\n\n<i> & b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fake.capabilities = row.capabilities;
        fake.calls.clear();
        Balloon balloon(icon, [] { return QDBusConnection(kProgram); });
        balloon.show("Disc Info: /dev/sr0 (<i> & b)", "Status: Disc Ready\r\n\r\n<i> & b");
        ASSERT_TRUE(waitForCalls("Notify", 1));
        EXPECT_FALSE(balloon.besideIcon());
        const FakeNotifications::Call* notify = fake.last("Notify");
        EXPECT_EQ(notify->arguments.value(3).toString(), "Disc Info: /dev/sr0 (<i> & b)");
        EXPECT_EQ(notify->arguments.value(4).toString(), row.body);
        const uint id = fake.nextId - 1;

        // Cleared at once, whether or not the server's answer with the id is in yet.
        balloon.clear();
        ASSERT_TRUE(waitForCalls("CloseNotification", 1));
        EXPECT_EQ(fake.last("CloseNotification")->arguments.value(0).toUInt(), id);
    }
}

TEST_F(BalloonBusTest, ABalloonClearedBeforeTheServerAnsweredNeverAppears) {
    startServer();
    fake.capabilities = {"body"};
    Balloon balloon(icon, [] { return QDBusConnection(kProgram); });
    balloon.show("Disc Info: first ()", "Status: No Primary Disc Found\r\n\r\n");
    balloon.clear();
    balloon.show("Disc Info: second ()", "Status: Disc Ready\r\n\r\n");
    // Replies come back in order, so once the second balloon is there the first is decided.
    ASSERT_TRUE(waitForCalls("Notify", 1));
    EXPECT_EQ(fake.count("Notify"), 1);
    EXPECT_EQ(fake.last("Notify")->arguments.value(3).toString(), "Disc Info: second ()");
}

class OnDemandBalloonTest : public BalloonBusTest {
protected:
    void SetUp() override { startBus(true); }
    bool waitForServerCalls(const QString& member, int count) {
        return QTest::qWaitFor([&] { return serverCalls(member).size() >= count; }, 10000);
    }
};

TEST_F(OnDemandBalloonTest, TheBusStartsTheServerForTheFirstBalloonAndNoneIsEmpty) {
    for (const bool hostItem : {false, true}) {
        SCOPED_TRACE(hostItem ? "icon of a host" : "icon in an XEmbed tray");
        const int before = hostItem ? 2 : 0;  // calls of the row before
        Balloon balloon(icon, [] { return QDBusConnection(kProgram); });
        balloon.setIconIsHostItem(hostItem);
        balloon.show("Disc Info: /dev/sr0 (FIRST)", "Status: Disc Ready\r\n\r\n");
        EXPECT_FALSE(balloon.besideIcon());
        ASSERT_TRUE(waitForServerCalls("Notify", before + 1))
            << serverLines().join('|').toStdString();
        balloon.clear();
        balloon.show("Disc Info: /dev/sr0 (SECOND)", "Status: Disc Ready\r\n\r\n");
        ASSERT_TRUE(waitForServerCalls("Notify", before + 2));
        balloon.clear();
        ASSERT_TRUE(waitForServerCalls("CloseNotification", before + 2));
    }
    const QStringList notifies = serverCalls("Notify");
    ASSERT_EQ(notifies.size(), 4) << notifies.join('|').toStdString();
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(notifies[k].contains(k % 2 == 0 ? "summary=Disc Info: /dev/sr0 (FIRST)"
                                                    : "summary=Disc Info: /dev/sr0 (SECOND)"))
            << notifies[k].toStdString();
        EXPECT_TRUE(notifies[k].contains("body=Status: Disc Ready")) << notifies[k].toStdString();
    }
}

TEST_F(OnDemandBalloonTest, TheExitsBalloonReachesTheServerBeforeTheIconGoes) {
    const struct {
        const char* name;
        bool earlierBalloonShown;
    } rows[] = {
        {"the only balloon", false},
        {"a balloon after another one was shown", true},
    };
    int sent = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Balloon balloon(icon, [] { return QDBusConnection(kProgram); });
        balloon.setIconIsHostItem(true);
        if (row.earlierBalloonShown) {
            balloon.show("Disc Info: earlier ()", "Status: Disc Ready\r\n\r\n");
            ASSERT_TRUE(waitForServerCalls("Notify", ++sent));
        }
        // As the exit does it: the balloon, then at once the icon's removal.
        balloon.show("Disc Info: /dev/sr0 (EXIT)", "Orvane Ready");
        balloon.finish();
        // The server logs a call before it answers, and finish() waited for the answer.
        const QStringList notifies = serverCalls("Notify");
        ASSERT_EQ(notifies.size(), ++sent) << serverLines().join('|').toStdString();
        EXPECT_TRUE(notifies.last().contains("summary=Disc Info: /dev/sr0 (EXIT)"));
        // The server numbers its notifications from 7 on.
        const QString exitId = QString::number(7 + sent - 1);
        QTest::qWait(300);
        EXPECT_FALSE(serverCalls("CloseNotification").contains("CloseNotification " + exitId))
            << "the exit's balloon was taken down";
    }
}

}  // namespace
}  // namespace orv::lnx
