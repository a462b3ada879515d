// The two tray menus as models: the main menu `mnupopup` with its fixed items, the
// per-drive entry array `mnupopupitem` of the "Eject / Open" submenu, and the unlock menu
// `mnuSub`. The core keeps captions and visibility here; a port draws what Main() returns.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/app/menu_model.h"

namespace orv {

class TrayMenus {
public:
    TrayMenus();

    void SetVisible(MenuItemId id, bool visible);
    bool Visible(MenuItemId id) const;
    void SetCaption(MenuItemId id, const std::string& caption);
    std::string Caption(MenuItemId id) const;

    // mnupopupitem: element 0 is the separator that is always there.
    const std::vector<MenuItem>& DriveEntries() const { return driveEntries_; }
    void AppendDriveEntry(const std::string& caption);  // index = current size
    void UnloadDriveEntries();                          // removes elements 1 onward

    // The menus as a port draws them, in item order, hidden items included (flagged).
    Menu Main() const;
    Menu Unlock() const;

private:
    std::map<MenuItemId, MenuItem> fixed_;
    std::vector<MenuItem> driveEntries_;
};

}  // namespace orv
