// The refill empties the menu and builds it again from the model; the submenus the last fill
// made are deleted with it (Qt's clear() only drops the actions).
#include "ports/linux/tray/host_menu.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include "ports/linux/trace.h"
#include "ports/linux/tray/menu_caption.h"

namespace orv::lnx {

HostMenu::HostMenu(PopupMenu::Chosen chosen, AboutToShow aboutToShow)
    : chosen_(std::move(chosen)), aboutToShow_(std::move(aboutToShow)) {
    // `menu_` is the context object, so the connection ends when the menu is destroyed.
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] {
        Trace("host menu about to show");
        // An empty optional from the callback keeps the current contents.
        if (std::optional<Menu> model = aboutToShow_()) update(*model);
    });
}

HostMenu::~HostMenu() = default;

void HostMenu::update(const Menu& model) {
    const std::string described = PopupMenu::Describe(model.items);
    // `filled_` makes the first call always fill, whatever Describe returns; later calls skip a
    // model whose description matches the one shown.
    if (filled_ && described == shown_) return;
    menu_.clear();
    // Direct child menus are deleted before Fill builds new ones, so submenus do not pile up
    // across refills.
    for (QMenu* sub : menu_.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete sub;
    PopupMenu::Fill(menu_, model.items, chosen_, HostCaption);
    shown_ = described;
    filled_ = true;
    Trace("host menu: " + described);
}

bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    // With no watcher registered there can be no host.
    if (!bus.interface()->isServiceRegistered(watcher).value()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher, QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    // An error or missing reply counts as no host.
    return reply.isValid() && reply.value().variant().toBool();
}

}  // namespace orv::lnx
