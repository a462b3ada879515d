// Walks the tray's window tree with XQueryTree and reads class hints; a window that goes
// away halfway is simply not counted.
#include "tray_windows.h"

#include <X11/Xutil.h>
#include <strings.h>

#include <cstring>

namespace bench {

namespace {

// Empty when the query fails, so a window destroyed meanwhile has no children instead of an error.
std::vector<Window> Children(Display* dpy, Window w) {
    Window root = 0, parent = 0, *kids = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(dpy, w, &root, &parent, &kids, &n) != 0 && kids != nullptr) {
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

// Calls `test(name, class)` on the window's class hint; false when it has none.
template <typename Test>
bool HintMatches(Display* dpy, Window w, Test test) {
    // Missing name or class is passed to test as "", so the tests never see a null pointer.
    XClassHint hint{};
    if (XGetClassHint(dpy, w, &hint) == 0) return false;
    const bool match =
        test(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
    if (hint.res_class) XFree(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    return match;
}

// Skips 1x1 stubs of a matching class; a window gone meanwhile also fails here.
bool LargerThanOnePixel(Display* dpy, Window w) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(dpy, w, &attributes) != 0 && attributes.width > 1 &&
           attributes.height > 1;
}

// Depth-first with parents before their children; calls at depths 0 to 3 reach windows up to four
// levels below the tray, and a matching window's descendants are searched too.
void Collect(Display* dpy, Window w, const char* wanted, int depth, std::vector<Window>& out) {
    for (Window c : Children(dpy, w)) {
        const bool match = HintMatches(dpy, c, [wanted](const char* name, const char* cls) {
            // A case-insensitive substring of either class or name matches, so "wine" matches the
            // class "Wine".
            return strcasestr(cls, wanted) != nullptr || strcasestr(name, wanted) != nullptr;
        });
        if (match && LargerThanOnePixel(dpy, c)) out.push_back(c);
        if (depth < 3) Collect(dpy, c, wanted, depth + 1, out);
    }
}

// Returning 0 swallows errors from windows that vanish between calls, which Xlib's default handler
// would otherwise end the process over.
int Ignore(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

// Only the root's direct children are checked, with an exact, case-sensitive name "panel" and
// class "trayer"; the first one found wins, and 0 means none.
Window FindTray(Display* dpy) {
    for (Window w : Children(dpy, DefaultRootWindow(dpy))) {
        const bool panel = HintMatches(dpy, w, [](const char* name, const char* cls) {
            return std::strcmp(name, "panel") == 0 && std::strcmp(cls, "trayer") == 0;
        });
        if (panel) return w;
    }
    return 0;
}

// A fresh list on every call, so callers compare counts between calls to spot a newly docked icon.
std::vector<Window> DockedWindows(Display* dpy, Window tray, const char* wanted) {
    std::vector<Window> out;
    Collect(dpy, tray, wanted, 0, out);
    return out;
}

// The handler is process-wide and stays in place for every later X call.
void IgnoreXErrors() {
    XSetErrorHandler(Ignore);
}

}  // namespace bench
