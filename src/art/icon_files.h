// Icon files from the program's pictures: PNG for the desktop's icon theme and .ico (the
// Windows icon format) for the program's own icon resource. Used by the build-time icon tool.
#pragma once

#include <string>
#include <vector>

#include "art/disc_art.h"

namespace orv::art {

// A PNG file (8-bit RGBA, not interlaced) holding `image`; empty for an empty image.
std::string PngFile(const Image& image);

// An .ico file with one entry per image, in the given order. Images up to 255 pixels are
// stored as 32-bit bitmaps with their transparency mask, which every Windows version reads;
// 256 pixels as PNG, which Windows reads from Vista on and which keeps the file small.
// Empty when any image is empty or larger than 256 pixels.
std::string IcoFile(const std::vector<Image>& images);

}  // namespace orv::art
