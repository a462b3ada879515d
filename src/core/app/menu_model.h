// The tray menus as plain data: what a port draws when the core asks for a popup menu.
// Items carry a stable id; a port reports the chosen item back by that id (and, for the
// per-drive entries, by their index in the drive entry array).
#pragma once

#include <string>
#include <vector>

namespace orv {

// Each menu's items on as few lines as they fit, so the menus read as they show.
// clang-format off
enum class MenuItemId {
    // Main menu, in display order.
    Explore, Sep7, LockCD, Sep5, DiscInfo, Sep4, Properties, SepProps, EjectPrim, ClosePrim, Sep2,
    EjectOpen, Help, Sep1, Exit,
    // One per-drive entry of the "Eject / Open" submenu; MenuItem::index tells which.
    DriveEntry,
    // Unlock menu.
    Unlock, Cancel,
};
// clang-format on

struct MenuItem {
    MenuItemId id;
    std::string caption;  // "-" for a separator
    bool visible = true;
    int index = 0;  // position in the drive entry array, for MenuItemId::DriveEntry
    std::vector<MenuItem> children;  // a submenu when not empty (or for EjectOpen, always)

    bool isSeparator() const { return caption == "-"; }
};

struct Menu {
    std::vector<MenuItem> items;
};

// Where the popup's edge sits relative to the pointer.
enum class MenuAlign { LeftEdgeAtPointer, RightEdgeAtPointer };

}  // namespace orv
