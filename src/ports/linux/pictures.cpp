// Pictures from the shared disc art, turned into QIcons once. Gold and DarkSilver hold
// frames 0 to 6, Silver and Bronze 0 to 7, as the program's picture sets do.
#include "ports/linux/pictures.h"

#include <QImage>
#include <QPixmap>

#include "art/disc_art.h"

namespace orv::lnx {

namespace {

// Each picture is drawn once at each of these pixel sizes, and all of them go into one QIcon, from
// which Qt picks the size a desktop asks for.
constexpr int kSizes[] = {16, 22, 24, 32, 48};
constexpr std::uint32_t kLockHandle = 0x2001;
constexpr std::uint32_t kUnlockHandle = 0x2002;

// Colours 1 and 2 have frames 0 to 7 and the others 0 to 6. Both the constructor and handleOf use
// this, so a handle is handed out only for a frame that was built.
int LastFrame(int colour) {
    return (colour == 1 || colour == 2) ? 7 : 6;
}

// With at most 8 frames, colour times 16 keeps each colour's handles apart: colour 2, frame 5
// gives 0x1000 + 32 + 5 = 0x1025. The highest, 0x1037, stays below the lock handles, and 0 never
// occurs.
std::uint32_t FrameHandle(int colour, int frame) {
    return 0x1000u + static_cast<std::uint32_t>(colour) * 16u + static_cast<std::uint32_t>(frame);
}

QIcon Build(const Picture& picture) {
    QIcon icon;
    for (int size : kSizes) {
        const art::Image image = art::DrawPicture(picture, size);
        // A size whose drawing is empty or has too few pixels is skipped, so the icon can lack
        // that size.
        if (image.size <= 0 || image.argb.size() < static_cast<std::size_t>(size * size)) continue;
        QImage pixels(image.size, image.size, QImage::Format_ARGB32);
        for (int y = 0; y < image.size; ++y) {
            // The core's 0xAARRGGBB words have the same layout as QRgb in Format_ARGB32, so each
            // pixel is copied unchanged.
            auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            for (int x = 0; x < image.size; ++x) {
                row[x] = image.argb[static_cast<std::size_t>(y * image.size + x)];
            }
        }
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

}  // namespace

Pictures::Pictures() {
    for (int colour = 0; colour <= 3; ++colour) {
        for (int frame = 0; frame <= LastFrame(colour); ++frame) {
            icons_[FrameHandle(colour, frame)] = Build(Picture::frameOf(colour, frame));
        }
    }
    icons_[kLockHandle] = Build(Picture::lock());
    icons_[kUnlockHandle] = Build(Picture::unlock());
    // One transparent pixmap per size gives the blank icon the same sizes as the real ones.
    for (int size : kSizes) {
        QPixmap clear(size, size);
        clear.fill(Qt::transparent);
        blank_.addPixmap(clear);
    }
}

std::uint32_t Pictures::handleOf(const Picture& picture) const {
    switch (picture.kind) {
        case Picture::Kind::Lock:
            return kLockHandle;
        case Picture::Kind::Unlock:
            return kUnlockHandle;
        case Picture::Kind::Frame:
            break;
    }
    // A colour or frame out of range gives 0, which iconOf turns into the blank icon.
    if (picture.colour < 0 || picture.colour > 3) return 0;
    if (picture.frame < 0 || picture.frame > LastFrame(picture.colour)) return 0;
    return FrameHandle(picture.colour, picture.frame);
}

// The reference points into the map or at blank_, so it stays valid for as long as this Pictures
// object lives.
const QIcon& Pictures::iconOf(std::uint32_t handle) const {
    const auto found = icons_.find(handle);
    return found == icons_.end() ? blank_ : found->second;
}

}  // namespace orv::lnx
