// The menu handed to a desktop that draws it itself: filled from the core's model when the
// desktop is about to show it, left alone when nothing changed, rebuilt without leftovers when
// something did, and a choice from it reaching the core's menu command.
#include "ports/linux/tray/host_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QLoggingCategory>
#include <QMenu>
#include <vector>

#include "ports/linux/tray/pictures.h"
#include "ports/linux/tray/tray_icon.h"
#include "qt_test_app.h"
#include "sim/sim_machine.h"

namespace orv::lnx {
namespace {

MenuItem Item(MenuItemId id, const std::string& caption, bool visible = true, int index = 0) {
    return MenuItem{id, caption, visible, index, {}};
}

Menu MainMenu(const std::string& label) {
    Menu model;
    model.items = {Item(MenuItemId::Explore, "Explore CD", false),
                   Item(MenuItemId::Sep7, "-", false),
                   Item(MenuItemId::DiscInfo, "Disc Info: /dev/sr0 (" + label + ")"),
                   Item(MenuItemId::Properties, "Orvane Properties"),
                   Item(MenuItemId::EjectOpen, "Eject / Open"),
                   Item(MenuItemId::Exit, "Exit Orvane")};
    model.items[4].children = {
        Item(MenuItemId::DriveEntry, "-", true, 0),
        Item(MenuItemId::DriveEntry, "Eject /dev/sr0 (" + label + " )", true, 1),
        Item(MenuItemId::DriveEntry, "Close /dev/sr0 (" + label + " )", true, 2)};
    return model;
}

Menu UnlockMenu() {
    Menu model;
    model.items = {Item(MenuItemId::Unlock, "Unlock CD Drives"),
                   Item(MenuItemId::Cancel, "Cancel")};
    return model;
}

using test::Texts;

class HostMenuTest : public ::testing::Test {
protected:
    QApplication& qt = test::QtApp();  // before the menu below is made
    std::vector<std::pair<MenuItemId, int>> chosen;
    std::optional<Menu> next;  // what the core answers when the desktop is about to show
    int asked = 0;
    HostMenu host{[this](MenuItemId id, int index) { chosen.emplace_back(id, index); },
                  [this] {
                      ++asked;
                      return next;
                  }};
};

TEST_F(HostMenuTest, AboutToShowFillsTheMenuFromTheCoresAnswer) {
    next = MainMenu("MYDISC");
    emit host.menu().aboutToShow();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Texts(host.menu()),
              (std::vector<std::string>{"Disc Info: /dev/sr0 (MYDISC)", "Orvane Properties",
                                        "Eject / Open", "Exit Orvane"}));
    QMenu* sub = host.menu().actions()[2]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Texts(*sub), (std::vector<std::string>{"-", "Eject /dev/sr0 (MYDISC )",
                                                     "Close /dev/sr0 (MYDISC )"}));

    // The drives were locked meanwhile: the next look gives the unlock menu, and nothing of
    // the main menu stays behind, its submenu included.
    next = UnlockMenu();
    emit host.menu().aboutToShow();
    EXPECT_EQ(Texts(host.menu()), (std::vector<std::string>{"Unlock CD Drives", "Cancel"}));
    EXPECT_TRUE(host.menu().findChildren<QMenu*>().isEmpty());
}

TEST_F(HostMenuTest, NoAnswerLeavesTheMenuAsItIs) {
    host.update(UnlockMenu());
    next.reset();
    emit host.menu().aboutToShow();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Texts(host.menu()), (std::vector<std::string>{"Unlock CD Drives", "Cancel"}));
}

TEST_F(HostMenuTest, TheSameModelAgainKeepsTheItemsTheDesktopHolds) {
    host.update(MainMenu("MYDISC"));
    const QList<QAction*> before = host.menu().actions();
    QMenu* subBefore = before[2]->menu();
    host.update(MainMenu("MYDISC"));
    EXPECT_EQ(host.menu().actions(), before);
    EXPECT_EQ(host.menu().actions()[2]->menu(), subBefore);

    // A new label is a change: the captions follow it, and there is still one submenu.
    host.update(MainMenu("OTHER"));
    EXPECT_EQ(Texts(host.menu())[0], "Disc Info: /dev/sr0 (OTHER)");
    EXPECT_EQ(host.menu().findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(Texts(*host.menu().actions()[2]->menu())[1], "Eject /dev/sr0 (OTHER )");
}

TEST_F(HostMenuTest, ChoiceReachesTheCoreFromTheEventLoopWithIdAndIndex) {
    host.update(MainMenu("MYDISC"));
    const struct {
        const char* name;
        int item;     // in the top menu
        int subItem;  // in its submenu, or -1
        MenuItemId id;
        int index;
    } rows[] = {
        {"Orvane Properties", 1, -1, MenuItemId::Properties, 0},
        {"Exit Orvane", 3, -1, MenuItemId::Exit, 0},
        {"second drive entry", 2, 2, MenuItemId::DriveEntry, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        chosen.clear();
        QAction* action = host.menu().actions()[row.item];
        if (row.subItem >= 0) action = action->menu()->actions()[row.subItem];
        action->trigger();
        EXPECT_TRUE(chosen.empty()) << "queued, not run inside the desktop's request";
        QCoreApplication::processEvents();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].first, row.id);
        EXPECT_EQ(chosen[0].second, row.index);
    }
}

TEST_F(HostMenuTest, CaptionsAreWrittenForTheDesktopsMarkers) {
    host.update(MainMenu("R&B_1"));
    EXPECT_EQ(Texts(host.menu())[0], "Disc Info: /dev/sr0 (R&&B__1)");
}

// ---- The tray shell on such a desktop, with the program's core on a simulated machine -------

QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

class DesktopDrawnMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::QtApp();
        pictures = new Pictures();
    }
    static void TearDownTestSuite() {
        delete pictures;
        pictures = nullptr;
    }
    void SetUp() override {
        sm.drives.setNaming(DriveNaming::DevicePaths);
        sm.drives.disc("/dev/sr0", "MYDISC");
        shell.setEvents(&core.connect());
        shell.setLockStateReport([this](bool locked) { reported.push_back(locked); });
        core.start();
        // The start-up spin is over and the watch has seen the disc twice: it rests.
        sm.loop.advance(20'000);
    }
    void TearDown() override {
        shell.setEvents(nullptr);
        core.end();
    }
    std::vector<std::string> Shown() { return Texts(shell.hostMenu().menu()); }
    // Chooses an item of the menu as the desktop would, and lets the choice arrive.
    void Choose(const char* text) {
        QAction* action = ActionNamed(shell.hostMenu().menu(), QString::fromUtf8(text));
        ASSERT_NE(action, nullptr) << text;
        action->trigger();
        QCoreApplication::processEvents();
    }

    static Pictures* pictures;
    std::vector<bool> reported;  // the lock state as the port publishes it
    sim::SimMachine sm;
    QtTrayShell shell{*pictures, QtTrayShell::MenuDrawer::Desktop};
    Machine machine{shell,      sm.loop,     sm.drives,   sm.store,
                    sm.startup, sm.launcher, sm.regional, sm.dialogs};
    sim::SimCore core{machine, sm.loop};
};
Pictures* DesktopDrawnMenuTest::pictures = nullptr;

TEST_F(DesktopDrawnMenuTest, TheIconCarriesTheMainMenuFromTheStart) {
    EXPECT_EQ(shell.icon().contextMenu(), &shell.hostMenu().menu());
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().front(), "Explore CD");
    EXPECT_EQ(Shown().back(), "Exit Orvane");
}

TEST_F(DesktopDrawnMenuTest, TheDesktopsLookDoesTheRightClicksWorkWithoutAPopup) {
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer2)) << "the watch rests";
    ASSERT_FALSE(sm.loop.timerEnabled(TimerId::Timer4));
    emit shell.hostMenu().menu().aboutToShow();
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer2)) << "the disc watch is armed";
    EXPECT_TRUE(sm.loop.timerEnabled(TimerId::Timer4)) << "the menu opening starts a spin run";
    EXPECT_EQ(shell.menus().current(), nullptr) << "no popup of the program's own";
}

TEST_F(DesktopDrawnMenuTest, LockAndUnlockChosenFromItSwapTheMenuAtOnce) {
    EXPECT_FALSE(shell.itemIsMenu()) << "a left click does the click action";
    Choose("Lock CD Drives");
    ASSERT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Unlock CD Drives", "Cancel"}));
    // The desktop draws the unlock menu on a left click as well: on Wayland the program has
    // no surface to pop a menu of its own from.
    EXPECT_TRUE(shell.itemIsMenu());

    Choose("Cancel");
    EXPECT_EQ(reported, std::vector<bool>{true});
    EXPECT_TRUE(sm.drives.find("/dev/sr0")->locked);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Unlock CD Drives", "Cancel"}));

    Choose("Unlock CD Drives");
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(shell.itemIsMenu());
    EXPECT_FALSE(sm.drives.find("/dev/sr0")->locked);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().front(), "Explore CD");
}

TEST_F(DesktopDrawnMenuTest, AHostsContextMenuCallOpensThePopupWhereItAsked) {
    // What Qt's tray logs for a host's ContextMenu(x, y) call, just before it reports it.
    const QLoggingCategory tray("qt.qpa.tray");
    const QPoint asked(320, 240);
    qCDebug(tray) << asked.x() << asked.y();
    emit shell.icon().activated(QSystemTrayIcon::Context);
    QMenu* popup = shell.menus().current();
    ASSERT_NE(popup, nullptr) << "the program's own popup";
    EXPECT_EQ(popup->geometry().topLeft(), asked);
    EXPECT_EQ(Texts(*popup).front(), "Explore CD");
    popup->close();

    // A call that gave no position opens at the pointer, not where the last one asked.
    QCursor::setPos(QPoint(100, 120));
    emit shell.icon().activated(QSystemTrayIcon::Context);
    ASSERT_NE(shell.menus().current(), nullptr);
    EXPECT_NE(shell.menus().current()->geometry().topLeft(), asked);
    shell.menus().current()->close();
}

TEST(ProgramDrawnMenuTest, AnXEmbedTrayGetsNoMenuOnTheIcon) {
    test::QtApp();
    Pictures pictures;
    QtTrayShell shell(pictures, QtTrayShell::MenuDrawer::Program);
    // Qt would pop a menu set on the icon up by itself on a right click, beside ours.
    EXPECT_EQ(shell.icon().contextMenu(), nullptr);
}

}  // namespace
}  // namespace orv::lnx
