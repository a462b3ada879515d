// What each record operation means on this desktop: an add shows the icon, a modify changes
// picture, tip and balloon by the flags it carries, a delete hides the icon. As with the
// shell the program was made for, a modify or delete of an icon that is not there, or a
// second add, is refused and changes nothing.
#include "ports/linux/tray/tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "core/tray/tray_icon.h"
#include "ports/linux/trace.h"
#include "ports/linux/tray/host_click_position.h"

namespace orv::lnx {

namespace {

// The desktop has no window handle to give; the core only passes this through.
constexpr std::uint32_t kWindowHandle = 0x00010001;

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::uint32_t MessageOf(QEvent::Type type, Qt::MouseButton button) {
    const bool down = type == QEvent::MouseButtonPress;
    const bool twice = type == QEvent::MouseButtonDblClick;
    switch (button) {
        case Qt::LeftButton: return down ? kLeftDown : twice ? kLeftDouble : kLeftUp;
        case Qt::RightButton: return down ? kRightDown : twice ? kRightDouble : kRightUp;
        case Qt::MiddleButton: return down ? kMiddleDown : twice ? kMiddleDouble : kMiddleUp;
        default: return kMouseMove;  // other buttons carry no meaning for the icon
    }
}

}  // namespace

QtTrayShell::QtTrayShell(const Pictures& pictures, MenuDrawer drawer)
    : pictures_(pictures),
      balloon_(icon_),
      menus_([this](MenuItemId id, int index) { choose(id, index); }) {
    // Qt chose between a StatusNotifierItem host and an XEmbed tray when icon_ was made, by
    // this same question. Only such a host gets the menu: on an XEmbed tray Qt would pop the
    // icon's menu up itself on a right click, beside the program's own.
    hostDrawsMenu_ =
        drawer == MenuDrawer::Detect ? StatusNotifierHostPresent() : drawer == MenuDrawer::Desktop;
    balloon_.setIconIsHostItem(hostDrawsMenu_);
    if (hostDrawsMenu_) {
        hostMenu_ =
            std::make_unique<HostMenu>([this](MenuItemId id, int index) { choose(id, index); },
                                       [this]() -> std::optional<Menu> {
                                           if (events_ == nullptr) return std::nullopt;
                                           return events_->onMenuAboutToShow();
                                       });
        icon_.setContextMenu(&hostMenu_->menu());
        CatchHostClickPositions();
    }
    qApp->installEventFilter(this);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onActivated(reason); });
}

QtTrayShell::~QtTrayShell() {
    qApp->removeEventFilter(this);
}

std::uint32_t QtTrayShell::windowHandle() const {
    return kWindowHandle;
}

std::uint32_t QtTrayShell::pictureHandle(const Picture& picture) const {
    return pictures_.handleOf(picture);
}

void QtTrayShell::notifyIcon(TrayMessage message, const TrayIconRecord& record) {
    switch (message) {
        case TrayMessage::Add:
            if (added_) return;
            apply(record);
            // The desktop may ask for the menu's layout before it ever shows it.
            if (hostDrawsMenu_ && events_ != nullptr) offerMenu(events_->ContextMenu());
            icon_.show();
            if (hostDrawsMenu_) installFronts();
            added_ = true;
            // Asking whether a tray exists costs a look on the display (and on the session
            // bus), so it is only asked when the line is really written.
            if (TraceOn()) {
                Trace(
                    "tray add tip=" + shownTip_.toStdString() + " icon=" + Hex(record.hIcon) +
                    (QSystemTrayIcon::isSystemTrayAvailable() ? "" : " (no tray on this desktop)"));
            }
            return;
        case TrayMessage::Modify:
            if (!added_) return;
            apply(record);
            Trace("tray modify flags=" + Hex(record.uFlags) + " icon=" + Hex(record.hIcon) +
                  " tip=" + shownTip_.toStdString());
            return;
        case TrayMessage::Delete:
            if (!added_) return;
            // The exit shows its balloon just before the icon goes: it must still arrive.
            balloon_.finish();
            itemFront_.reset();
            menuFront_.reset();
            icon_.hide();
            added_ = false;
            shownHandle_ = 0xffffffffu;
            Trace("tray delete");
            return;
    }
}

void QtTrayShell::apply(const TrayIconRecord& record) {
    if ((record.uFlags & kNifIcon) != 0 && record.hIcon != shownHandle_) {
        // One picture change per record: each animation frame repaints the icon once.
        icon_.setIcon(pictures_.iconOf(record.hIcon));
        shownHandle_ = record.hIcon;
    }
    if ((record.uFlags & kNifTip) != 0) {
        const QString tip = QString::fromStdString(FieldText(record.szTip));
        if (tip != shownTip_) {
            icon_.setToolTip(tip);
            shownTip_ = tip;
        }
    }
    if ((record.uFlags & kNifInfo) != 0) {
        const std::string text = FieldText(record.szInfo);
        if (text.empty()) {
            balloon_.clear();
        } else {
            balloon_.show(QString::fromStdString(FieldText(record.szInfoTitle)),
                          QString::fromStdString(text));
        }
    }
}

void QtTrayShell::hideFromTaskList() {
    // A program with no window of its own has no task-list entry on this desktop.
}

void QtTrayShell::bringToForeground() {
    // A Qt popup grabs the pointer and keyboard itself and closes on a click elsewhere, which
    // is all the foreground window is needed for.
}

void QtTrayShell::showPopupMenu(const Menu& menu, MenuAlign align) {
    // A Wayland popup needs a parent surface of the program's own, and this program has
    // none: the menu would open as a window of its own. The desktop draws the item's menu
    // instead (the unlock menu too, while the drives are locked).
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        Trace("menu not shown (no surface to attach a popup to): " +
              PopupMenu::Describe(menu.items));
        return;
    }
    menus_.show(menu, align, popupAt_.value_or(QCursor::pos()));
}

void QtTrayShell::choose(MenuItemId id, int index) {
    if (events_ == nullptr) return;
    events_->onMenuCommand(id, index);
    // A command can change which menu a right click gives (Lock, Unlock): the desktop that
    // draws the menu gets the new one at once rather than at its next look.
    if (hostDrawsMenu_ && events_ != nullptr) offerMenu(events_->ContextMenu());
}

void QtTrayShell::offerMenu(const Menu& model) {
    hostMenu_->update(model);
    bool unlockMenu = false;
    for (const MenuItem& item : model.items)
        unlockMenu = unlockMenu || item.id == MenuItemId::Unlock;
    if (unlockMenu == itemIsMenu_) return;
    itemIsMenu_ = unlockMenu;
    Trace(std::string("item is menu: ") + (itemIsMenu_ ? "yes" : "no"));
    // Hosts read the item's properties again on a change signal.
    if (itemFront_) itemFront_->emitSignal(QStringLiteral("NewStatus"), {QStringLiteral("Active")});
}

void QtTrayShell::installFronts() {
    const std::optional<QDBusConnection> connection = TrayIconConnection();
    if (!connection) return;
    itemFront_ = ExportFront::Install(
        *connection, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"),
        {QStringLiteral("NewTitle"), QStringLiteral("NewIcon"), QStringLiteral("NewAttentionIcon"),
         QStringLiteral("NewOverlayIcon"), QStringLiteral("NewMenu"), QStringLiteral("NewToolTip"),
         QStringLiteral("NewStatus")},
        ItemIsMenuAnswer([this] { return itemIsMenu_; }));
    menuFront_ = ExportFront::Install(
        *connection, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
        {QStringLiteral("ItemsPropertiesUpdated"), QStringLiteral("LayoutUpdated"),
         QStringLiteral("ItemActivationRequested")},
        MenuPropertyAnswer());
}

void QtTrayShell::report(std::uint32_t mouseMessage) {
    Trace("tray callback " + Hex(mouseMessage));
    if (events_ != nullptr) events_->onTrayCallback(mouseMessage);
}

bool QtTrayShell::IsDockedIconWidget(QObject* object) {
    if (!object->isWidgetType()) return false;
    if (!static_cast<QWidget*>(object)->isWindow()) return false;
    return object->inherits("QSystemTrayIconSys");
}

bool QtTrayShell::DockedIconExists() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (IsDockedIconWidget(window)) return true;
    }
    return false;
}

bool QtTrayShell::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool pointer = type == QEvent::Enter || type == QEvent::MouseMove ||
                         type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseButtonDblClick;
    if (!pointer || !IsDockedIconWidget(watched)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Movement over the icon is reported like the shell's WM_MOUSEMOVE, so the widget has
    // to track the pointer even with no button down.
    if (!widget->hasMouseTracking()) widget->setMouseTracking(true);
    if (type == QEvent::Enter || type == QEvent::MouseMove) {
        report(kMouseMove);
    } else {
        report(MessageOf(type, static_cast<QMouseEvent*>(event)->button()));
    }
    return false;  // Qt's own handling (closing its balloon on a click) goes on
}

void QtTrayShell::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // A docked XEmbed icon has already been reported, press by press, by the event filter;
    // this signal only speaks for a StatusNotifierItem host, which gives no movement.
    if (DockedIconExists()) return;
    // A menu this click opens (the main menu, or the unlock menu while locked) goes where the
    // host asked, when it said where.
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    popupAt_ = ScreenPositionFromHost(TakeHostClickPosition(), UnderXwayland(), screens);
    switch (reason) {
        case QSystemTrayIcon::Trigger: report(kLeftDown); break;
        case QSystemTrayIcon::DoubleClick: report(kLeftDouble); break;
        case QSystemTrayIcon::Context: report(kRightDown); break;
        case QSystemTrayIcon::MiddleClick: report(kMiddleDown); break;
        default: break;
    }
    popupAt_.reset();
}

}  // namespace orv::lnx
