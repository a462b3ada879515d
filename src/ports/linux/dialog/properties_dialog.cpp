// Reading and writing the dialog's controls for the presenter. Every write holds the
// control's signals back, so the presenter alone decides which click actions run. Once the
// window is gone, reads give empty values and writes do nothing.
#include "ports/linux/dialog/properties_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "ports/linux/dialog/skip_taskbar.h"

namespace orv::lnx {

QtPropertiesView::QtPropertiesView(PropertiesEvents& events)
    : window_(new PropertiesWindow(events)) {}

QtPropertiesView::~QtPropertiesView() {
    // The presenter may let go of the view from inside one of the window's own handlers;
    // the window goes once that handler has returned.
    if (window_) window_->closeForGood();
}

void QtPropertiesView::setChecked(DialogCheck box, bool on) {
    if (!window_) return;
    QCheckBox* check = window_->check(box);
    const QSignalBlocker quiet(check);
    check->setChecked(on);
}

bool QtPropertiesView::isChecked(DialogCheck box) const {
    return window_ && window_->check(box)->isChecked();
}

void QtPropertiesView::setSelection(DialogCombo which, int index) {
    if (!window_) return;
    QComboBox* combo = window_->combo(which);
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

int QtPropertiesView::selection(DialogCombo which) const {
    return window_ ? window_->combo(which)->currentIndex() : -1;
}

void QtPropertiesView::addComboItem(DialogCombo which, const std::string& text) {
    if (!window_) return;
    QComboBox* combo = window_->combo(which);
    const QSignalBlocker quiet(combo);
    // Adding to a list leaves the selection and the edit text as they were (Qt would
    // select the first entry added to an empty list).
    const int before = combo->currentIndex();
    const QString edit = combo->currentText();
    combo->addItem(QString::fromStdString(text));
    combo->setCurrentIndex(before);
    if (combo->isEditable()) combo->setEditText(edit);
}

void QtPropertiesView::clearComboItems(DialogCombo which) {
    if (!window_) return;
    QComboBox* combo = window_->combo(which);
    const QSignalBlocker quiet(combo);
    // Emptying the list would empty the edit text too; the typed or stored drive stays.
    const QString edit = combo->currentText();
    combo->clear();
    if (combo->isEditable()) combo->setEditText(edit);
}

int QtPropertiesView::comboCount(DialogCombo which) const {
    return window_ ? window_->combo(which)->count() : 0;
}

void QtPropertiesView::setComboText(DialogCombo which, const std::string& text) {
    if (!window_) return;
    QComboBox* combo = window_->combo(which);
    const QSignalBlocker quiet(combo);
    const QString value = QString::fromStdString(text);
    if (combo->isEditable()) {
        combo->setEditText(value);
    } else {
        combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly));
    }
}

std::string QtPropertiesView::comboText(DialogCombo which) const {
    return window_ ? window_->combo(which)->currentText().toStdString() : std::string();
}

void QtPropertiesView::setText1(const std::string& text) {
    if (!window_) return;
    const QSignalBlocker quiet(window_->text1());
    window_->text1()->setText(QString::fromStdString(text));
}

std::string QtPropertiesView::text1() const {
    return window_ ? window_->text1()->text().toStdString() : std::string();
}

void QtPropertiesView::setText1Enabled(bool enabled) {
    if (window_) window_->text1()->setEnabled(enabled);
}

bool QtPropertiesView::text1Enabled() const {
    return window_ && window_->text1()->isEnabled();
}

void QtPropertiesView::setHideItemChecked(HideItem item, bool on) {
    if (!window_) return;
    QAction* action = window_->hideAction(item);
    const QSignalBlocker quiet(action);
    action->setChecked(on);
}

bool QtPropertiesView::hideItemChecked(HideItem item) const {
    return window_ && window_->hideAction(item)->isChecked();
}

std::optional<DialogCombo> QtPropertiesView::focusedList() const {
    if (!window_) return std::nullopt;
    // The control that has the focus within the dialog, even while another window is active.
    const QWidget* focus = window_->focusWidget();
    if (focus == nullptr) return std::nullopt;
    for (DialogCombo which :
         {DialogCombo::Combo1, DialogCombo::Combo2, DialogCombo::Combo3, DialogCombo::Combo4}) {
        const QComboBox* combo = window_->combo(which);
        // An editable combo may hand the focus to its edit field, a child of the combo.
        if (focus == combo || combo->isAncestorOf(focus)) return which;
    }
    return std::nullopt;
}

void QtPropertiesView::show() {
    if (!window_) return;
    if (window_->isVisible()) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    // Without an owner the dialog centres on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    KeepOutOfTaskbar(*window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtPropertiesView::popupMoreMenu(int xTwips, int yTwips) {
    if (!window_) return;
    const QPoint at = window_->mapToGlobal(QPoint(window_->px(xTwips), window_->px(yTwips)));
    window_->moreMenu()->popup(at);
}

void QtPropertiesView::close() {
    if (window_) window_->closeForGood();
}

std::unique_ptr<PropertiesView> QtDialogFactory::createPropertiesView(PropertiesEvents& events) {
    return std::make_unique<QtPropertiesView>(events);
}

}  // namespace orv::lnx
