// Pictures from the shared disc art, each turned into a QIcon once, when first asked for.
// Gold and DarkSilver hold frames 0 to 6, Silver and Bronze 0 to 7, as the program's
// picture sets do. Start-up shows one picture, so drawing the other 33 there only delays
// the icon; an animation frame is still built once and reused on every later tick.
#include "ports/linux/tray/pictures.h"

#include <QImage>

#include "art/disc_art.h"
#include "ports/linux/tray/picture_icon.h"

namespace orv::lnx {

namespace {

constexpr std::uint32_t kFrameBase = 0x1000;
constexpr std::uint32_t kLockHandle = 0x2001;
constexpr std::uint32_t kUnlockHandle = 0x2002;

int LastFrame(int colour) {
    return (colour == 1 || colour == 2) ? 7 : 6;
}

std::uint32_t FrameHandle(int colour, int frame) {
    return kFrameBase + static_cast<std::uint32_t>(colour) * 16u +
           static_cast<std::uint32_t>(frame);
}

QImage Draw(const Picture& picture, int size) {
    const art::Image image = art::DrawPicture(picture, size);
    if (image.size != size || image.argb.size() < static_cast<std::size_t>(size * size)) {
        return {};
    }
    QImage pixels(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < size; ++x) row[x] = image.argb[static_cast<std::size_t>(y * size + x)];
    }
    return pixels;
}

QImage Clear(int size) {
    QImage pixels(size, size, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    return pixels;
}

}  // namespace

Pictures::Pictures() = default;

std::optional<Picture> Pictures::PictureOf(std::uint32_t handle) {
    if (handle == kLockHandle) return Picture::lock();
    if (handle == kUnlockHandle) return Picture::unlock();
    if (handle < kFrameBase) return std::nullopt;
    const auto colour = static_cast<int>((handle - kFrameBase) / 16u);
    const auto frame = static_cast<int>((handle - kFrameBase) % 16u);
    if (!IsColourIndex(colour) || frame > LastFrame(colour)) return std::nullopt;
    return Picture::frameOf(colour, frame);
}

std::uint32_t Pictures::handleOf(const Picture& picture) const {
    switch (picture.kind) {
        case Picture::Kind::Lock: return kLockHandle;
        case Picture::Kind::Unlock: return kUnlockHandle;
        case Picture::Kind::Frame: break;
    }
    if (!IsColourIndex(picture.colour)) return 0;
    if (picture.frame < 0 || picture.frame > LastFrame(picture.colour)) return 0;
    return FrameHandle(picture.colour, picture.frame);
}

const QIcon& Pictures::iconOf(std::uint32_t handle) const {
    if (const auto found = icons_.find(handle); found != icons_.end()) return found->second;
    if (const std::optional<Picture> picture = PictureOf(handle)) {
        return icons_[handle] =
                   DrawnOnDemandIcon([shown = *picture](int size) { return Draw(shown, size); });
    }
    if (blank_.isNull()) blank_ = DrawnOnDemandIcon(Clear);
    return blank_;
}

}  // namespace orv::lnx
