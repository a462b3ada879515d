// The tray shell's translation of the core's icon record, its pictures, and the popup menus
// drawn from the menu model.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <vector>

#include "core/tray/tray_icon.h"
#include "ports/linux/tray/pictures.h"
#include "ports/linux/tray/popup_menu.h"
#include "ports/linux/tray/tray_icon.h"
#include "qt_test_app.h"

namespace orv::lnx {
namespace {

// Keeps one Pictures for the whole suite and gives each test a fresh QtTrayShell over it, so icon
// state such as presence and tooltip never carries from one test to the next.
class TrayShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The application object is set up before any Pictures is built, because the pictures are
        // Qt icons and pixmaps, which need it to exist.
        test::QtApp();
        pictures = new Pictures();
    }
    static void TearDownTestSuite() {
        delete pictures;
        pictures = nullptr;
    }
    // The shell only borrows the shared Pictures, so it must be destroyed before TearDownTestSuite
    // deletes them; per-test teardown of the unique_ptr guarantees that order.
    void SetUp() override { shell = std::make_unique<QtTrayShell>(*pictures); }

    // A record as the core's operations fill it.
    TrayIconRecord record(std::uint32_t flags, const Picture& picture, const std::string& tip,
                          const std::string& info = "", const std::string& title = "") {
        TrayIconRecord r;
        r.cbSize = 488;
        r.uID = 1;
        r.uFlags = flags;
        r.uCallbackMessage = 512;
        // The handle comes from the shell itself, so a picture missing from its set gives 0 here,
        // the same value the shell treats as no picture.
        r.hIcon = shell->pictureHandle(picture);
        r.szTip = TipField(tip);
        r.szInfo = BalloonTextField(info);
        r.szInfoTitle = BalloonTitleField(title);
        // Balloon info flags are set only when balloon text is given; plain icon records keep them
        // at 0.
        r.dwInfoFlags = info.empty() ? 0 : 1;
        return r;
    }

    static Pictures* pictures;
    std::unique_ptr<QtTrayShell> shell;
};
Pictures* TrayShellTest::pictures = nullptr;

TEST_F(TrayShellTest, PictureHandlesFollowThePictureSets) {
    const struct {
        const char* name;
        Picture picture;
        bool exists;
    } rows[] = {
        {"Gold frame 0", Picture::frameOf(0, 0), true},
        {"Gold frame 6", Picture::frameOf(0, 6), true},
        {"Gold has no frame 7", Picture::frameOf(0, 7), false},
        {"Silver frame 7", Picture::frameOf(1, 7), true},
        {"Bronze frame 7", Picture::frameOf(2, 7), true},
        {"DarkSilver has no frame 7", Picture::frameOf(3, 7), false},
        {"colour 4 has no pictures", Picture::frameOf(4, 0), false},
        {"negative colour", Picture::frameOf(-1, 0), false},
        {"padlock", Picture::lock(), true},
        {"open padlock", Picture::unlock(), true},
    };
    // Every existing picture must get a handle unlike all earlier ones; with ten rows and eight
    // existing, the last row is compared against seven others.
    std::vector<std::uint32_t> seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::uint32_t handle = pictures->handleOf(row.picture);
        // A handle of 0 is how handleOf reports a missing picture: for example, colour 0 has
        // frames up to 6, so frame 7 gives 0, while colours 1 and 2 do have frame 7.
        EXPECT_EQ(handle != 0, row.exists);
        if (!row.exists) continue;
        EXPECT_FALSE(pictures->iconOf(handle).isNull());
        for (std::uint32_t other : seen) EXPECT_NE(handle, other);
        seen.push_back(handle);
    }
}

TEST_F(TrayShellTest, NoPictureIsATransparentIconThatKeepsItsPlace) {
    const QIcon& blank = pictures->iconOf(0);
    ASSERT_FALSE(blank.isNull());
    // The blank icon is rendered at 16x16, and every pixel's alpha must be 0, so it takes up a
    // slot in the tray without showing anything.
    const QImage pixels = blank.pixmap(16, 16).toImage();
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) ASSERT_EQ(qAlpha(pixels.pixel(x, y)), 0);
    }
}

TEST_F(TrayShellTest, RecordOperationsShowChangeAndRemoveTheIcon) {
    const Picture gold = Picture::frameOf(0, 0);
    // A modify before the add is refused, as the shell refuses it.
    shell->notifyIcon(TrayMessage::Modify, record(kIconFlags, gold, "Orvane /dev/sr0"));
    // A Modify before any Add leaves the icon absent with an empty tooltip, rather than creating
    // it.
    EXPECT_FALSE(shell->iconPresent());
    EXPECT_EQ(shell->icon().toolTip(), "");

    shell->notifyIcon(TrayMessage::Add, record(kIconFlags, gold, "Orvane"));
    EXPECT_TRUE(shell->iconPresent());
    EXPECT_EQ(shell->icon().toolTip(), "Orvane");

    shell->notifyIcon(TrayMessage::Modify,
                      record(kIconFlags, Picture::lock(), "CD Drives are now locked"));
    EXPECT_EQ(shell->icon().toolTip(), "CD Drives are now locked");
    EXPECT_EQ(shell->icon().icon().cacheKey(),
              pictures->iconOf(pictures->handleOf(Picture::lock())).cacheKey());

    // A balloon record carries no tip: the tip stays, the picture goes back to frame 0.
    shell->notifyIcon(TrayMessage::Modify,
                      record(kBalloonFlags, gold, "ignored", "Status: Disc Ready",
                             "Disc Info: /dev/sr0 (MYDISC)"));
    // kBalloonFlags leaves the tip out of the update, so "ignored" never replaces the padlock tip;
    // the icon, however, does switch to the record's picture.
    EXPECT_EQ(shell->icon().toolTip(), "CD Drives are now locked");
    EXPECT_EQ(shell->icon().icon().cacheKey(),
              pictures->iconOf(pictures->handleOf(gold)).cacheKey());

    shell->notifyIcon(TrayMessage::Delete, record(0, gold, ""));
    EXPECT_FALSE(shell->iconPresent());
    // Nothing brings it back but another add.
    shell->notifyIcon(TrayMessage::Modify, record(kIconFlags, gold, "Orvane"));
    EXPECT_FALSE(shell->iconPresent());
}

TEST_F(TrayShellTest, LongTipIsShownAtTheFieldsFullWidth) {
    const std::string tip(200, 'x');
    shell->notifyIcon(TrayMessage::Add, record(kIconFlags, Picture::frameOf(0, 0), tip));
    // TipField has a fixed width, so a 200-character tip is shown as its first 128 characters.
    EXPECT_EQ(shell->icon().toolTip().size(), 128);
}

// ---- Popup menus ----------------------------------------------------------------------------

MenuItem Item(MenuItemId id, const std::string& caption, bool visible = true, int index = 0) {
    return MenuItem{id, caption, visible, index, {}};
}

using test::Texts;

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override { test::QtApp(); }
    std::vector<std::pair<MenuItemId, int>> chosen;
    // Each choice is recorded as its item id plus its index among siblings, so drive entries that
    // share one id can still be told apart.
    PopupMenu menus{[this](MenuItemId id, int index) { chosen.emplace_back(id, index); }};
};

TEST_F(PopupMenuTest, DrawsVisibleItemsWithSeparatorsWhereTheModelHasThem) {
    Menu model;
    model.items = {
        Item(MenuItemId::Explore, "Explore CD", false),    Item(MenuItemId::Sep7, "-", false),
        Item(MenuItemId::Properties, "Orvane Properties"), Item(MenuItemId::SepProps, "-"),
        Item(MenuItemId::EjectOpen, "Eject / Open"),       Item(MenuItemId::Exit, "Exit Orvane")};
    model.items[4].children = {Item(MenuItemId::DriveEntry, "-", true, 0),
                               Item(MenuItemId::DriveEntry, "Eject /dev/sr0 (No Disc )", true, 1),
                               Item(MenuItemId::DriveEntry, "Close /dev/sr0 (No Disc )", true, 2),
                               Item(MenuItemId::DriveEntry, "-", true, 3)};
    menus.show(model, MenuAlign::LeftEdgeAtPointer, QPoint(300, 300));
    QMenu* shown = menus.current();
    ASSERT_NE(shown, nullptr);
    // Explore and Sep7 are invisible, so only four of the six top-level items are drawn.
    EXPECT_EQ(Texts(*shown),
              (std::vector<std::string>{"Orvane Properties", "-", "Eject / Open", "Exit Orvane"}));
    // Index 2 is "Eject / Open", because the separator at index 1 also counts as an action.
    QMenu* sub = shown->actions()[2]->menu();
    ASSERT_NE(sub, nullptr);
    // The submenu's leading separator is drawn, not folded away.
    EXPECT_EQ(Texts(*sub), (std::vector<std::string>{"-", "Eject /dev/sr0 (No Disc )",
                                                     "Close /dev/sr0 (No Disc )", "-"}));
    // Describe joins siblings with "|" and wraps children in braces after their parent's caption,
    // leaving invisible items out.
    EXPECT_EQ(PopupMenu::Describe(model.items),
              "Orvane Properties|-|Eject / Open{-|Eject /dev/sr0 (No Disc )|"
              "Close /dev/sr0 (No Disc )|-}|Exit Orvane");
    shown->close();
}

TEST_F(PopupMenuTest, ChoiceArrivesAfterTheMenusOwnHandlerWithIdAndIndex) {
    Menu model;
    model.items = {Item(MenuItemId::EjectOpen, "Eject / Open"),
                   Item(MenuItemId::Exit, "Exit Orvane")};
    model.items[0].children = {Item(MenuItemId::DriveEntry, "-", true, 0),
                               Item(MenuItemId::DriveEntry, "Eject /dev/sr1 (DATA )", true, 1)};
    menus.show(model, MenuAlign::LeftEdgeAtPointer, QPoint(300, 300));
    QMenu* sub = menus.current()->actions()[0]->menu();
    sub->actions()[1]->trigger();
    // The callback is queued instead of running inside the action's trigger, so nothing arrives
    // until the event loop runs.
    EXPECT_TRUE(chosen.empty()) << "queued, not run inside the menu's handler";
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].first, MenuItemId::DriveEntry);
    EXPECT_EQ(chosen[0].second, 1);
}

TEST_F(PopupMenuTest, AlignmentPutsTheRequestedEdgeAtThePointer) {
    Menu model;
    model.items = {Item(MenuItemId::Unlock, "Unlock CD Drives"),
                   Item(MenuItemId::Cancel, "Cancel")};
    const QPoint pointer(500, 300);
    menus.show(model, MenuAlign::RightEdgeAtPointer, pointer);
    QMenu* right = menus.current();
    // QRect::right() is left + width − 1, so adding 1 gives the menu's outer right edge; a 2-pixel
    // tolerance allows for placement rounding.
    EXPECT_NEAR(right->geometry().right() + 1, pointer.x(), 2);
    menus.show(model, MenuAlign::LeftEdgeAtPointer, pointer);
    // Calling show again replaces current(), so the left-aligned menu is checked on the new menu
    // and must start exactly at the pointer.
    EXPECT_EQ(menus.current()->geometry().left(), pointer.x());
    menus.current()->close();
}

}  // namespace
}  // namespace orv::lnx
