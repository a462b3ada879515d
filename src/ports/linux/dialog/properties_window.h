// The Properties dialog's window: every control at its design place (twips scaled to this
// screen and font), the hidden "More >>" menu, and the user's actions handed on as
// PropertiesEvents. Holds widget state only; the presenter in the core decides everything.
#pragma once

#include <QDialog>
#include <array>

#include "core/settings/properties_view.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace orv::lnx {

class PropertiesWindow : public QDialog {
public:
    explicit PropertiesWindow(PropertiesEvents& events);
    ~PropertiesWindow() override;

    // From here on no user action reaches the presenter (it has unloaded the dialog).
    void detach() { events_ = nullptr; }
    // Pixels for a length in twips, at this screen's logical DPI and the font's scale.
    int px(int twips) const;
    double scale() const { return scale_; }

    QCheckBox* check(DialogCheck box) const;
    QComboBox* combo(DialogCombo combo) const;
    QAction* hideAction(HideItem item) const;
    QLineEdit* text1() const { return text1_; }
    QPushButton* moreButton() const { return more_; }
    QPushButton* okButton() const { return ok_; }
    QMenu* moreMenu() const { return moreMenu_; }
    QAction* checkUpdatesAction() const { return checkUpdates_; }

    // Closes for good: no close event is reported back, and the widget deletes itself.
    void closeForGood();

protected:
    void reject() override;  // Escape
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildMoreMenu();
    void connectEvents();
    void onFocusChanged(QWidget* old, QWidget* now);

    PropertiesEvents* events_;
    double scale_ = 1.0;
    bool closingForGood_ = false;
    QGroupBox* frame1_ = nullptr;
    std::array<QCheckBox*, 6> checks_{};
    std::array<QComboBox*, 4> combos_{};
    std::array<QAction*, 6> hideActions_{};
    QLineEdit* text1_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* ok_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QAction* checkUpdates_ = nullptr;
};

}  // namespace orv::lnx
