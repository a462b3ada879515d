// Where a StatusNotifierItem host asked for the item's menu. The host passes the position with
// ContextMenu(x, y); Qt's tray reports only "a context click", but logs the position under its
// tray category just before. That line is caught here, so the popup opens where the host asked.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace orv::lnx {

// Starts catching the positions; once per process, before the tray icon reports a click. The
// category's lines are swallowed unless the user had switched them on.
void CatchHostClickPositions();

// The position of the host's latest call, once; nothing when none came since the last take.
std::optional<QPoint> TakeHostClickPosition();

// The host's position as a place on the screen, or nothing when it cannot be one: outside
// every screen in `screens`, or sent to a program under Xwayland, where the host is a Wayland
// client that knows only its own surface (a panel there sent 11, 14 for its icon).
std::optional<QPoint> ScreenPositionFromHost(std::optional<QPoint> host, bool underXwayland,
                                             const QList<QRect>& screens);
// Whether this program draws through X11 on a Wayland session (Xwayland).
bool UnderXwayland();

// Reads "X Y" as the tray category writes a position; nothing for any other line.
std::optional<QPoint> ParseHostClickPosition(const QString& line);

}  // namespace orv::lnx
