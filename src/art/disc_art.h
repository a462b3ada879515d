// The program's pictures drawn in code: a compact disc in four colours at six angles (one
// turn), the padlock and the open padlock. Both ports build their icons from these pixels,
// each picture and size once, at the sizes the desktop asks for (16 and 32 pixels at least).
#pragma once

#include <cstdint>
#include <vector>

#include "core/seam.h"

namespace orv::art {

struct Image {
    int size = 0;
    std::vector<std::uint32_t> argb;  // size * size pixels, row by row, 0xAARRGGBB, straight alpha
};

// Frames 6 and 7 repeat frames 0 and 1, as in the program's picture sets. A colour outside
// 0 to 3 draws nothing (an empty image).
Image DrawPicture(const Picture& picture, int size);

}  // namespace orv::art
