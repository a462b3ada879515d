// The position a StatusNotifierItem host gives with its ContextMenu call, as caught from the
// line Qt's tray logs for it: which lines are a position, and that a caught position is taken
// once and only from the tray's category.
#include "ports/linux/tray/host_click_position.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include "qt_test_app.h"

namespace orv::lnx {
namespace {

TEST(HostClickPositionTest, OnlyTwoWholeNumbersAreAPosition) {
    const struct {
        const char* name;
        const char* line;
        std::optional<QPoint> position;
    } rows[] = {
        {"a position", "100 16", QPoint(100, 16)},
        {"negative (a screen left of the first)", "-1280 5", QPoint(-1280, 5)},
        {"origin", "0 0", QPoint(0, 0)},
        {"a quoted tip", "\"Orvane\"", std::nullopt},
        {"a tip that is two numbers", "\"12 34\"", std::nullopt},
        {"one number", "100", std::nullopt},
        {"three numbers", "1 2 3", std::nullopt},
        {"a leading blank", " 1 2", std::nullopt},
        {"words", "registering org.kde.StatusNotifierItem-1-1", std::nullopt},
        {"too long to be a screen position", "1234567890 1", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseHostClickPosition(QString::fromUtf8(row.line)), row.position);
    }
}

TEST(HostClickPositionTest, TheTrayCategorysLineIsCaughtAndTakenOnce) {
    test::QtApp();
    CatchHostClickPositions();
    TakeHostClickPosition();  // nothing left from before
    QLoggingCategory tray("qt.qpa.tray");
    QLoggingCategory other("orvane.test.other");
    ASSERT_TRUE(tray.isDebugEnabled()) << "switched on for the catch";

    qCDebug(other) << 1 << 2;
    EXPECT_EQ(TakeHostClickPosition(), std::nullopt) << "another category's line";

    qCDebug(tray) << 640 << 12;
    EXPECT_EQ(TakeHostClickPosition(), QPoint(640, 12));
    EXPECT_EQ(TakeHostClickPosition(), std::nullopt) << "taken once";

    // The latest call wins: Qt logs each call just before it reports the click.
    qCDebug(tray) << 10 << 20;
    qCDebug(tray) << "\"Orvane\"";
    qCDebug(tray) << 30 << 40;
    EXPECT_EQ(TakeHostClickPosition(), QPoint(30, 40));
}

TEST(HostClickPositionTest, OnlyAPlaceOnAScreenOfAnX11SessionIsUsed) {
    // Two screens side by side, the second one lower.
    const QList<QRect> screens = {QRect(0, 0, 1280, 800), QRect(1280, 200, 1024, 768)};
    const struct {
        const char* name;
        std::optional<QPoint> host;
        bool underXwayland;
        std::optional<QPoint> used;
    } rows[] = {
        {"X11, the first screen's bottom edge", QPoint(640, 799), false, QPoint(640, 799)},
        {"X11, the second screen", QPoint(1300, 950), false, QPoint(1300, 950)},
        {"X11, above the second screen", QPoint(1300, 100), false, std::nullopt},
        {"X11, left of every screen", QPoint(-5, 10), false, std::nullopt},
        {"X11, no position sent", std::nullopt, false, std::nullopt},
        {"Xwayland, a host's surface-local 11, 14", QPoint(11, 14), true, std::nullopt},
        {"Xwayland, any position", QPoint(640, 799), true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScreenPositionFromHost(row.host, row.underXwayland, screens), row.used);
    }
}

}  // namespace
}  // namespace orv::lnx
