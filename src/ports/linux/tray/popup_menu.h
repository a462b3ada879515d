// The tray's popup menus drawn as QMenus from the core's menu model: hidden items left out,
// the "Eject / Open" submenu from its children, placed at the pointer by the requested
// edge. The chosen item goes back to the core once the menu has closed.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/app/menu_model.h"

namespace orv::lnx {

class PopupMenu {
public:
    using Chosen = std::function<void(MenuItemId, int)>;
    explicit PopupMenu(Chosen chosen) : chosen_(std::move(chosen)) {}
    ~PopupMenu();

    // Replaces any menu still open. Returns at once; the choice arrives later through
    // `chosen`, from the event loop rather than from inside the menu's own handlers.
    void show(const Menu& menu, MenuAlign align, QPoint pointer);

    // The menu on screen, if any (for tests).
    QMenu* current() const { return menu_; }

    // "Explore CD|-|Lock CD Drives|...": the visible items in order, a submenu's items in
    // braces after its caption.
    static std::string Describe(const std::vector<MenuItem>& items);

    // Adds the visible items to `target`, each caption made by `caption`; a choice reaches
    // `chosen` later, from the event loop. Shared with the menu a desktop draws itself.
    using CaptionText = QString (*)(const std::string&);
    static void Fill(QMenu& target, const std::vector<MenuItem>& items, const Chosen& chosen,
                     CaptionText caption);

private:
    Chosen chosen_;
    QPointer<QMenu> menu_;
};

}  // namespace orv::lnx
