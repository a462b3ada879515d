// Writing PNG (compressed with zlib, the library every Linux image program uses) and .ico
// (a small container: a directory of entries, each a bitmap or a PNG) by hand.
#include "art/icon_files.h"

#include <zlib.h>

#include <cstdint>

namespace orv::art {

namespace {

// Most significant byte first, as PNG lengths and CRCs need: 13 becomes 00 00 00 0D.
void PutBigEndian32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xff);
}
void PutLittleEndian16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8 & 0xff);
}
// Low half first, so 0x12345678 becomes 78 56 34 12, the .ico byte order.
void PutLittleEndian32(std::string& out, std::uint32_t value) {
    PutLittleEndian16(out, value & 0xffff);
    PutLittleEndian16(out, value >> 16);
}

// The length counts only the data, while the CRC covers the four type bytes and the data, as PNG
// requires.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// 40-byte bitmap header, 32-bit colour rows bottom-up (blue, green, red, alpha), then the
// 1-bit mask rows bottom-up, each padded to 4 bytes; a set mask bit is a transparent pixel.
std::string BitmapEntry(const Image& image) {
    const auto size = static_cast<std::uint32_t>(image.size);
    // Mask rows are padded to 4 bytes: 16 pixels give (47 / 32) * 4 = 4 bytes, 48 pixels give 8.
    const std::uint32_t maskStride = (size + 31) / 32 * 4;
    std::string out;
    PutLittleEndian32(out, 40);
    PutLittleEndian32(out, size);
    PutLittleEndian32(out, size * 2);  // colour and mask, one above the other
    PutLittleEndian16(out, 1);
    PutLittleEndian16(out, 32);
    PutLittleEndian32(out, 0);  // uncompressed
    // Colour plus mask bytes: 16 pixels give 1024 + 64 = 1088.
    PutLittleEndian32(out, size * size * 4 + maskStride * size);
    // Resolutions and colour counts, all zero.
    for (int i = 0; i < 4; ++i) PutLittleEndian32(out, 0);
    for (int y = image.size - 1; y >= 0; --y) {
        for (int x = 0; x < image.size; ++x) {
            // Little-endian 0xAARRGGBB puts the bytes in blue, green, red, alpha order.
            PutLittleEndian32(out, image.argb[static_cast<std::size_t>(y) * image.size + x]);
        }
    }
    for (int y = image.size - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < image.size; ++x) {
            // Only fully transparent pixels get a mask bit, leftmost pixel in the top bit: x = 9
            // sets 0x40 in byte 1.
            if ((image.argb[static_cast<std::size_t>(y) * image.size + x] >> 24) == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        out += row;
    }
    return out;
}

}  // namespace

std::string PngFile(const Image& image) {
    if (image.size <= 0) return {};
    std::string rows;
    rows.reserve(static_cast<std::size_t>(image.size) * (image.size * 4 + 1));
    for (int y = 0; y < image.size; ++y) {
        // Each row is one filter byte plus four per pixel: 32 pixels give 129 bytes.
        rows += '\0';  // no filter
        for (int x = 0; x < image.size; ++x) {
            const std::uint32_t p = image.argb[static_cast<std::size_t>(y) * image.size + x];
            rows += static_cast<char>(p >> 16 & 0xff);
            rows += static_cast<char>(p >> 8 & 0xff);
            rows += static_cast<char>(p & 0xff);
            rows += static_cast<char>(p >> 24 & 0xff);
        }
    }
    // compressBound is the worst case; compress2 lowers packedSize to the real length, which the
    // resize below keeps.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        // An empty result makes IcoFile reject the whole file.
        return {};
    }
    packed.resize(packedSize);

    std::string header;
    PutBigEndian32(header, static_cast<std::uint32_t>(image.size));
    PutBigEndian32(header, static_cast<std::uint32_t>(image.size));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no interlace

    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

std::string IcoFile(const std::vector<Image>& images) {
    std::vector<std::string> entries;
    for (const Image& image : images) {
        // Every image is checked and encoded before any header is written, so one bad size yields
        // an empty file.
        if (image.size <= 0 || image.size > 256) return {};
        entries.push_back(image.size == 256 ? PngFile(image) : BitmapEntry(image));
        if (entries.back().empty()) return {};
    }
    std::string out;
    PutLittleEndian16(out, 0);
    PutLittleEndian16(out, 1);  // icon, not cursor
    PutLittleEndian16(out, static_cast<std::uint32_t>(images.size()));
    // A 6-byte header plus 16 bytes of directory per image; with two images the first entry starts
    // at 38.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = images[i].size;
        // The width and height fields are one byte each, so 256 cannot fit.
        out += static_cast<char>(size == 256 ? 0 : size);  // 0 stands for 256
        out += static_cast<char>(size == 256 ? 0 : size);
        out += '\0';  // no palette
        out += '\0';
        PutLittleEndian16(out, 1);   // planes
        PutLittleEndian16(out, 32);  // bits per pixel
        PutLittleEndian32(out, static_cast<std::uint32_t>(entries[i].size()));
        PutLittleEndian32(out, offset);
        // Offsets accumulate in image order, matching the order the entries are appended below.
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const std::string& entry : entries) out += entry;
    return out;
}

}  // namespace orv::art
