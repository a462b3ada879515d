// The dialog's controls, placed from the design's twips and scaled so that every caption
// fits in this desktop's font; keyboard use: Tab in design order, Enter presses OK (or the
// focused button), Escape acts as the title-bar close button.
#include "ports/linux/dialog/properties_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

namespace orv::lnx {

namespace {

constexpr int kTwipsPerInch = 1440;
// The design's outer size less a fixed dialog's borders and title bar.
constexpr int kClientWidth = 6270 - 90;
constexpr int kClientHeight = 6480 - 90 - 330;

const char kDelayTip[] = "Sets the CD Tray to stay open for the specified seconds";

struct Place {
    QWidget* widget;
    int left, top, width, height;
};

// The design assumes a small 8-point font; a larger desktop font grows the whole dialog
// evenly until the widest caption and the tallest control fit their places.
double MeasureScale(const std::vector<Place>& places, double dpi) {
    auto base = [dpi](int twips) { return twips * dpi / kTwipsPerInch; };
    double needed = 1.0;
    for (const Place& p : places) {
        const QSize hint = p.widget->sizeHint();
        const bool hasCaption = qobject_cast<QCheckBox*>(p.widget) != nullptr ||
                                qobject_cast<QLabel*>(p.widget) != nullptr;
        if (hasCaption) needed = std::max(needed, hint.width() / base(p.width));
        if (p.height >= 255) needed = std::max(needed, hint.height() / base(p.height));
    }
    return std::min(needed, 3.0);
}

}  // namespace

PropertiesWindow::PropertiesWindow(PropertiesEvents& events) : events_(&events) {
    setWindowTitle(QStringLiteral("Properties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    build();
    buildMoreMenu();
    connectEvents();
}

PropertiesWindow::~PropertiesWindow() = default;

int PropertiesWindow::px(int twips) const {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return static_cast<int>(twips * dpi / kTwipsPerInch * scale_ + 0.5);
}

void PropertiesWindow::build() {
    std::vector<Place> places;
    auto place = [&places](QWidget* w, int l, int t, int wd, int h) {
        places.push_back({w, l, t, wd, h});
    };
    auto newCheck = [this](QWidget* parent, const char* caption) {
        return new QCheckBox(QString::fromUtf8(caption), parent);
    };
    auto newList = [](QWidget* parent, std::initializer_list<const char*> items) {
        auto* box = new QComboBox(parent);
        for (const char* item : items) box->addItem(QString::fromUtf8(item));
        box->setCurrentIndex(-1);  // a drop-down list starts with nothing selected
        return box;
    };

    frame1_ = new QGroupBox(QStringLiteral(" Automation and Settings "), this);
    place(frame1_, 120, 120, 6015, 4935);

    auto* f = frame1_;
    checks_[0] = newCheck(f, "Close CD Tray after");
    place(checks_[0], 240, 480, 1815, 255);
    text1_ = new QLineEdit(QStringLiteral("5"), f);
    text1_->setToolTip(QString::fromUtf8(kDelayTip));
    place(text1_, 2040, 440, 495, 285);
    auto* label2 = new QLabel(QStringLiteral("Seconds"), f);
    label2->setToolTip(QString::fromUtf8(kDelayTip));
    place(label2, 2640, 480, 1095, 255);
    auto* label1 = new QLabel(QStringLiteral("Take this Action when Orvane is Clicked"), f);
    place(label1, 240, 840, 3135, 255);
    combos_[0] = newList(f, {"Explore CD", "Eject CD"});
    place(combos_[0], 3600, 800, 2295, 315);
    checks_[2] = newCheck(f, "Close Tray when mouse is moves over CD Icon");
    place(checks_[2], 240, 1320, 3975, 255);
    checks_[3] = newCheck(f, "Auto Explore CD when Closed");
    place(checks_[3], 240, 1680, 3975, 255);
    // Linux's own moments, not Windows': the session's login and logout (same settings).
    checks_[1] = newCheck(f, "Load Orvane at login");
    place(checks_[1], 240, 2040, 3615, 255);
    checks_[4] = newCheck(f, "Eject Primary CD at logout/shutdown");
    place(checks_[4], 240, 2400, 3855, 255);
    checks_[5] = newCheck(f, "Pop-up Disc information at login");
    place(checks_[5], 240, 2760, 4455, 255);
    auto* rule = new QFrame(f);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    place(rule, 360, 3240, 5295, 10);
    auto* label3 = new QLabel(QStringLiteral("Change the Spinning CD Colour"), f);
    place(label3, 120, 3600, 3375, 255);
    combos_[1] = newList(f, {"Gold", "Silver", "Bronze", "DarkSilver"});
    place(combos_[1], 3480, 3480, 2295, 315);
    auto* label4 = new QLabel(QStringLiteral("Set the Spinning CD Speed Control"), f);
    place(label4, 120, 4080, 3375, 255);
    combos_[2] = newList(f, {"Slow", "Medium", "Fast", "Fastest"});
    place(combos_[2], 3480, 3960, 2295, 315);
    auto* label5 = new QLabel(QStringLiteral("Change the Primary CD Drive - (CD Icon)"), f);
    place(label5, 120, 4560, 3375, 255);
    combos_[3] = new QComboBox(f);
    combos_[3]->setEditable(true);
    // Typed text stays in the edit field; it is never added to the list.
    combos_[3]->setInsertPolicy(QComboBox::NoInsert);
    combos_[3]->setEditText(QStringLiteral("Combo4"));
    combos_[3]->lineEdit()->installEventFilter(this);
    place(combos_[3], 3480, 4440, 2295, 315);

    more_ = new QPushButton(QStringLiteral("More >>"), this);
    place(more_, 240, 5640, 1335, 375);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    place(ok_, 4800, 5640, 1215, 375);

    scale_ = MeasureScale(places, logicalDpiY() > 0 ? logicalDpiY() : 96);
    for (const Place& p : places) {
        p.widget->setGeometry(px(p.left), px(p.top), px(p.width), std::max(1, px(p.height)));
    }
    setFixedSize(px(kClientWidth), px(kClientHeight));
}

void PropertiesWindow::buildMoreMenu() {
    moreMenu_ = new QMenu(QStringLiteral("mnuRoot1"), this);
    checkUpdates_ = moreMenu_->addAction(QStringLiteral("Check for Updates"));
    QMenu* addRemove = moreMenu_->addMenu(QStringLiteral("Add/Remove Main Menu"));
    const char* captions[] = {"Hide Explore - Menu Item",      "Hide Lock  - Menu Item",
                              "Hide Disc Info - Menu Item",    "Hide Help - Menu Item",
                              "Hide Eject / Open - Menu Item", "Hide Close Primary - Menu Item"};
    for (std::size_t k = 0; k < hideActions_.size(); ++k) {
        if (k > 0) addRemove->addSeparator();
        hideActions_[k] = addRemove->addAction(QString::fromUtf8(captions[k]));
        hideActions_[k]->setCheckable(true);
    }
}

void PropertiesWindow::connectEvents() {
    connect(checks_[0], &QCheckBox::clicked, this, [this] {
        if (events_) events_->onCheck1Click();
    });
    connect(combos_[1], &QComboBox::activated, this, [this] {
        if (events_) events_->onCombo2Click();
    });
    connect(combos_[2], &QComboBox::activated, this, [this] {
        if (events_) events_->onCombo3Click();
    });
    connect(combos_[3], &QComboBox::activated, this, [this] {
        if (events_) events_->onCombo4Click();
    });
    connect(more_, &QPushButton::clicked, this, [this] {
        if (events_) events_->onMoreClick();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (events_) events_->onOkClick();
    });
    connect(checkUpdates_, &QAction::triggered, this, [this] {
        if (events_) events_->onCheckUpdatesClick();
    });
    for (std::size_t k = 0; k < hideActions_.size(); ++k) {
        QAction* action = hideActions_[k];
        const auto item = static_cast<HideItem>(k);
        connect(action, &QAction::triggered, this, [this, action, item](bool checked) {
            // Qt has already flipped the checkmark; the presenter sets it itself from the
            // state the user saw, so the flip is undone first.
            {
                const QSignalBlocker quiet(action);
                action->setChecked(!checked);
            }
            if (events_) events_->onHideItemClick(item);
        });
    }
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

void PropertiesWindow::onFocusChanged(QWidget* old, QWidget* now) {
    // Validation: only when the focus moves on to another control of this dialog, not to
    // a combo's own drop-down list, a menu or another window.
    if (events_ == nullptr || old == nullptr || now == nullptr || now == old) return;
    if (now->window() != this) return;
    if (old == combos_[0])
        events_->onCombo1Validate();
    else if (old == combos_[1])
        events_->onCombo2Validate();
    else if (old == combos_[2])
        events_->onCombo3Validate();
}

bool PropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter in Combo4's edit field presses OK, as everywhere else in the dialog, instead of
    // choosing a list entry by what was typed.
    if (watched == combos_[3]->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PropertiesWindow::reject() {
    if (events_ != nullptr) {
        events_->onCloseButton();
        return;
    }
    QDialog::reject();
}

void PropertiesWindow::closeEvent(QCloseEvent* event) {
    if (closingForGood_ || events_ == nullptr) {
        event->accept();
        return;
    }
    // The presenter unloads and then closes the window itself.
    event->ignore();
    events_->onCloseButton();
}

void PropertiesWindow::closeForGood() {
    events_ = nullptr;
    closingForGood_ = true;
    moreMenu_->hide();
    hide();
    deleteLater();
}

QCheckBox* PropertiesWindow::check(DialogCheck box) const {
    return checks_[static_cast<std::size_t>(box)];
}
QComboBox* PropertiesWindow::combo(DialogCombo which) const {
    return combos_[static_cast<std::size_t>(which)];
}
QAction* PropertiesWindow::hideAction(HideItem item) const {
    return hideActions_[static_cast<std::size_t>(item)];
}

}  // namespace orv::lnx
