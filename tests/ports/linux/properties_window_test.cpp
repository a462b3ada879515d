// The Properties dialog's window and view: which user actions reach the presenter (and
// which must not), values set by the presenter raising no events, the lists and captions,
// and the design geometry scaled evenly.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "ports/linux/dialog/properties_dialog.h"
#include "qt_test_app.h"
#include "sim/sim_machine.h"
#include "sim/sim_properties_events.h"

namespace orv::lnx {
namespace {

using RecordingEvents = sim::RecordingPropertiesEvents;

// Each test gets a fresh QtPropertiesView wired to a RecordingEvents, which logs the name of every
// event the view raises in `seen`. The tests clear that log, act, then compare it with the names
// they expect.
class PropertiesDialogTest : public ::testing::Test {
protected:
    // QtApp must come first because no widget can be made without the QApplication. `window` is
    // taken from the view and is not owned by the fixture.
    void SetUp() override {
        test::QtApp();
        view = std::make_unique<QtPropertiesView>(events);
        window = view->window();
    }
    void TearDown() override {
        // The view goes first, then posted DeferredDelete events are flushed. Any window scheduled
        // for deletion is then destroyed before the next test builds its own in the shared
        // QApplication.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Focus changes and key clicks on the offscreen platform only reach the dialog once its window
    // is active, so tests that use them call this first.
    void showActive() {
        view->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    RecordingEvents events;
    std::unique_ptr<QtPropertiesView> view;
    PropertiesWindow* window = nullptr;
};

using Strings = std::vector<std::string>;

// Each row calls one presenter-side setter and expects an empty log. The events are processed
// before the check, so a signal delivered through a queued connection would show up too.
TEST_F(PropertiesDialogTest, ValuesSetByThePresenterRaiseNoEvents) {
    struct Row {
        const char* name;
        std::function<void(QtPropertiesView&)> set;
    };
    const Row rows[] = {
        {"tick Check1", [](QtPropertiesView& v) { v.setChecked(DialogCheck::Check1, true); }},
        {"select a colour", [](QtPropertiesView& v) { v.setSelection(DialogCombo::Combo2, 2); }},
        {"select a speed", [](QtPropertiesView& v) { v.setSelection(DialogCombo::Combo3, 3); }},
        {"select a click action",
         [](QtPropertiesView& v) { v.setSelection(DialogCombo::Combo1, 1); }},
        {"add a drive",
         [](QtPropertiesView& v) { v.addComboItem(DialogCombo::Combo4, "/dev/sr0"); }},
        {"set the drive text",
         [](QtPropertiesView& v) { v.setComboText(DialogCombo::Combo4, "/dev/sr1"); }},
        {"empty the drive list",
         [](QtPropertiesView& v) {
             // The item is added and selected first so that clearing really moves the current
             // index from 0 to -1. That move is what would otherwise emit a selection change.
             v.addComboItem(DialogCombo::Combo4, "/dev/sr2");
             v.setSelection(DialogCombo::Combo4, 0);
             v.clearComboItems(DialogCombo::Combo4);
         }},
        {"set the delay", [](QtPropertiesView& v) { v.setText1("12"); }},
        {"tick a hide item",
         [](QtPropertiesView& v) { v.setHideItemChecked(HideItem::Lock, true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        events.seen.clear();
        row.set(*view);
        QCoreApplication::processEvents();
        EXPECT_EQ(events.seen, Strings{});
    }
}

// Each row acts as the user would and expects exactly the listed event names, in order. An empty
// list, as for Check2, means the action must raise nothing.
TEST_F(PropertiesDialogTest, UserActionsReachThePresenterOnce) {
    showActive();
    struct Row {
        const char* name;
        std::function<void(PropertiesWindow&)> act;
        Strings expected;
    };
    const Row rows[] = {
        {"Check1 clicked",
         [](PropertiesWindow& w) { w.check(DialogCheck::Check1)->click(); },
         {"Check1Click"}},
        {"Check2 clicked raises nothing",
         [](PropertiesWindow& w) { w.check(DialogCheck::Check2)->click(); },
         {}},
        {"More >> clicked", [](PropertiesWindow& w) { w.moreButton()->click(); }, {"MoreClick"}},
        {"OK clicked", [](PropertiesWindow& w) { w.okButton()->click(); }, {"OkClick"}},
        {"Check for Updates",
         [](PropertiesWindow& w) { w.checkUpdatesAction()->trigger(); },
         {"CheckUpdatesClick"}},
        {"Hide Close Primary",
         [](PropertiesWindow& w) { w.hideAction(HideItem::Close)->trigger(); },
         {"HideItemClick5"}},
        {"colour picked with the keyboard",
         [](PropertiesWindow& w) {
             // Key_Down on a focused, non-editable combo box changes the current item without
             // opening the popup. This is the keyboard path to a pick.
             w.combo(DialogCombo::Combo2)->setFocus();
             QTest::keyClick(w.combo(DialogCombo::Combo2), Qt::Key_Down);
         },
         {"Combo2Click"}},
        {"Escape acts as the close button",
         [](PropertiesWindow& w) { QTest::keyClick(w.check(DialogCheck::Check4), Qt::Key_Escape); },
         {"CloseButton"}},
        {"Enter presses OK",
         [](PropertiesWindow& w) { QTest::keyClick(w.check(DialogCheck::Check4), Qt::Key_Return); },
         {"OkClick"}},
        {"Enter in the drive's edit field presses OK and picks nothing",
         [](PropertiesWindow& w) {
             // Text is typed into the editable drive list's own line edit, then Return is pressed.
             // Only OkClick may result, so Return must not turn the typed text into a pick.
             QLineEdit* edit = w.combo(DialogCombo::Combo4)->lineEdit();
             edit->setFocus();
             QTest::keyClicks(edit, "/dev/sr9");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         {"OkClick"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Check3 is a check box, and leaving a check box validates nothing. Moving focus here
        // before clearing the log keeps a previous row's focus change out of this row's log.
        window->check(DialogCheck::Check3)->setFocus();  // a neutral starting point
        events.seen.clear();
        row.act(*window);
        QCoreApplication::processEvents();
        EXPECT_EQ(events.seen, row.expected);
    }
}

// Focus enters each list, the log is cleared, then focus moves to Check6. Exactly one validate
// event named after that list is expected, e.g. Combo2Validate for Combo2.
TEST_F(PropertiesDialogTest, ValidationFiresWhenFocusLeavesAListForAnotherControl) {
    showActive();
    const struct {
        DialogCombo combo;
        const char* expected;
    } rows[] = {
        {DialogCombo::Combo1, "Combo1Validate"},
        {DialogCombo::Combo2, "Combo2Validate"},
        {DialogCombo::Combo3, "Combo3Validate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        window->combo(row.combo)->setFocus();
        events.seen.clear();
        // No events are processed before the check, so the validate event must be raised while the
        // focus change itself is handled.
        window->check(DialogCheck::Check6)->setFocus();
        EXPECT_EQ(events.seen, Strings{row.expected});
    }
    // Leaving Combo4 or a check box validates nothing.
    window->combo(DialogCombo::Combo4)->setFocus();
    window->check(DialogCheck::Check2)->setFocus();
    events.seen.clear();
    // The log is cleared only after focus has reached Check2, so this expectation covers focus
    // leaving a check box for the OK button.
    window->okButton()->setFocus();
    EXPECT_EQ(events.seen, Strings{});
}

// Opening and closing a list's popup, with no other control taking focus and no item changed, must
// raise neither a validate event nor a pick.
TEST_F(PropertiesDialogTest, OpeningAListsDropDownIsNoValidation) {
    showActive();
    QComboBox* colours = window->combo(DialogCombo::Combo2);
    colours->setFocus();
    events.seen.clear();
    colours->showPopup();
    QCoreApplication::processEvents();
    colours->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.seen, Strings{});
}

// Triggering a checkable QAction makes Qt flip its check state. The view must report its own value
// instead: still false after the first trigger, still true after the second. The HideItemClickN
// numbers follow HideItem order (Lock is 1, Close is 5), and each trigger still raises
// HideItemClick1.
TEST_F(PropertiesDialogTest, HideItemCheckmarkIsTheViewsToSetNotQts) {
    // The presenter reads the checkmark the user saw; Qt's own toggle must not show through.
    QAction* lock = window->hideAction(HideItem::Lock);
    lock->trigger();
    EXPECT_FALSE(view->hideItemChecked(HideItem::Lock));
    view->setHideItemChecked(HideItem::Lock, true);
    lock->trigger();
    EXPECT_TRUE(view->hideItemChecked(HideItem::Lock));
    EXPECT_EQ(events.seen, (Strings{"HideItemClick1", "HideItemClick1"}));
}

TEST_F(PropertiesDialogTest, AddingDrivesKeepsTheTextAndSelection) {
    // The drive list is editable, so its text can stand with no item selected. Adding an item
    // equal to that text ("/dev/sr1") still leaves the selection at -1.
    view->setComboText(DialogCombo::Combo4, "/dev/sr1");
    view->addComboItem(DialogCombo::Combo4, "/dev/sr0");
    view->addComboItem(DialogCombo::Combo4, "/dev/sr1");
    EXPECT_EQ(view->comboText(DialogCombo::Combo4), "/dev/sr1");
    EXPECT_EQ(view->selection(DialogCombo::Combo4), -1);
    EXPECT_EQ(view->comboCount(DialogCombo::Combo4), 2);
    // The list follows the drives present; the text typed or stored stays.
    view->clearComboItems(DialogCombo::Combo4);
    EXPECT_EQ(view->comboCount(DialogCombo::Combo4), 0);
    EXPECT_EQ(view->comboText(DialogCombo::Combo4), "/dev/sr1");
    view->addComboItem(DialogCombo::Combo4, "/dev/sr2");
    EXPECT_EQ(view->comboText(DialogCombo::Combo4), "/dev/sr1");
}

// Adding the first item to a QComboBox normally makes it current. The -1 checked for each list
// therefore means the view clears the selection after filling it.
TEST_F(PropertiesDialogTest, StartsAsDesignedWithItsListsAndCaptions) {
    EXPECT_EQ(window->windowTitle(), "Properties");
    EXPECT_EQ(view->comboText(DialogCombo::Combo4), "Combo4");
    EXPECT_EQ(view->text1(), "5");
    const struct {
        DialogCombo combo;
        QStringList items;
    } lists[] = {
        {DialogCombo::Combo1, {"Explore CD", "Eject CD"}},
        {DialogCombo::Combo2, {"Gold", "Silver", "Bronze", "DarkSilver"}},
        {DialogCombo::Combo3, {"Slow", "Medium", "Fast", "Fastest"}},
    };
    for (const auto& list : lists) {
        QComboBox* combo = window->combo(list.combo);
        QStringList items;
        for (int k = 0; k < combo->count(); ++k) items << combo->itemText(k);
        EXPECT_EQ(items, list.items);
        EXPECT_EQ(combo->currentIndex(), -1) << "a drop-down list starts with nothing selected";
        EXPECT_FALSE(combo->isEditable());
    }
    // The check boxes name Linux's moments: login and logout, not Windows start-up.
    QStringList checks;
    // DialogCheck values 0 to 5 are cast from int, and the captions are expected in that order,
    // Check1 to Check6. The hide items below follow the same scheme.
    for (int k = 0; k < 6; ++k) checks << window->check(static_cast<DialogCheck>(k))->text();
    EXPECT_EQ(
        checks,
        (QStringList{"Close CD Tray after", "Load Orvane at login",
                     "Close Tray when mouse is moves over CD Icon", "Auto Explore CD when Closed",
                     "Eject Primary CD at logout/shutdown", "Pop-up Disc information at login"}));
    QStringList hides;
    for (int k = 0; k < 6; ++k) hides << window->hideAction(static_cast<HideItem>(k))->text();
    EXPECT_EQ(hides,
              (QStringList{"Hide Explore - Menu Item", "Hide Lock  - Menu Item",
                           "Hide Disc Info - Menu Item", "Hide Help - Menu Item",
                           "Hide Eject / Open - Menu Item", "Hide Close Primary - Menu Item"}));
    // The title bar offers no minimize or maximize button. Equal minimum and maximum sizes keep
    // the window from being resized.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
}

// Left, top and width are checked, within 2 pixels, against the design's twips scaled by the
// client size. For example, a client 618 pixels wide puts OK's left edge at 618 × 4800 / 6180 =
// 480.
TEST_F(PropertiesDialogTest, ControlsKeepTheDesignProportionsAndFitTheirCaptions) {
    // The design's client area is 6180 by 6060 twips; every control scales by one factor.
    const QSize client = window->size();
    const struct {
        const char* name;
        QWidget* widget;
        int left, top, width;
    } rows[] = {
        {"More >>", window->moreButton(), 240, 5640, 1335},
        {"OK", window->okButton(), 4800, 5640, 1215},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect r = row.widget->geometry();
        EXPECT_NEAR(r.left(), client.width() * row.left / 6180.0, 2);
        EXPECT_NEAR(r.top(), client.height() * row.top / 6060.0, 2);
        EXPECT_NEAR(r.width(), client.width() * row.width / 6180.0, 2);
    }
    for (int k = 0; k < 6; ++k) {
        QCheckBox* box = window->check(static_cast<DialogCheck>(k));
        SCOPED_TRACE(box->text().toStdString());
        // A check box at least as wide as its size hint shows its whole caption.
        EXPECT_GE(box->width(), box->sizeHint().width());
    }
}

// Closing through the view destroys the window by deferred delete, and the QPointer turns null.
// The view then holds no window: writes are dropped, reads give false or -1, and the close itself
// logs no CloseButton.
TEST_F(PropertiesDialogTest, ClosedWindowIsForgottenAndSilent) {
    QPointer<PropertiesWindow> watched = window;
    view->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    // Reads after the close give empty values; writes are ignored.
    view->setChecked(DialogCheck::Check1, true);
    EXPECT_FALSE(view->isChecked(DialogCheck::Check1));
    EXPECT_EQ(view->selection(DialogCombo::Combo2), -1);
    EXPECT_EQ(events.seen, Strings{});
}

// Closing the window by the title bar only logs CloseButton. RecordingEvents does nothing with it,
// so the window stays visible.
TEST_F(PropertiesDialogTest, TitleBarCloseGoesToThePresenterWhichClosesTheWindow) {
    showActive();
    window->close();  // as the title-bar button does
    EXPECT_EQ(events.seen, Strings{"CloseButton"});
    EXPECT_TRUE(window->isVisible()) << "only the presenter's close() takes the window down";
}

// The dialog behind the core's presenter on a simulated machine: what a click action picked
// with the keyboard leaves in the store when the dialog is ended by Enter or Escape.
struct KeyboardRig {
    // Gives the core a QtPropertiesView, whose ownership passes to the caller, and keeps a raw
    // pointer to it in `last` for the test to reach the window.
    struct Factory : DialogFactory {
        std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents& e) override {
            auto view = std::make_unique<QtPropertiesView>(e);
            last = view.get();
            return view;
        }
        QtPropertiesView* last = nullptr;
    };
    // OpenExplore is stored before the core starts so the dialog loads with the first click action
    // selected. Opening the Properties menu command builds the dialog through `factory`.
    KeyboardRig() {
        sm.store.set("Settings", "OpenExplore", "01");  // "Explore CD" is selected at load
        sm.drives.add("D:\\");
        core.start().onMenuCommand(MenuItemId::Properties, 0);
    }
    ~KeyboardRig() {
        // The core is ended before deferred deletes are flushed, so the dialog's window is gone
        // before the next row builds a new rig.
        core.end();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::string stored(const char* key) const {
        // "<missing>" marks a key that was never written, as opposed to one stored with any value.
        return sm.store.get("Settings", key).value_or("<missing>");
    }
    // Members are built in this order: `machine` holds references to `sm` and `factory`, and
    // `core` uses `machine`. Destruction runs in reverse, so the core goes before what it uses.
    sim::SimMachine sm;
    Factory factory;
    Machine machine{sm.shell,   sm.loop,     sm.drives,   sm.store,
                    sm.startup, sm.launcher, sm.regional, factory};
    sim::SimCore core{machine, sm.loop};
};

// Each row builds a fresh rig and types keys into the click-action list. For example, Down then
// Enter moves to Eject CD and saves OpenClick "01" and OpenExplore "00". Down then Escape saves
// nothing: OpenClick stays missing and OpenExplore keeps the "01" set up by the rig.
TEST(PropertiesKeyboard, EnterKeepsAPickMadeWithTheKeyboardEscapeDoesNot) {
    test::QtApp();
    // Key_unknown is only a marker in a row's keys; it is never typed.
    constexpr Qt::Key kTitleBarClose = Qt::Key_unknown;  // not a key: the title bar's close
    struct Row {
        const char* name;
        std::vector<Qt::Key> keys;  // typed into the click-action list, which has the focus
        const char* openClick;      // stored afterwards
        const char* openExplore;
    };
    const Row rows[] = {
        {"Down then Enter stores Eject CD", {Qt::Key_Down, Qt::Key_Return}, "01", "00"},
        {"Down then keypad Enter stores Eject CD", {Qt::Key_Down, Qt::Key_Enter}, "01", "00"},
        {"Down, Up, Enter stores Explore CD",
         {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return},
         "00",
         "01"},
        {"Down then Tab and Enter stores Eject CD",
         {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return},
         "01",
         "00"},
        {"Down then Escape stores nothing", {Qt::Key_Down, Qt::Key_Escape}, "<missing>", "01"},
        {"Down then the title bar's close stores nothing",
         {Qt::Key_Down, kTitleBarClose},
         "<missing>",
         "01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KeyboardRig rig;
        ASSERT_NE(rig.factory.last, nullptr);
        // A QPointer is used because ending the dialog may delete the window. The final check
        // accepts either a deleted or a hidden window.
        QPointer<PropertiesWindow> window = rig.factory.last->window();
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QComboBox* list = window->combo(DialogCombo::Combo1);
        list->setFocus();
        // The list must start on its first item, Explore CD, as loaded from the store.
        ASSERT_EQ(list->currentIndex(), 0);
        for (Qt::Key key : row.keys) {
            if (key == kTitleBarClose) {
                window->close();
                QCoreApplication::processEvents();
                continue;
            }
            // Each key goes to whichever widget has focus at that moment, so after Tab the Return
            // lands on the next control, not the list.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, key);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the dialog is still open";
        EXPECT_EQ(rig.stored("OpenClick"), row.openClick);
        EXPECT_EQ(rig.stored("OpenExplore"), row.openExplore);
    }
}

}  // namespace
}  // namespace orv::lnx
