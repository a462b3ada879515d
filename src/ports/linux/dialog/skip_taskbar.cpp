// Sets _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER on the unmapped window; Qt
// keeps hints already present when it adds its own at mapping time.
#include "ports/linux/dialog/skip_taskbar.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orv::lnx {

namespace {

// Asks the server for the atom named `name`, creating it if it does not exist yet (only_if_exists
// is 0), and waits for the reply. Returns XCB_ATOM_NONE when no reply comes; the reply is heap
// memory this call frees.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

void KeepOutOfTaskbar(QWidget& window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // A shown window has already been mapped, and the window manager has read its state by then,
    // so only an unmapped window is changed.
    if (x11 == nullptr || x11->connection() == nullptr || window.isVisible()) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());  // creates the native window
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = Atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
    const xcb_atom_t hints[] = {skipTaskbar, skipPager};
    // Append mode keeps any state atoms already on the window; format 32 with a count of 2 writes
    // both hints as one list.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, hints);
    // Sends the request now, so that it reaches the server before Qt maps the window.
    xcb_flush(connection);
}

}  // namespace orv::lnx
