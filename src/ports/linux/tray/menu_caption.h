// How a caption of the core's menu model becomes the text of a Qt menu item. Captions carry
// disc labels, which may hold any character: an "&" must show as written and a control
// character must not reach the menu (a tab would open Qt's shortcut column).
#pragma once

#include <QString>
#include <string>

namespace orv::lnx {

// For a menu Qt draws itself: "&" doubled (Qt reads a single one as the shortcut marker),
// each control character a blank.
QString PopupCaption(const std::string& caption);

// For the menu handed to a desktop that draws it (exported over D-Bus): the desktop reads
// "_" as the access-key marker and "__" as one underscore, and Qt turns the first "&" of
// the text into that marker on the way out. So "_" is doubled and only the first "&" is
// doubled (it becomes "_&", an access key on a literal "&"); later ones pass as they are.
// Control characters become blanks.
QString HostCaption(const std::string& caption);

}  // namespace orv::lnx
