// The D-Bus side of the commands. Method calls are handed to the core on the user-interface
// thread; the core's answer becomes the method's reply, or an error named after the refusal
// ("example.orvane.Orvane.Error.UnknownDrive") with the core's sentence.
#include "ports/linux/remote_control.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <memory>

#include "core/app/command_alone.h"
#include "ports/linux/drives/drives.h"
#include "ports/linux/drives/udisks_mounter.h"
#include "ports/linux/settings/settings_store.h"
#include "ports/linux/trace.h"

namespace orv::lnx {

namespace {

constexpr int kStartingCopyWaitMs = 5000;   // a copy that holds the lock but is still starting
constexpr int kReplyWaitMs = 120000;        // the unlock and the exit wait about 4 s each
constexpr int kAloneUnmountWaitMs = 15000;  // an eject that must unmount the disc first

// The name is the interface, then ".Error.", then the outcome's name. SendToRunningCopy strips the
// same prefix and maps the rest back with OutcomeOfName.
QString ErrorName(CommandOutcome outcome) {
    return QString::fromLatin1(kCommandInterface) + QStringLiteral(".Error.") +
           QString::fromLatin1(OutcomeName(outcome));
}

// Builds one method per row of CommandTable, with a single string argument only where the row
// takes a drive. dispatch checks calls against the same flag, so the description and the checks
// agree.
QString IntrospectionXml() {
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(kCommandInterface);
    for (const CommandRow& row : CommandTable()) {
        xml += QStringLiteral("    <method name=\"%1\">").arg(row.word);
        if (row.takesDrive) {
            xml += QStringLiteral("<arg name=\"drive\" type=\"s\" direction=\"in\"/>");
        }
        xml += QStringLiteral("</method>\n");
    }
    xml += QStringLiteral(
        "    <property name=\"Locked\" type=\"b\" access=\"read\">\n"
        "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
        "value=\"true\"/>\n"
        "    </property>\n"
        "  </interface>\n");
    return xml;
}

// Every refusal is one line on standard error, led by the program name.
void PrintRefusal(const std::string& program, const std::string& message) {
    std::fputs((program + ": " + message + "\n").c_str(), stderr);
}

}  // namespace

// The object is registered before the name. If the name is taken, the object is removed again and
// registered_ stays false. If the bus is missing or the object cannot be registered, nothing is
// left behind.
CommandService::CommandService(CoreEvents& events, QDBusConnection bus)
    : events_(&events), bus_(std::move(bus)) {
    if (!bus_.isConnected()) return;
    if (!bus_.registerVirtualObject(QString::fromLatin1(kCommandPath), this)) return;
    registered_ = bus_.registerService(QString::fromLatin1(kCommandService));
    if (!registered_) {
        bus_.unregisterObject(QString::fromLatin1(kCommandPath));
        Trace("command service: the bus name is taken");
    }
}

// Only a fully registered service has anything to undo.
CommandService::~CommandService() {
    if (!registered_) return;
    bus_.unregisterService(QString::fromLatin1(kCommandService));
    bus_.unregisterObject(QString::fromLatin1(kCommandPath));
}

// The state is stored even without a bus, and only a change is signalled. Since locked_ starts
// false, a first setLocked(false) sends nothing.
void CommandService::setLocked(bool locked) {
    if (locked == locked_) return;
    locked_ = locked;
    if (!registered_) return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kCommandPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The PropertiesChanged arguments are the interface, a map of changed values, and an empty
    // list of invalidated names.
    signal << QString::fromLatin1(kCommandInterface)
           << QVariantMap{{QStringLiteral("Locked"), locked}} << QStringList();
    bus_.send(signal);
}

QString CommandService::introspect(const QString& path) const {
    return path == QString::fromLatin1(kCommandPath) ? IntrospectionXml() : QString();
}

// Other paths return false so the bus handles them in its own way. Ours are accepted at once, and
// the answer is sent later from dispatch.
bool CommandService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.path() != QString::fromLatin1(kCommandPath)) return false;
    // The core lives on the user-interface thread; a call delivered elsewhere waits there.
    QMetaObject::invokeMethod(
        this, [this, message, connection] { dispatch(message, connection); }, Qt::AutoConnection);
    return true;
}

void CommandService::dispatch(const QDBusMessage& message, QDBusConnection connection) {
    const QString interface = message.interface();
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    // Every answer goes out on the connection the call arrived on.
    const auto reply = [&](const QDBusMessage& answer) { connection.send(answer); };

    if (interface == QStringLiteral("org.freedesktop.DBus.Introspectable") &&
        member == QStringLiteral("Introspect")) {
        return reply(message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object "
                           "Introspection 1.0//EN\"\n \"http://www.freedesktop.org/standards/"
                           "dbus/1.0/introspect.dtd\">\n<node>\n") +
            IntrospectionXml() + QStringLiteral("</node>\n")));
    }
    // GetAll reports Locked only when the interface asked for is ours, and an empty map for any
    // other. Get must name our interface and Locked. Set is always refused, and anything else here
    // gets InvalidArgs.
    if (interface == QStringLiteral("org.freedesktop.DBus.Properties")) {
        const bool ours = !arguments.isEmpty() &&
                          arguments[0].toString() == QString::fromLatin1(kCommandInterface);
        if (member == QStringLiteral("GetAll") && message.signature() == QStringLiteral("s")) {
            QVariantMap all;
            if (ours) all.insert(QStringLiteral("Locked"), locked_);
            return reply(message.createReply(all));
        }
        if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss") &&
            ours && arguments[1].toString() == QStringLiteral("Locked")) {
            return reply(message.createReply(QVariant::fromValue(QDBusVariant(locked_))));
        }
        if (member == QStringLiteral("Set")) {
            return reply(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                QStringLiteral("Locked changes only through Lock and Unlock")));
        }
        return reply(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                     QStringLiteral("no such property")));
    }
    // An empty interface is allowed, as D-Bus permits, and the member is then matched against our
    // commands.
    if (!interface.isEmpty() && interface != QString::fromLatin1(kCommandInterface)) {
        return reply(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), interface));
    }
    const std::optional<CommandName> name = CommandOfWord(member.toStdString());
    if (!name) {
        return reply(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
    }
    const bool takesDrive = RowOf(*name).takesDrive;
    // The signature must match exactly. A drive command with no argument, or a plain command with
    // any argument, is refused before the core sees it.
    if (message.signature() != (takesDrive ? QStringLiteral("s") : QString())) {
        return reply(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            takesDrive ? QStringLiteral("%1 takes one string, the drive (empty for the primary)")
                             .arg(member)
                       : QStringLiteral("%1 takes no arguments").arg(member)));
    }
    // Commands without a drive carry an empty drive string.
    const ProgramCommand command{*name, takesDrive ? arguments[0].toString().toStdString() : ""};
    // What a message between two copies could not carry is no drive name either.
    if (DecodeCommand(EncodeCommand(command)) != command) {
        return reply(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
            QStringLiteral("the drive name is too long or holds control characters")));
    }
    // After forgetEvents, calls are refused as ShuttingDown instead of reaching the core.
    if (events_ == nullptr) {
        return reply(message.createErrorReply(
            ErrorName(CommandOutcome::ShuttingDown),
            QString::fromStdString(OutcomeMessage(CommandOutcome::ShuttingDown, command))));
    }
    // The reply goes out as soon as the core answers, before the unlock's or the exit's
    // waits: the exit ends the process inside them.
    events_->onCommand(command, [&](CommandOutcome outcome) {
        // Done gives an empty reply. Any other outcome becomes an error named after it and
        // carrying the core's sentence.
        if (outcome == CommandOutcome::Done) return reply(message.createReply());
        reply(message.createErrorReply(ErrorName(outcome),
                                       QString::fromStdString(OutcomeMessage(outcome, command))));
    });
}

int SendToRunningCopy(const ProgramCommand& command, const std::string& program,
                      QDBusConnection bus) {
    const auto refuse = [&](const std::string& why) {
        PrintRefusal(program, OutcomeMessage(CommandOutcome::Unreachable, command) + ": " + why);
        return 1;
    };
    // Each refusal here is reported as Unreachable, with the reason appended, and gives exit
    // status 1.
    if (!bus.isConnected()) return refuse("no session bus");
    // The copy holds the instance lock from its first moment but takes its name only once
    // its icon is up.
    QElapsedTimer waited;
    waited.start();
    const QString service = QString::fromLatin1(kCommandService);
    // Polls every 100 ms, about 50 times, before giving up after 5000 ms.
    while (!bus.interface()->isServiceRegistered(service).value()) {
        if (waited.elapsed() > kStartingCopyWaitMs) return refuse("it has no D-Bus service");
        QThread::msleep(100);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QString::fromLatin1(kCommandPath), QString::fromLatin1(kCommandInterface),
        QString::fromLatin1(RowOf(command.name).word));
    if (RowOf(command.name).takesDrive) call << QString::fromStdString(command.drive);
    // Blocks for up to 120 s for the running copy's answer.
    const QDBusMessage answer = bus.call(call, QDBus::Block, kReplyWaitMs);
    if (answer.type() == QDBusMessage::ReplyMessage) return 0;
    const QString prefix = QString::fromLatin1(kCommandInterface) + QStringLiteral(".Error.");
    // Only an error under our own prefix with a known outcome name prints the core's own sentence.
    // A timeout, a bus error or an unknown name falls through to the Unreachable line with Qt's
    // error message.
    if (answer.errorName().startsWith(prefix)) {
        if (const auto outcome =
                OutcomeOfName(answer.errorName().mid(prefix.size()).toStdString())) {
            PrintRefusal(program, OutcomeMessage(*outcome, command));
            return 1;
        }
    }
    return refuse(answer.errorMessage().toStdString());
}

// Runs without a Machine, using its own drives, mounter and settings store. A tray that fails to
// open is reported through the callback and recorded in failure.
int RunWithoutRunningCopy(const ProgramCommand& command, const std::string& program) {
    auto mounter = std::make_shared<UDisksMounter>();
    LinuxDrives drives{SystemPaths{}, mounter};
    std::string failure;
    drives.setFailureReport([&](DriveWork, const std::string& drive, const std::string& reason) {
        failure = "cannot open the tray of " + drive + ": " +
                  (reason.empty() ? std::string("the system gave no reason") : reason);
    });
    IniSettingsStore store;
    const CommandOutcome outcome = RunWithoutProgram(drives, store, command);
    // Waits up to 15 s for any unmount the command started, and failure is read only afterwards.
    mounter->settle(kAloneUnmountWaitMs);
    // A refused outcome replaces any tray failure with the core's sentence for that outcome.
    if (outcome != CommandOutcome::Done) failure = OutcomeMessage(outcome, command);
    // The exit status is 0 only when the outcome was Done and no tray failure was reported.
    if (failure.empty()) return 0;
    PrintRefusal(program, failure);
    return 1;
}

}  // namespace orv::lnx
