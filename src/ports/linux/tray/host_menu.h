// The tray menu handed to a desktop that draws it itself: a StatusNotifierItem host reads it
// over D-Bus (Qt exports the QMenu given to the tray icon). One QMenu for the whole run, filled
// from the core's model when the desktop is about to show it and whenever the model changed.
#pragma once

#include <QMenu>
#include <functional>
#include <optional>
#include <string>

#include "core/app/menu_model.h"
#include "ports/linux/tray/popup_menu.h"

namespace orv::lnx {

class HostMenu {
public:
    // Asked when the desktop is about to show the menu; the model to show, or nothing to
    // leave the menu as it is.
    using AboutToShow = std::function<std::optional<Menu>()>;
    HostMenu(PopupMenu::Chosen chosen, AboutToShow aboutToShow);
    ~HostMenu();
    HostMenu(const HostMenu&) = delete;
    HostMenu& operator=(const HostMenu&) = delete;

    QMenu& menu() { return menu_; }

    // Makes the menu hold `model`. A model equal to the one shown changes nothing: each
    // refill makes the desktop read the whole menu again, and may close an open submenu.
    void update(const Menu& model);

    // The model shown, as PopupMenu::Describe writes it.
    const std::string& shown() const { return shown_; }

private:
    PopupMenu::Chosen chosen_;
    AboutToShow aboutToShow_;
    QMenu menu_;
    std::string shown_;
    bool filled_ = false;
};

// Whether a StatusNotifierItem host is on the session bus, asked the way Qt asks it when the
// tray icon is made (Qt then talks to that host instead of docking an XEmbed icon).
bool StatusNotifierHostPresent();

}  // namespace orv::lnx
