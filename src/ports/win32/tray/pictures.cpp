// Turns the drawn ARGB pictures into icons: a 32-bit top-down DIB carries the colours and
// the alpha channel, and a mask marks the fully transparent pixels for old shells that
// ignore alpha. Done once per picture, on its first showing, never per animation frame.
#include "ports/win32/tray/pictures.h"

#include <cstring>
#include <vector>

#include "art/disc_art.h"

namespace orv::w32 {

HICON MakeIcon(const Picture& picture, int size) {
    const art::Image image = art::DrawPicture(picture, size);
    if (image.size <= 0 || image.argb.size() != static_cast<std::size_t>(size) * size) {
        return nullptr;
    }

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top-down, so rows run as the art gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr || bits == nullptr) {
        if (colour != nullptr) DeleteObject(colour);
        return nullptr;
    }
    // Icons take straight (not premultiplied) alpha, which is what the art gives.
    std::memcpy(bits, image.argb.data(), image.argb.size() * sizeof(std::uint32_t));
    GdiFlush();

    // The monochrome mask: rows padded to 16 bits, a set bit where the pixel is clear.
    const int stride = ((size + 15) / 16) * 2;
    std::vector<BYTE> maskBits(static_cast<std::size_t>(stride) * size, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if ((image.argb[static_cast<std::size_t>(y) * size + x] >> 24) == 0) {
                maskBits[static_cast<std::size_t>(y) * stride + x / 8] |=
                    static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());

    ICONINFO iconInfo{};
    iconInfo.fIcon = TRUE;
    iconInfo.hbmColor = colour;
    iconInfo.hbmMask = mask;
    HICON icon = mask != nullptr ? CreateIconIndirect(&iconInfo) : nullptr;
    DeleteObject(colour);
    if (mask != nullptr) DeleteObject(mask);
    return icon;
}

Pictures::~Pictures() {
    for (HICON icon : icons_) {
        if (icon != nullptr) DestroyIcon(icon);
    }
}

int Pictures::slotOf(const Picture& picture) {
    switch (picture.kind) {
        case Picture::Kind::Lock: return kColours * kFrames;
        case Picture::Kind::Unlock: return kColours * kFrames + 1;
        case Picture::Kind::Frame: break;
    }
    if (!IsColourIndex(picture.colour) || picture.frame < 0 || picture.frame >= kFrames) {
        return -1;
    }
    return picture.colour * kFrames + picture.frame;
}

HICON Pictures::icon(const Picture& picture) const {
    const int slot = slotOf(picture);
    if (slot < 0) return nullptr;
    const auto at = static_cast<std::size_t>(slot);
    if (!made_[at]) {
        icons_[at] = MakeIcon(picture, size_);
        made_[at] = true;
    }
    return icons_[at];
}

std::uint32_t Pictures::handle(const Picture& picture) const {
    // A 32-bit program's handles fit the record's 32-bit field.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(icon(picture)));
}

}  // namespace orv::w32
