// Looking up an entry of a menu the core handed out (a popup shown, the context menu), so
// a test can see what the user would see: whether an entry shows, and its caption.
#pragma once

#include <optional>
#include <vector>

#include "core/app/menu_model.h"

namespace orv::sim {

// A copy of the entry `id` of `menu`, searched through its submenus too (the first drive
// entry for MenuItemId::DriveEntry); nullopt when the menu has none. A copy, as the menu is
// most often a temporary the core just returned.
inline std::optional<MenuItem> FindMenuItem(const std::vector<MenuItem>& items, MenuItemId id) {
    for (const MenuItem& item : items) {
        if (item.id == id) return item;
        if (auto inner = FindMenuItem(item.children, id)) return inner;
    }
    return std::nullopt;
}
inline std::optional<MenuItem> FindMenuItem(const Menu& menu, MenuItemId id) {
    return FindMenuItem(menu.items, id);
}

}  // namespace orv::sim
