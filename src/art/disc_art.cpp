// Drawing the disc and padlock pictures with 4x4 supersampling, so that they stay crisp
// and smooth at 16 and 32 pixels alike. A picture is drawn while the icon waits for it, so
// the shaders are plain inlined code: no call through a function object per sub-sample, and
// the disc's sheen from the sample's offset instead of from an angle and its cosines.
#include "art/disc_art.h"

#include <algorithm>
#include <cmath>

namespace orv::art {

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

constexpr double kPi = 3.14159265358979323846;

struct Tint {
    double r, g, b;
};

// Gold, Silver, Bronze, DarkSilver.
constexpr Tint kTints[4] = {
    {0.86, 0.68, 0.20}, {0.78, 0.79, 0.83}, {0.78, 0.48, 0.22}, {0.45, 0.47, 0.52}};

// `shade(x, y)` gives the colour of one sample at (x, y) in a unit square, or alpha 0
// outside the shape.
template <typename Shader>
Image Render(int size, const Shader& shade) {
    Image image;
    image.size = size;
    image.argb.assign(static_cast<std::size_t>(size) * size, 0);
    constexpr int kSub = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const double x = (px + (sx + 0.5) / kSub) / size;
                    const double y = (py + (sy + 0.5) / kSub) / size;
                    const Rgba c = shade(x, y);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            if (sum.a <= 0) continue;
            auto channel = [](double v) {
                return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
            };
            const double a = sum.a / (kSub * kSub);
            image.argb[static_cast<std::size_t>(py) * size + px] =
                channel(a) << 24 | channel(sum.r / sum.a) << 16 | channel(sum.g / sum.a) << 8 |
                channel(sum.b / sum.a);
        }
    }
    return image;
}

// The direction the disc's bright wedge points to in one frame: it turns by 60 degrees a
// frame, so six frames make one turn.
struct Turn {
    double cos = 1, sin = 0;
};

Turn TurnOf(int frame) {
    return {std::cos(frame * kPi / 3.0), std::sin(frame * kPi / 3.0)};
}

Rgba Disc(const Tint& tint, const Turn& turn, double x, double y) {
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.47 || r < 0.08) return {};
    if (r > 0.44) return {tint.r * 0.55, tint.g * 0.55, tint.b * 0.55, 1};  // rim
    if (r < 0.17) {                                                         // clear hub
        if (r < 0.11) return {0.35, 0.35, 0.38, 1};
        return {0.92, 0.93, 0.95, 1};
    }
    // A bright wedge plus a dimmer opposite one for the rainbow sheen of a real disc. The
    // cosine of the angle between the sample and the wedge is the dot product of their unit
    // directions; the opposite wedge's cosine is its negative.
    const double c = (dx * turn.cos + dy * turn.sin) / r;
    const double ahead = std::max(0.0, c), behind = std::max(0.0, -c);
    const double ahead2 = ahead * ahead, behind4 = behind * behind * behind * behind;
    const double sheen = ahead2 * ahead2 * ahead2 + 0.45 * behind4 * behind4;
    const double shade = 0.72 + 0.10 * (r / 0.44);
    return {std::min(1.0, tint.r * shade + sheen * 0.55),
            std::min(1.0, tint.g * shade + sheen * 0.55),
            std::min(1.0, tint.b * shade + sheen * 0.6), 1};
}

Rgba Padlock(bool open, double x, double y) {
    // Body.
    if (x >= 0.18 && x <= 0.82 && y >= 0.46 && y <= 0.94) {
        const bool edge = x < 0.24 || x > 0.76 || y < 0.52 || y > 0.88;
        const bool keyhole = std::hypot(x - 0.5, y - 0.64) < 0.07 ||
                             (std::abs(x - 0.5) < 0.03 && y > 0.64 && y < 0.80);
        if (keyhole) return {0.15, 0.12, 0.05, 1};
        return edge ? Rgba{0.62, 0.45, 0.08, 1} : Rgba{0.93, 0.74, 0.22, 1};
    }
    // Shackle: a half ring above the body; lifted and turned aside when open.
    const double cx = 0.5, cy = open ? 0.34 : 0.46, lift = open ? 0.12 : 0.0;
    const double dx = x - cx, dy = y - cy + lift;
    const double r = std::sqrt(dx * dx + dy * dy);
    const bool ring = r > 0.17 && r < 0.27;
    if (ring && dy <= 0) return {0.70, 0.72, 0.76, 1};
    // Legs down to the body; the open shackle keeps only its left leg in the body.
    const bool leftLeg = x > 0.23 && x < 0.33 && y > cy - lift && y < 0.48;
    const bool rightLeg = !open && x > 0.67 && x < 0.77 && y > cy && y < 0.48;
    if (leftLeg || rightLeg) return {0.70, 0.72, 0.76, 1};
    return {};
}

}  // namespace

Image DrawPicture(const Picture& picture, int size) {
    switch (picture.kind) {
        case Picture::Kind::Lock:
            return Render(size, [](double x, double y) { return Padlock(false, x, y); });
        case Picture::Kind::Unlock:
            return Render(size, [](double x, double y) { return Padlock(true, x, y); });
        case Picture::Kind::Frame: break;
    }
    if (!IsColourIndex(picture.colour)) return Image{size, {}};
    const Tint tint = kTints[picture.colour];
    const Turn turn = TurnOf(picture.frame % 6);
    return Render(size, [&](double x, double y) { return Disc(tint, turn, x, y); });
}

}  // namespace orv::art
