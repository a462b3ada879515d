// Separators are drawn exactly where the core puts them (Qt would otherwise fold leading
// and doubled ones away), and captions keep their text as given.
#include "ports/linux/popup_menu.h"

#include <QMenu>
#include <QTimer>

#include "ports/linux/trace.h"

namespace orv::lnx {

PopupMenu::~PopupMenu() {
    delete menu_.data();
}

std::string PopupMenu::Describe(const std::vector<MenuItem>& items) {
    std::string out;
    bool first = true;
    for (const MenuItem& item : items) {
        if (!item.visible) continue;
        if (!first) out += "|";
        first = false;
        out += item.caption;
        if (item.id == MenuItemId::EjectOpen || !item.children.empty()) {
            out += "{" + Describe(item.children) + "}";
        }
    }
    return out;
}

void PopupMenu::fill(QMenu& target, const std::vector<MenuItem>& items) {
    target.setSeparatorsCollapsible(false);
    for (const MenuItem& item : items) {
        if (!item.visible) continue;
        if (item.isSeparator()) {
            target.addSeparator();
            continue;
        }
        const QString caption = QString::fromStdString(item.caption);
        if (item.id == MenuItemId::EjectOpen || !item.children.empty()) {
            QMenu* sub = target.addMenu(caption);
            fill(*sub, item.children);
            continue;
        }
        QAction* action = target.addAction(caption);
        const MenuItemId id = item.id;
        const int index = item.index;
        QObject::connect(action, &QAction::triggered, action, [this, id, index] {
            // Queued: the command may pump events (the unlock waits), which must not happen
            // inside the menu's own mouse handler.
            QTimer::singleShot(0, [chosen = chosen_, id, index] { chosen(id, index); });
        });
    }
}

void PopupMenu::show(const Menu& model, MenuAlign align, QPoint pointer) {
    if (menu_) {
        menu_->close();
        menu_->deleteLater();
    }
    auto* menu = new QMenu();
    // Gone once it closes, chosen or dismissed; the choice is signalled before deletion.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    fill(*menu, model.items);
    menu_ = menu;
    Trace("menu: " + Describe(model.items));
    QPoint at = pointer;
    if (align == MenuAlign::RightEdgeAtPointer) at.rx() -= menu->sizeHint().width();
    menu->popup(at);
}

}  // namespace orv::lnx
