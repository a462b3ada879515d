// One QApplication for the desktop-side tests, made on first use on Qt's offscreen
// platform, so the tests need no display and test discovery starts no GUI.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace orv::lnx::test {

inline QApplication& QtApp() {
    static int argc = 1;
    static char name[] = "orvane_linux_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* made = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return made;
    }();
    return *app;
}

}  // namespace orv::lnx::test
