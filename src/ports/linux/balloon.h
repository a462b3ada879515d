// The disc information balloon on the desktop: a notification through the session bus's
// org.freedesktop.Notifications service when one is registered, otherwise a balloon beside
// the tray icon. Title and text are shown exactly as the icon record carries them.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QSystemTrayIcon;

namespace orv::lnx {

class Balloon : public QObject {
public:
    explicit Balloon(QSystemTrayIcon& icon);

    void show(const QString& title, const QString& text);
    // Takes down the balloon still showing, if any.
    void clear();

private:
    bool notificationServiceUp() const;

    QSystemTrayIcon& icon_;
    std::uint32_t shownId_ = 0;   // id of the notification on screen, 0 when none
    bool trayBalloonUp_ = false;  // the fallback balloon was shown and not cleared
};

}  // namespace orv::lnx
