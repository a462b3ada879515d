// The engine behind DrawnOnDemandIcon. It picks the size to draw as Qt's pixmap engine picks
// among the pixmaps it was given (the smallest at least as large as asked, else the largest),
// draws it once, and scales it down the way that engine does, so no pixel on screen changes.
#include "ports/linux/tray/picture_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace orv::lnx {

namespace {

constexpr std::size_t kSizeCount = std::size(kPictureSizes);

// What every copy of one icon shares: the drawing, the sizes drawn so far and the scaled
// pixmaps already handed out, so that a picture shown again costs no drawing or scaling.
struct Drawn {
    std::function<QImage(int)> draw;
    std::array<QPixmap, kSizeCount> bySize;
    std::array<bool, kSizeCount> tried{};  // a size that drew nothing is not drawn again
    std::map<std::tuple<std::size_t, int, int>, QPixmap> scaled;  // by drawn size and box
};

std::size_t ChosenSize(const QSize& asked) {
    const long long area = static_cast<long long>(asked.width()) * asked.height();
    for (std::size_t i = 0; i < kSizeCount; ++i) {
        if (static_cast<long long>(kPictureSizes[i]) * kPictureSizes[i] >= area) return i;
    }
    return kSizeCount - 1;
}

// A drawn size fitted into the asked-for box: shrunk keeping its shape, never enlarged.
QSize Fitted(QSize drawn, const QSize& asked) {
    if (!drawn.isNull() && (drawn.width() > asked.width() || drawn.height() > asked.height())) {
        drawn.scale(asked, Qt::KeepAspectRatio);
    }
    return drawn;
}

// Disabled and selected looks come from the style, as for any icon of a widget program.
QPixmap Styled(QIcon::Mode mode, const QPixmap& normal) {
    if (mode == QIcon::Normal ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return normal;
    }
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    const QPixmap made = QApplication::style()->generatedIconPixmap(mode, normal, &option);
    return made.isNull() ? normal : made;
}

class DrawnOnDemandEngine : public QIconEngine {
public:
    explicit DrawnOnDemandEngine(std::shared_ptr<Drawn> drawn) : drawn_(std::move(drawn)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio =
            device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = kPictureSizes[ChosenSize(size)];
        return Fitted(QSize(side, side), size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const std::size_t index = ChosenSize(size);
        const QPixmap& whole = drawnAt(index);
        const QSize fitted = Fitted(whole.size(), size);
        if (whole.size() == fitted) return Styled(mode, whole);
        // A 20x20 box may be filled from the 22 or, when wide, from the 32: both are kept.
        QPixmap& smaller = drawn_->scaled[{index, fitted.width(), fitted.height()}];
        if (smaller.isNull()) {
            smaller = whole.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return Styled(mode, smaller);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (int side : kPictureSizes) sizes.append(QSize(side, side));
        return sizes;
    }

    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("OrvaneDrawnOnDemand"); }
    QIconEngine* clone() const override { return new DrawnOnDemandEngine(drawn_); }

private:
    const QPixmap& drawnAt(std::size_t index) {
        QPixmap& pixmap = drawn_->bySize[index];
        if (!drawn_->tried[index]) {
            drawn_->tried[index] = true;
            pixmap = QPixmap::fromImage(drawn_->draw(kPictureSizes[index]));
        }
        return pixmap;
    }

    std::shared_ptr<Drawn> drawn_;
};

}  // namespace

QIcon DrawnOnDemandIcon(std::function<QImage(int size)> draw) {
    auto drawn = std::make_shared<Drawn>();
    drawn->draw = std::move(draw);
    return QIcon(new DrawnOnDemandEngine(std::move(drawn)));
}

}  // namespace orv::lnx
