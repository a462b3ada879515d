// Notifications go out asynchronously, so a slow or hung notification service never holds
// up the user-interface thread; the id that comes back lets the next clear close it. Each
// balloon first asks the server whether it reads markup, since that decides the body's form.
#include "ports/linux/tray/balloon.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include "ports/linux/trace.h"

namespace orv::lnx {

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";

// Long enough for the bus to start a server on demand; short enough that a hung server does
// not hold up the exit.
constexpr int kCallTimeoutMs = 5000;

QDBusMessage Call(const char* method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

QString DesktopLines(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString NotificationBody(const QString& text, bool serverReadsMarkup) {
    if (!serverReadsMarkup) return text;
    QString body = text.toHtmlEscaped();
    // A control character is not allowed in markup at all, escaped or not: one such byte
    // in a disc label would make the server reject the whole body.
    for (QChar& c : body) {
        if (c.unicode() < 0x20 && c != u'\n' && c != u'\t') c = QChar::ReplacementCharacter;
    }
    return body;
}

QVariantList NotifyArguments(const QString& title, const QString& text, std::uint32_t replacesId,
                             bool serverReadsMarkup) {
    return {QStringLiteral("Orvane"),
            QVariant::fromValue<uint>(replacesId),
            QStringLiteral("dialog-information"),
            title,
            NotificationBody(DesktopLines(text), serverReadsMarkup),
            QStringList(),
            QVariantMap(),
            -1};
}

Balloon::Balloon(QSystemTrayIcon& icon, std::function<QDBusConnection()> bus)
    : icon_(icon), bus_(std::move(bus)) {
    if (!bus_) bus_ = [] { return QDBusConnection::sessionBus(); };
}

bool Balloon::notificationServiceUp(QDBusConnection& bus) const {
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    const QString service = QString::fromLatin1(kService);
    if (bus.interface()->isServiceRegistered(service).value()) return true;
    // Most servers are started by the bus at the first call rather than with the session.
    const QDBusMessage activatable = bus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames")));
    return activatable.type() == QDBusMessage::ReplyMessage &&
           activatable.arguments().value(0).toStringList().contains(service);
}

void Balloon::show(const QString& title, const QString& text) {
    Trace("balloon title=" + title.toStdString() +
          " text=" + QString(text).replace("\r\n", "\\n").toStdString());
    const std::uint64_t generation = ++generation_;
    QDBusConnection bus = bus_();
    if (notificationServiceUp(bus)) {
        auto* asked = new QDBusPendingCallWatcher(
            bus.asyncCall(Call("GetCapabilities"), kCallTimeoutMs), this);
        inFlight_ = asked;
        connect(asked, &QDBusPendingCallWatcher::finished, this,
                [this, bus, title, text, generation](QDBusPendingCallWatcher* done) {
                    const QDBusPendingReply<QStringList> reply = *done;
                    done->deleteLater();
                    // Cleared or replaced while the server was asked: nothing to show.
                    if (generation != generation_) return;
                    // A server that cannot say what it reads is sent the text as it is.
                    const bool markup =
                        reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
                    notify(bus, title, text, markup);
                });
        return;
    }
    if (hostItem_) {
        Trace("balloon: no notification service");
        return;
    }
    Trace("balloon beside the icon");
    icon_.showMessage(title, DesktopLines(text), QSystemTrayIcon::Information);
    trayBalloonUp_ = true;
}

void Balloon::notify(QDBusConnection bus, const QString& title, const QString& text, bool markup) {
    Trace(std::string("balloon to the notification service") + (markup ? " (markup)" : ""));
    QDBusMessage call = Call("Notify");
    call.setArguments(NotifyArguments(title, text, shownId_, markup));
    const std::uint64_t generation = generation_;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), this);
    inFlight_ = watcher;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, bus, generation](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<uint> reply = *done;
                done->deleteLater();
                if (!reply.isValid()) return;
                // A clear that came before the id did: the notification goes at once.
                if (generation != generation_) {
                    closeNotification(bus, reply.value());
                } else {
                    shownId_ = reply.value();
                }
            });
}

void Balloon::closeNotification(QDBusConnection bus, std::uint32_t id) const {
    QDBusMessage call = Call("CloseNotification");
    call << QVariant::fromValue<uint>(id);
    bus.asyncCall(call);
}

void Balloon::finish() {
    // Waiting delivers the reply, whose handler sends the next call of the same balloon.
    while (QPointer<QDBusPendingCallWatcher> call = inFlight_) {
        call->waitForFinished();
        if (inFlight_ == call) inFlight_.clear();
    }
    ++generation_;
    shownId_ = 0;
    trayBalloonUp_ = false;
}

void Balloon::clear() {
    ++generation_;
    if (shownId_ != 0) {
        closeNotification(bus_(), shownId_);
        shownId_ = 0;
    }
    if (trayBalloonUp_) {
        // An empty title and text take the tray balloon down without showing another.
        icon_.showMessage(QString(), QString(), QSystemTrayIcon::NoIcon);
        trayBalloonUp_ = false;
    }
}

}  // namespace orv::lnx
