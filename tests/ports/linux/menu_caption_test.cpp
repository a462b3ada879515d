// Menu captions built from disc labels, as the user reads them: in the menu Qt draws, and in
// the menu a StatusNotifierItem desktop draws from what Qt exports over D-Bus.
#include "ports/linux/tray/menu_caption.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "ports/linux/tray/popup_menu.h"
#include "qt_test_app.h"

static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace orv::lnx {
namespace {

// The label a dbusmenu desktop shows for a text Qt exports: Qt turns the first "&" that is not
// the last character into "_"; the desktop then shows "__" as "_" and drops any other "_"
// (the access-key marker).
QString ShownByDesktop(QString text) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp >= 0 && amp != text.size() - 1) text[amp] = QLatin1Char('_');
    QString shown;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] != QLatin1Char('_')) {
            shown += text[k];
        } else if (k + 1 < text.size() && text[k + 1] == QLatin1Char('_')) {
            shown += QLatin1Char('_');
            ++k;
        }
    }
    return shown;
}

struct CaptionRow {
    const char* name;
    std::string caption;
    QString shown;
};

const CaptionRow kRows[] = {
    {"plain label", "Eject /dev/sr0 (MYDISC )", "Eject /dev/sr0 (MYDISC )"},
    {"one ampersand", "Eject /dev/sr0 (R&B )", "Eject /dev/sr0 (R&B )"},
    {"two ampersands", "Disc Info: /dev/sr0 (A&B&C)", "Disc Info: /dev/sr0 (A&B&C)"},
    {"ampersand last", "Close /dev/sr0 (AB&", "Close /dev/sr0 (AB&"},
    {"doubled ampersand", "Eject /dev/sr0 (A&&B )", "Eject /dev/sr0 (A&&B )"},
    {"underscores", "Eject /dev/sr0 (WIN_10__PRO )", "Eject /dev/sr0 (WIN_10__PRO )"},
    {"underscore and ampersand", "Eject /dev/sr0 (A_B&C_ )", "Eject /dev/sr0 (A_B&C_ )"},
    {"tab", "Eject /dev/sr0 (A\tB )", "Eject /dev/sr0 (A B )"},
    {"newline and return", "Disc Info: /dev/sr0 (A\r\nB)", "Disc Info: /dev/sr0 (A  B)"},
    {"escape and delete", "Eject /dev/sr0 (\x1b[31m\x7f )", "Eject /dev/sr0 ( [31m  )"},
    {"C1 control",
     "Eject /dev/sr0 (A\xc2\x85"
     "B )",
     "Eject /dev/sr0 (A B )"},
    {"non-ASCII kept", "Eject /dev/sr0 (Caf\xc3\xa9 \xe6\x97\xa5 )",
     QString::fromUtf8("Eject /dev/sr0 (Café 日 )")},
};

TEST(MenuCaptionTest, PopupShowsTheLabelAsWritten) {
    test::QtApp();
    for (const CaptionRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // Qt shows an action's text with its shortcut markers taken out: iconText() is that.
        QAction action(PopupCaption(row.caption));
        EXPECT_EQ(action.iconText(), row.shown);
    }
}

TEST(MenuCaptionTest, DesktopDrawnMenuShowsTheLabelAsWritten) {
    for (const CaptionRow& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShownByDesktop(HostCaption(row.caption)), row.shown);
    }
}

TEST(MenuCaptionTest, DrawnPopupCarriesTheEscapedCaption) {
    test::QtApp();
    PopupMenu menus{[](MenuItemId, int) {}};
    Menu model;
    model.items = {MenuItem{MenuItemId::DiscInfo, "Disc Info: /dev/sr0 (R&B\tX)", true, 0, {}},
                   MenuItem{MenuItemId::EjectOpen, "Eject / Open", true, 0, {}}};
    model.items[1].children = {
        MenuItem{MenuItemId::DriveEntry, "-", true, 0, {}},
        MenuItem{MenuItemId::DriveEntry, "Eject /dev/sr0 (&1 )", true, 1, {}}};
    menus.show(model, MenuAlign::LeftEdgeAtPointer, QPoint(200, 200));
    QMenu* shown = menus.current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->actions()[0]->iconText(), "Disc Info: /dev/sr0 (R&B X)");
    QMenu* sub = shown->actions()[1]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->actions()[1]->iconText(), "Eject /dev/sr0 (&1 )");
    shown->close();
}

}  // namespace
}  // namespace orv::lnx
