// Finding icons docked in trayer's XEmbed tray: the panel window, and the windows of a given
// class embedded below it. Shared by the dock timer and the frame counter.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace bench {

// trayer's panel: the top-level window of name "panel" and class "trayer"; 0 when absent.
Window FindTray(Display* dpy);

// Every window below the tray (sockets and what they embed) whose class or name contains
// `wanted` and that is larger than 1x1, in tree order.
std::vector<Window> DockedWindows(Display* dpy, Window tray, const char* wanted);

// Ignores X errors from windows that vanish while they are being looked at.
void IgnoreXErrors();

}  // namespace bench
