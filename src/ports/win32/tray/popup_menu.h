// The tray menus drawn as Win32 popup menus: built from the core's Menu model each time one
// is shown, tracked at the pointer, and the chosen item's WM_COMMAND id turned back into the
// core's (MenuItemId, index).
#pragma once

#include <windows.h>

#include <optional>

#include "core/app/menu_model.h"

namespace orv::w32 {

struct MenuChoice {
    MenuItemId id;
    int index = 0;
};

// The WM_COMMAND id of an item: fixed items by their MenuItemId, per-drive entries by their
// index in the entry array, so a choice needs no table kept alive after the menu closes.
UINT MenuCommandId(const MenuItem& item);
std::optional<MenuChoice> MenuChoiceOf(UINT commandId);

// A caption as the menu must be given it to show the text as it is: '&' doubled, since a
// volume label may hold one and the menu would take it for a mnemonic marker.
std::string MenuCaptionText(const std::string& caption);

// A popup menu of the model's visible items; the "Eject / Open" item always opens a
// submenu, built from its children. The caller destroys it with DestroyMenu.
HMENU BuildPopupMenu(const Menu& menu);

// The TrackPopupMenu flags for a menu placed by `align` at the pointer.
UINT PopupMenuFlags(MenuAlign align);

// Shows `menu` at the pointer, owned by `owner`, items chosen with the left button. The
// owner comes to the foreground first and gets a WM_NULL afterwards, so the menu closes
// when the user clicks elsewhere. The choice arrives later as WM_COMMAND at `owner`.
void TrackPopupAtPointer(HWND owner, const Menu& menu, MenuAlign align);

}  // namespace orv::w32
