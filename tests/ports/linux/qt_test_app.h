// One QApplication for the desktop-side tests, made on first use on Qt's offscreen
// platform, so the tests need no display and test discovery starts no GUI; and the texts of
// a menu's entries, as the menu tests compare them.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <cstdlib>
#include <string>
#include <vector>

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

// "-" for a separator, else the entry's caption as Qt holds it.
inline std::vector<std::string> Texts(const QMenu& menu) {
    std::vector<std::string> out;
    for (QAction* action : menu.actions()) {
        out.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return out;
}

}  // namespace orv::lnx::test
