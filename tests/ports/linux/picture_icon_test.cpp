// The pictures drawn on demand: every size asked for gives the very pixels an icon holding
// the whole picture set gives, each size is drawn once for all copies of the icon, and a
// picture's icon is the same QIcon however often it is asked for.
#include "ports/linux/tray/picture_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <set>
#include <vector>

#include "art/disc_art.h"
#include "ports/linux/tray/pictures.h"
#include "qt_test_app.h"

namespace orv::lnx {
namespace {

QImage Art(const Picture& picture, int size) {
    const art::Image image = art::DrawPicture(picture, size);
    QImage pixels(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels.setPixel(x, y, image.argb[static_cast<std::size_t>(y * size + x)]);
        }
    }
    return pixels;
}

// What the icon was before: every size drawn up front into Qt's own pixmap engine.
QIcon WholeSet(const Picture& picture) {
    QIcon icon;
    for (int size : kPictureSizes) icon.addPixmap(QPixmap::fromImage(Art(picture, size)));
    return icon;
}

QImage Painted(const QIcon& icon, QSize box) {
    QImage canvas(box, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(QPoint(0, 0), box));
    return canvas;
}

TEST(DrawnOnDemandIcon, GivesThePixelsOfTheWholePictureSetAtEverySize) {
    test::QtApp();
    const Picture pictures[] = {Picture::frameOf(0, 0), Picture::frameOf(2, 7), Picture::lock()};
    for (const Picture& picture : pictures) {
        const QIcon whole = WholeSet(picture);
        const QIcon onDemand =
            DrawnOnDemandIcon([picture](int size) { return Art(picture, size); });
        std::vector<QSize> boxes;
        for (int side = 8; side <= 64; ++side) boxes.emplace_back(side, side);
        boxes.insert(boxes.end(), {{24, 16}, {16, 30}, {50, 20}, {0, 0}});
        for (const QSize& box : boxes) {
            SCOPED_TRACE(std::to_string(box.width()) + "x" + std::to_string(box.height()));
            EXPECT_EQ(onDemand.actualSize(box), whole.actualSize(box));
            EXPECT_EQ(onDemand.pixmap(box).toImage(), whole.pixmap(box).toImage());
            if (!box.isEmpty()) {
                EXPECT_EQ(Painted(onDemand, box), Painted(whole, box));
            }
        }
        EXPECT_EQ(onDemand.availableSizes(), whole.availableSizes());
        EXPECT_FALSE(onDemand.isNull());
    }
}

TEST(DrawnOnDemandIcon, DrawsOnlyTheSizesAskedForAndEachOnce) {
    test::QtApp();
    std::vector<int> drawn;
    const QIcon icon = DrawnOnDemandIcon([&drawn](int size) {
        drawn.push_back(size);
        return Art(Picture::frameOf(1, 3), size);
    });
    EXPECT_TRUE(drawn.empty());
    const QIcon copy = icon;
    for (int round = 0; round < 3; ++round) {
        Painted(icon, QSize(22, 22));
        Painted(copy, QSize(22, 22));
        icon.pixmap(20, 20);  // scaled down from the 22 already drawn
    }
    EXPECT_EQ(drawn, std::vector<int>{22});
    copy.pixmap(40, 40);
    EXPECT_EQ(drawn, (std::vector<int>{22, 48}));
}

TEST(PicturesOnDemand, EachHandleKeepsOneIconForTheWholeRun) {
    test::QtApp();
    const Pictures pictures;
    std::set<qint64> keys;
    for (const Picture& picture :
         {Picture::frameOf(0, 0), Picture::frameOf(3, 6), Picture::lock(), Picture::unlock()}) {
        const std::uint32_t handle = pictures.handleOf(picture);
        const qint64 key = pictures.iconOf(handle).cacheKey();
        pictures.iconOf(pictures.handleOf(Picture::frameOf(1, 1)));  // others come and go
        EXPECT_EQ(pictures.iconOf(handle).cacheKey(), key);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 4u);
    // Handles the program never hands out all give the one transparent icon.
    EXPECT_EQ(pictures.iconOf(0x1007).cacheKey(), pictures.iconOf(0).cacheKey());
    EXPECT_EQ(pictures.iconOf(0x1040).cacheKey(), pictures.iconOf(0).cacheKey());
}

TEST(PicturesOnDemand, AFrameIconShowsTheArtOfItsPicture) {
    test::QtApp();
    const Pictures pictures;
    const Picture picture = Picture::frameOf(2, 4);
    const QImage shown = pictures.iconOf(pictures.handleOf(picture)).pixmap(24, 24).toImage();
    EXPECT_EQ(shown, QPixmap::fromImage(Art(picture, 24)).toImage());
}

}  // namespace
}  // namespace orv::lnx
