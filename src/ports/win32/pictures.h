// The icon pictures of the tray icon, made once at start-up from the drawn art and kept
// until the program ends. The core asks for them by Picture and gets the HICON as the
// number it puts into the tray record.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "core/seam.h"

namespace orv::w32 {

class PictureTable {
public:
    // Builds every picture at `size` pixels (16 for the notification area).
    explicit PictureTable(int size);
    ~PictureTable();
    PictureTable(const PictureTable&) = delete;
    PictureTable& operator=(const PictureTable&) = delete;

    // 0 for a colour or frame the program has no picture for.
    HICON icon(const Picture& picture) const;
    std::uint32_t handle(const Picture& picture) const;

private:
    static constexpr int kColours = 4;
    static constexpr int kFrames = 8;
    std::array<HICON, kColours * kFrames> frames_{};
    HICON lock_ = nullptr;
    HICON unlock_ = nullptr;
};

// One icon from the art's ARGB pixels; nullptr when the art has nothing at that size.
HICON MakeIcon(const Picture& picture, int size);

}  // namespace orv::w32
