// The icon pictures of the tray icon, each made from the drawn art the first time the core
// asks for it and kept until the program ends. The core asks for them by Picture and gets
// the HICON as the number it puts into the tray record.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "core/seam.h"

namespace orv::w32 {

class Pictures {
public:
    // Pictures will be made at `size` pixels (16 for the notification area); none is made
    // yet, so that start-up draws only the one the icon first shows.
    explicit Pictures(int size) : size_(size) {}
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // 0 for a colour or frame the program has no picture for. Makes the picture on its
    // first use and hands out the same icon every time after.
    HICON icon(const Picture& picture) const;
    std::uint32_t handle(const Picture& picture) const;

private:
    static constexpr int kColours = kColourCount;
    static constexpr int kFrames = 8;
    // Every frame of every colour, then the padlock and the open padlock.
    static constexpr int kSlots = kColours * kFrames + 2;
    // The slot a picture is kept in; -1 for a picture the program has none of.
    static int slotOf(const Picture& picture);

    int size_;
    // Filled on demand by the const lookups, hence mutable. A picture is drawn at most once:
    // one the art has nothing for stays null and is not tried again.
    mutable std::array<HICON, kSlots> icons_{};
    mutable std::array<bool, kSlots> made_{};
};

// One icon from the art's ARGB pixels; nullptr when the art has nothing at that size.
HICON MakeIcon(const Picture& picture, int size);

}  // namespace orv::w32
