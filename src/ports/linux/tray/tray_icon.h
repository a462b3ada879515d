// The tray shell of the Linux port: the core's icon record played onto a QSystemTrayIcon
// (picture, tip, balloon, add and remove), pointer events from the docked icon turned back
// into the mouse messages the core expects, the popup menus, and on a StatusNotifierItem
// desktop the menu that desktop draws itself.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "core/seam.h"
#include "ports/linux/tray/balloon.h"
#include "ports/linux/tray/host_menu.h"
#include "ports/linux/tray/item_front.h"
#include "ports/linux/tray/pictures.h"
#include "ports/linux/tray/popup_menu.h"

namespace orv::lnx {

// Mouse messages of the icon's callback, as the core reads them.
constexpr std::uint32_t kMouseMove = 0x200, kLeftDown = 0x201, kLeftUp = 0x202, kLeftDouble = 0x203,
                        kRightDown = 0x204, kRightUp = 0x205, kRightDouble = 0x206,
                        kMiddleDown = 0x207, kMiddleUp = 0x208, kMiddleDouble = 0x209;

class QtTrayShell : public QObject, public TrayShell {
public:
    // Who draws the menu of a right click: the program (a popup at the pointer) or the desktop
    // (from the copy the icon carries). Found out from the session bus unless given.
    enum class MenuDrawer { Detect, Program, Desktop };
    explicit QtTrayShell(const Pictures& pictures, MenuDrawer drawer = MenuDrawer::Detect);
    ~QtTrayShell() override;

    // Notifications and menu choices go to `events` from now on; null stops them.
    void setEvents(CoreEvents* events) { events_ = events; }
    // Where the drives' lock state goes when it changes (the command service's property).
    void setLockStateReport(std::function<void(bool)> report) { lockReport_ = std::move(report); }
    void lockStateChanged(bool locked) override {
        if (lockReport_) lockReport_(locked);
    }

    std::uint32_t windowHandle() const override;
    std::uint32_t pictureHandle(const Picture& picture) const override;
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override;
    void hideFromTaskList() override;
    void bringToForeground() override;
    void showPopupMenu(const Menu& menu, MenuAlign align) override;

    bool iconPresent() const { return added_; }
    QSystemTrayIcon& icon() { return icon_; }
    PopupMenu& menus() { return menus_; }
    // The menu handed to a desktop that draws it itself; made, and carried by the icon, only
    // when the desktop draws the menu (hostDrawsMenu()).
    HostMenu& hostMenu() { return *hostMenu_; }
    bool hostDrawsMenu() const { return hostDrawsMenu_; }
    // The item tells the desktop that it is a menu only (ItemIsMenu): the desktop then draws
    // its menu on a left click too. True while that menu is the unlock menu.
    bool itemIsMenu() const { return itemIsMenu_; }

protected:
    // Sees the pointer over an icon docked through XEmbed, where Qt draws it in a widget of
    // its own and reports no movement.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply(const TrayIconRecord& record);
    // Hands the desktop `model` as the menu it draws; the unlock menu makes the item a menu
    // only, which the desktop then draws on a left click too.
    void offerMenu(const Menu& model);
    void installFronts();
    void report(std::uint32_t mouseMessage);
    void choose(MenuItemId id, int index);
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    static bool IsDockedIconWidget(QObject* object);
    static bool DockedIconExists();

    const Pictures& pictures_;
    CoreEvents* events_ = nullptr;
    std::function<void(bool)> lockReport_;
    QSystemTrayIcon icon_;
    Balloon balloon_;
    PopupMenu menus_;
    std::unique_ptr<HostMenu> hostMenu_;
    bool hostDrawsMenu_ = false;
    bool itemIsMenu_ = false;
    std::unique_ptr<ExportFront> itemFront_, menuFront_;
    std::optional<QPoint> popupAt_;  // where the host asked for the click being reported
    bool added_ = false;
    std::uint32_t shownHandle_ = 0xffffffffu;  // nothing set yet
    QString shownTip_;
};

}  // namespace orv::lnx
