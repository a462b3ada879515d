// Keeps a top-level window out of the desktop's taskbar and pager. Qt has no flag for it
// on X11, so the window's _NET_WM_STATE is given the two hints before it is first mapped.
#pragma once

class QWidget;

namespace orv::lnx {

// Call before the window is shown. Does nothing where the display is not X11.
void KeepOutOfTaskbar(QWidget& window);

}  // namespace orv::lnx
