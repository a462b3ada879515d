// Where a StatusNotifierItem host asked for the item's menu. The host passes the screen
// position with its ContextMenu(x, y) call, but Qt's tray hands the program only "a context
// click", no position; Qt does log the position, under its tray logging category, just before
// it reports the click. That line is caught here so the program's popup opens where the host
// asked, not wherever the pointer happens to be.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

namespace orv::lnx {

// Starts catching the positions; once per process, before the tray icon reports a click. The
// category's lines are swallowed unless the user had switched them on.
void CatchHostClickPositions();

// The position of the host's latest call, once; nothing when none came since the last take.
std::optional<QPoint> TakeHostClickPosition();

// Reads "X Y" as the tray category writes a position; nothing for any other line.
std::optional<QPoint> ParseHostClickPosition(const QString& line);

}  // namespace orv::lnx
