// Separators are drawn exactly where the core puts them (Qt would otherwise fold leading
// and doubled ones away), and captions show their text as given.
#include "ports/linux/tray/popup_menu.h"

#include <QMenu>
#include <QTimer>

#include "ports/linux/trace.h"
#include "ports/linux/tray/menu_caption.h"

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

void PopupMenu::Fill(QMenu& target, const std::vector<MenuItem>& items, const Chosen& chosen,
                     CaptionText caption) {
    target.setSeparatorsCollapsible(false);
    for (const MenuItem& item : items) {
        if (!item.visible) continue;
        if (item.isSeparator()) {
            target.addSeparator();
            continue;
        }
        const QString text = caption(item.caption);
        if (item.id == MenuItemId::EjectOpen || !item.children.empty()) {
            QMenu* sub = target.addMenu(text);
            Fill(*sub, item.children, chosen, caption);
            continue;
        }
        QAction* action = target.addAction(text);
        const MenuItemId id = item.id;
        const int index = item.index;
        QObject::connect(action, &QAction::triggered, action, [chosen, id, index] {
            // Queued: the command may pump events (the unlock waits), which must not happen
            // inside the menu's own mouse handler.
            QTimer::singleShot(0, [chosen, id, index] { chosen(id, index); });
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
    Fill(*menu, model.items, chosen_, PopupCaption);
    menu_ = menu;
    Trace("menu: " + Describe(model.items));
    QPoint at = pointer;
    if (align == MenuAlign::RightEdgeAtPointer) at.rx() -= menu->sizeHint().width();
    menu->popup(at);
}

}  // namespace orv::lnx
