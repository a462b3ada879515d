// The tray's popup menus drawn as QMenus from the core's menu model: hidden items left out,
// the "Eject / Open" submenu from its children, placed at the pointer by the requested
// edge. The chosen item goes back to the core once the menu has closed.
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <functional>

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

private:
    void fill(QMenu& target, const std::vector<MenuItem>& items);

    Chosen chosen_;
    QPointer<QMenu> menu_;
};

}  // namespace orv::lnx
