// Qt's object stays registered, at a hidden path beside the front's, so every call the
// front passes on reaches Qt's own handler as a local call; the signals Qt sends from the
// hidden path come back over the bus and go out again from the front's path.
#include "ports/linux/tray/item_front.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QVariantMap>

#include "ports/linux/trace.h"

namespace orv::lnx {

namespace {

// Interface name matched in ItemIsMenuAnswer to pick out property reads.
const char kProperties[] = "org.freedesktop.DBus.Properties";

// Every error this file makes carries the generic Failed name; only the text differs.
QDBusMessage Error(const QDBusMessage& call, const QString& text) {
    return call.createErrorReply(QDBusError::Failed, text);
}

}  // namespace

// `hidden_` prefixes the path, so "/StatusNotifierItem" gives "/org/orvane/qt/StatusNotifierItem".
ExportFront::ExportFront(QDBusConnection connection, QString path, QString interface, Answer answer)
    : connection_(std::move(connection)),
      path_(std::move(path)),
      hidden_(QStringLiteral("/org/orvane/qt") + path_),
      interface_(std::move(interface)),
      answer_(std::move(answer)) {}

std::unique_ptr<ExportFront> ExportFront::Install(QDBusConnection connection, const QString& path,
                                                  const QString& interface,
                                                  const QStringList& relayed, Answer answer) {
    QObject* qtObject = connection.objectRegisteredAt(path);
    if (qtObject == nullptr) return nullptr;
    std::unique_ptr<ExportFront> front(
        new ExportFront(connection, path, interface, std::move(answer)));
    front->qtObject_ = qtObject;
    // The path must be freed before the virtual object can take it.
    connection.unregisterObject(path);
    const bool hidden =
        connection.registerObject(front->hidden_, qtObject, QDBusConnection::ExportAdaptors);
    // Registered as a virtual object, the front receives every call sent to `path`.
    if (!hidden || !connection.registerVirtualObject(path, front.get())) {
        // Qt's object goes back where it was: unanswered calls beat no object at all.
        connection.unregisterObject(front->hidden_);
        connection.registerObject(path, qtObject, QDBusConnection::ExportAdaptors);
        Trace("front at " + path.toStdString() + " not installed");
        return nullptr;
    }
    // Subscribes to the signals Qt emits from the hidden path under this connection's own bus
    // name; each one arrives in relay.
    for (const QString& name : relayed) {
        connection.connect(connection.baseService(), front->hidden_, interface, name, front.get(),
                           SLOT(relay(QDBusMessage)));
    }
    Trace("front at " + path.toStdString());
    return front;
}

ExportFront::~ExportFront() {
    // Qt's object leaves with the front: the tray icon goes right after.
    if (!connection_.isConnected()) return;
    connection_.unregisterObject(path_);
    connection_.unregisterObject(hidden_);
}

QDBusMessage ExportFront::pass(const QDBusMessage& call) const {
    // Forwarded to this process's own bus name at the hidden path, keeping the interface, member
    // and arguments; the call waits for Qt's reply.
    QDBusMessage forward = QDBusMessage::createMethodCall(connection_.baseService(), hidden_,
                                                          call.interface(), call.member());
    forward.setArguments(call.arguments());
    return connection_.call(forward);
}

bool ExportFront::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false leaves non-call messages to other handlers.
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const auto passOn = [this](const QDBusMessage& call) { return pass(call); };
    QDBusMessage reply;
    // The Answer is asked first; only a call it declines is passed to Qt.
    if (std::optional<QDBusMessage> own = answer_(message, passOn)) {
        reply = *own;
    } else {
        const QDBusMessage answered = pass(message);
        if (answered.type() == QDBusMessage::ErrorMessage) {
            // Replies are rebuilt from the incoming call so they address the original caller;
            // errors keep Qt's name and text.
            reply = message.createErrorReply(answered.errorName(), answered.errorMessage());
        } else {
            reply = message.createReply(answered.arguments());
        }
    }
    // Even when no reply is wanted, the call has already reached Qt's object.
    if (!message.isReplyRequired()) return true;
    QDBusConnection(connection).send(reply);
    return true;
}

QString ExportFront::introspect(const QString&) const {
    // The interfaces of Qt's object; the bus's standard ones are added by Qt.
    QDBusMessage call = QDBusMessage::createMethodCall(
        connection_.baseService(), hidden_, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    // Qt's interfaces are read from the hidden object; the regex keeps every interface block
    // except the org.freedesktop.DBus ones, with a lazy match so each block ends at its own
    // closing tag.
    const QString xml = connection_.call(call).arguments().value(0).toString();
    static const QRegularExpression block(
        QStringLiteral("<interface name=\"(?!org\\.freedesktop\\.DBus)[^\"]*\">.*?</interface>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (const QRegularExpressionMatch& match : block.globalMatch(xml)) out += match.captured(0);
    return out;
}

void ExportFront::emitSignal(const QString& name, const QVariantList& arguments) {
    // Sent from the front's path, so hosts see signals from the path they called.
    QDBusMessage signal = QDBusMessage::createSignal(path_, interface_, name);
    signal.setArguments(arguments);
    connection_.send(signal);
}

void ExportFront::relay(const QDBusMessage& signal) {
    emitSignal(signal.member(), signal.arguments());
}

std::optional<QDBusConnection> TrayIconConnection() {
    // Qt names the connection after the item's bus name, numbered by icon within the process.
    const QString prefix =
        QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid());
    // For process id 4321 the names tried run from "org.kde.StatusNotifierItem-4321-16" down to
    // "-1"; the highest-numbered connection holding an item wins, and icons numbered above 16 are
    // never found.
    for (int n = 16; n >= 1; --n) {
        QDBusConnection connection(prefix.arg(n));
        if (connection.isConnected() &&
            connection.objectRegisteredAt(QStringLiteral("/StatusNotifierItem")) != nullptr) {
            return connection;
        }
    }
    return std::nullopt;
}

ExportFront::Answer ItemIsMenuAnswer(std::function<bool()> itemIsMenu) {
    return [itemIsMenu](const QDBusMessage& call, const auto& pass) -> std::optional<QDBusMessage> {
        if (call.interface() != QLatin1String(kProperties)) return std::nullopt;
        const QVariantList args = call.arguments();
        // Get's second argument is the property name; the interface argument is not checked.
        if (call.member() == QLatin1String("Get") &&
            args.value(1).toString() == QLatin1String("ItemIsMenu")) {
            return call.createReply(QVariant::fromValue(QDBusVariant(itemIsMenu())));
        }
        if (call.member() != QLatin1String("GetAll")) return std::nullopt;
        // When GetAll fails or returns an empty map, the call is declined, and handleMessage then
        // sends it to Qt a second time.
        const QDBusMessage answered = pass(call);
        if (answered.type() != QDBusMessage::ReplyMessage) return std::nullopt;
        QVariantMap all = qdbus_cast<QVariantMap>(answered.arguments().value(0));
        if (all.isEmpty()) return std::nullopt;
        // The value is added to Qt's own property map, replacing any ItemIsMenu entry Qt gave.
        all.insert(QStringLiteral("ItemIsMenu"), itemIsMenu());
        return call.createReply(QVariant::fromValue(all));
    };
}

ExportFront::Answer MenuPropertyAnswer() {
    return [](const QDBusMessage& call, const auto& pass) -> std::optional<QDBusMessage> {
        // Every other member of the menu interface passes straight to Qt.
        if (call.member() != QLatin1String("GetProperty")) return std::nullopt;
        const int id = call.arguments().value(0).toInt();
        const QString name = call.arguments().value(1).toString();
        QDBusMessage group = QDBusMessage::createMethodCall(
            call.service(), call.path(), call.interface(), QStringLiteral("GetGroupProperties"));
        // The group call asks for one id and one property name on the same interface.
        group << QVariant::fromValue(QList<int>{id}) << QStringList{name};
        const QDBusMessage answered = pass(group);
        if (answered.type() != QDBusMessage::ReplyMessage) {
            return Error(call, QStringLiteral("no menu item %1").arg(id));
        }
        // a(ia{sv}): the one item asked for, with the one property if it has it.
        const QDBusArgument items = answered.arguments().value(0).value<QDBusArgument>();
        QVariant value;
        items.beginArray();
        while (!items.atEnd()) {
            int itemId = 0;
            QVariantMap properties;
            items.beginStructure();
            items >> itemId >> properties;
            items.endStructure();
            // If the id appears more than once, the last entry holding the property wins.
            if (itemId == id && properties.contains(name)) value = properties.value(name);
        }
        items.endArray();
        // A missing item or property becomes an error reply, never an empty variant.
        if (!value.isValid()) {
            return Error(call, QStringLiteral("menu item %1 has no property %2").arg(id).arg(name));
        }
        // Wrapped in QDBusVariant so the value goes out as a variant, as GetProperty returns it.
        return call.createReply(QVariant::fromValue(QDBusVariant(value)));
    };
}

}  // namespace orv::lnx
