// Notifications go out asynchronously, so a slow or hung notification service never holds
// up the user-interface thread; the id that comes back lets the next clear close it.
#include "ports/linux/balloon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

#include "ports/linux/trace.h"

namespace orv::lnx {

namespace {

// The name, object path and interface of the desktop notification service on the session bus.
const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";
const char kInterface[] = "org.freedesktop.Notifications";

}  // namespace

Balloon::Balloon(QSystemTrayIcon& icon) : icon_(icon) {}

bool Balloon::notificationServiceUp() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    // This is a blocking query to the bus; having no connection or no bus interface counts as the
    // service being down.
    return bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value();
}

void Balloon::show(const QString& title, const QString& text) {
    // CR-LF pairs are written as a literal \n, so each balloon takes a single trace line.
    Trace("balloon title=" + title.toStdString() +
          " text=" + QString(text).replace("\r\n", "\\n").toStdString());
    if (notificationServiceUp()) {
        // Notify takes the app name, replaces_id, icon, summary, body, actions, hints and timeout
        // in that order. Passing shownId_ replaces a notification still on screen rather than
        // adding another, and -1 leaves the timeout to the server.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
        call << QString::fromLatin1("Orvane") << shownId_
             << QString::fromLatin1("dialog-information") << title << text << QStringList()
             << QVariantMap() << -1;
        auto* watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        // The reply is handled when the call finishes, and an error reply leaves shownId_
        // unchanged. The watcher is a child of this object and is deleted after its handler runs.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* done) {
                    const QDBusPendingReply<std::uint32_t> reply = *done;
                    if (reply.isValid()) shownId_ = reply.value();
                    done->deleteLater();
                });
        return;
    }
    // Without the service, the tray icon's own balloon is shown and noted so that clear() can take
    // it down.
    icon_.showMessage(title, text, QSystemTrayIcon::Information);
    trayBalloonUp_ = true;
}

void Balloon::clear() {
    // CloseNotification is sent without waiting for a reply, and the id is forgotten at once.
    if (shownId_ != 0) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, "CloseNotification");
        call << shownId_;
        QDBusConnection::sessionBus().asyncCall(call);
        shownId_ = 0;
    }
    if (trayBalloonUp_) {
        // An empty title and text take the tray balloon down without showing another.
        icon_.showMessage(QString(), QString(), QSystemTrayIcon::NoIcon);
        trayBalloonUp_ = false;
    }
}

}  // namespace orv::lnx
