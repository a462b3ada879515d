// The disc information balloon on the desktop: a notification through the session bus's
// org.freedesktop.Notifications service when one runs or the bus can start one, otherwise a
// balloon beside an icon docked in an XEmbed tray. Title and text are shown exactly as the
// icon record carries them.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>

class QSystemTrayIcon;

namespace orv::lnx {

// The text as this desktop breaks lines: the record's "\r\n" pairs become "\n".
QString DesktopLines(const QString& text);
// The notification body for a server that reads markup in it (capability "body-markup"):
// every character that markup would take as a tag or an entity is escaped, so the server
// shows the text itself. A server without that capability shows the body as it comes.
QString NotificationBody(const QString& text, bool serverReadsMarkup);
// The eight arguments of Notify: application name, id to replace, icon, summary, body,
// actions, hints, expiry. The summary is plain text by the protocol and goes unchanged.
QVariantList NotifyArguments(const QString& title, const QString& text, std::uint32_t replacesId,
                             bool serverReadsMarkup);

class Balloon : public QObject {
public:
    // `bus` gives the connection to look for the service on, asked afresh at each balloon;
    // the session bus unless a test passes a private one.
    explicit Balloon(QSystemTrayIcon& icon, std::function<QDBusConnection()> bus = {});

    // The icon is an item of a StatusNotifierItem host. Qt then sends the icon's own balloon
    // as a notification itself, one that cannot be taken down but by sending an empty one:
    // such an icon gets no balloon beside it.
    void setIconIsHostItem(bool hostItem) { hostItem_ = hostItem; }

    void show(const QString& title, const QString& text);
    // Takes down the balloon still showing, if any.
    void clear();
    // The icon is going: a balloon still on its way to the service is sent before this
    // returns (bounded by the calls' timeout), and the one shown is left to the server.
    void finish();

    // The last balloon went to the tray icon's own balloon rather than to the service.
    bool besideIcon() const { return trayBalloonUp_; }

private:
    bool notificationServiceUp(QDBusConnection& bus) const;
    void notify(QDBusConnection bus, const QString& title, const QString& text, bool markup);
    void closeNotification(QDBusConnection bus, std::uint32_t id) const;

    QSystemTrayIcon& icon_;
    std::function<QDBusConnection()> bus_;
    std::uint32_t shownId_ = 0;     // id of the notification on screen, 0 when none
    std::uint64_t generation_ = 0;  // counts shows and clears, so late replies can tell
    bool trayBalloonUp_ = false;    // the fallback balloon was shown and not cleared
    bool hostItem_ = false;
    // The call of the balloon in flight (GetCapabilities, then Notify), if any.
    QPointer<QDBusPendingCallWatcher> inFlight_;
};

}  // namespace orv::lnx
