// Looking up an entry of a menu the core handed out (a popup shown, the context menu), so
// a test can see what the user would see: whether an entry shows, and its caption.
#pragma once

#include "core/app/menu_model.h"

namespace orv::sim {

// The entry `id` of `menu`, searched through its submenus too (the first drive entry for
// MenuItemId::DriveEntry); null when the menu has none.
inline const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, MenuItemId id) {
    for (const MenuItem& item : items) {
        if (item.id == id) return &item;
        if (const MenuItem* inner = FindMenuItem(item.children, id)) return inner;
    }
    return nullptr;
}
inline const MenuItem* FindMenuItem(const Menu& menu, MenuItemId id) {
    return FindMenuItem(menu.items, id);
}

}  // namespace orv::sim
