// The disc information balloon on the desktop: a notification through the session bus's
// org.freedesktop.Notifications service when one is registered, otherwise a balloon beside
// the tray icon. Title and text are shown exactly as the icon record carries them.
#pragma once

#include <QDBusConnection>
#include <QObject>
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

    void show(const QString& title, const QString& text);
    // Takes down the balloon still showing, if any.
    void clear();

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
};

}  // namespace orv::lnx
