// The disc information balloon on the desktop: the Notify arguments built for odd disc
// labels, and the choice between the notification service and the balloon beside the icon,
// on a private session bus with and without a recording stand-in for the service.
#include "ports/linux/tray/balloon.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QXmlStreamReader>
#include <vector>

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
    void SetUp() override {
        QPixmap picture(16, 16);
        picture.fill(Qt::yellow);
        icon.setIcon(QIcon(picture));
        // A bus of the test's own: its address is the first line the daemon prints.
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon.waitForStarted(5000)) << "dbus-daemon is not installed";
        ASSERT_TRUE(QTest::qWaitFor([this] { return daemon.canReadLine(); }, 5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        const QDBusConnection program = QDBusConnection::connectToBus(address, kProgram);
        ASSERT_TRUE(program.isConnected()) << address.toStdString();
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(kServer);
        QDBusConnection::disconnectFromBus(kProgram);
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    // Registers the stand-in under the service's well-known name, from a second connection.
    void startServer() {
        QDBusConnection server = QDBusConnection::connectToBus(address, kServer);
        ASSERT_TRUE(server.registerVirtualObject("/org/freedesktop/Notifications", &fake));
        ASSERT_TRUE(server.registerService("org.freedesktop.Notifications"));
    }
    bool waitForCalls(const QString& member, int count) {
        return QTest::qWaitFor([&] { return fake.count(member) >= count; }, 5000);
    }

    static constexpr const char* kProgram = "orvane-balloon-test-program";
    static constexpr const char* kServer = "orvane-balloon-test-server";
    QApplication& app = test::QtApp();  // first: every Qt object below needs it
    QProcess daemon;
    QString address;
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

}  // namespace
}  // namespace orv::lnx
