// The icon files read back byte by byte: the PNG's chunks, checksums and pixels, and the
// .ico's directory, bitmaps, transparency masks and embedded PNG.
#include "art/icon_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>

namespace orv::art {
namespace {

// Reads four bytes as a big-endian number, as PNG stores lengths and sizes; bytes 00 00 00 0D give
// 13.
std::uint32_t Big32(const std::string& s, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<unsigned char>(s[at + 3]);
}
std::uint32_t Little16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}
// Two little-endian halves, the low one first; bytes 28 00 00 00 give 40.
std::uint32_t Little32(const std::string& s, std::size_t at) {
    return Little16(s, at) | Little16(s, at + 2) << 16;
}

// A picture with every kind of pixel the writers must keep apart: opaque, half transparent,
// fully transparent, and channels that differ so a swapped order shows.
Image TestImage(int size) {
    Image image;
    image.size = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixels where (x + y) is a multiple of 3 are fully clear, the rest opaque at odd x
            // and half transparent at even x: (0,0) gives 0x00, (1,1) gives 0xff, (2,0) gives
            // 0x80.
            const std::uint32_t alpha = (x + y) % 3 == 0 ? 0x00 : (x % 2 ? 0xff : 0x80);
            // Red carries x, green carries y and blue is a fixed 0x5a, so a writer that swaps
            // channels or rows moves a value the comparison sees.
            image.argb.push_back(alpha << 24 | static_cast<std::uint32_t>(x & 0xff) << 16 |
                                 static_cast<std::uint32_t>(y & 0xff) << 8 | 0x5a);
        }
    }
    return image;
}

struct Chunk {
    std::string type, data;
};

// Splits a PNG into its chunks, failing the test on a bad signature or checksum.
std::vector<Chunk> Chunks(const std::string& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so fewer than
    // 12 bytes left means no further chunk.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Big32(png, at);
        const std::string typed = png.substr(at + 4, 4 + length);
        // The checksum covers the type and the data but not the length, which is why `typed`
        // starts 4 bytes into the chunk.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
        EXPECT_EQ(Big32(png, at + 8 + length), crc) << "checksum of " << typed.substr(0, 4);
        chunks.push_back({typed.substr(0, 4), typed.substr(4)});
        at += 12 + length;
    }
    return chunks;
}

// The image a PNG holds, as 0xAARRGGBB; fails the test on an unexpected layout.
Image DecodePng(const std::string& png) {
    const std::vector<Chunk> chunks = Chunks(png);
    Image image;
    if (chunks.size() != 3 || chunks[0].type != "IHDR" || chunks[1].type != "IDAT" ||
        chunks[2].type != "IEND") {
        ADD_FAILURE() << "chunks are not IHDR, IDAT, IEND";
        // An empty image is returned so that the caller's size and pixel comparisons fail instead
        // of reading chunks that are not there.
        return image;
    }
    const std::string& header = chunks[0].data;
    // Width and height must match, since the writer is only given square images.
    EXPECT_EQ(Big32(header, 0), Big32(header, 4));
    // Bit depth 8, colour type 6 (RGBA), and default compression, filter method and no
    // interlacing.
    EXPECT_EQ(header.substr(8), std::string("\x08\x06\x00\x00\x00", 5));
    image.size = static_cast<int>(Big32(header, 0));
    // Each row is one filter byte followed by 4 bytes a pixel; 16 pixels give 65 bytes.
    const std::size_t stride = static_cast<std::size_t>(image.size) * 4 + 1;
    std::string rows(stride * image.size, '\0');
    // Passed in as the buffer's room and set by uncompress to the bytes it wrote, so the next
    // check catches data that inflates short.
    uLongf rowsSize = rows.size();
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsSize,
                   reinterpret_cast<const Bytef*>(chunks[1].data.data()), chunks[1].data.size()),
        Z_OK);
    EXPECT_EQ(rowsSize, rows.size());
    for (int y = 0; y < image.size; ++y) {
        // Filter type 0 means the row bytes are the pixels themselves, which the loop below relies
        // on.
        EXPECT_EQ(rows[y * stride], '\0') << "row " << y << " filter";
        for (int x = 0; x < image.size; ++x) {
            const std::size_t p = y * stride + 1 + x * 4;
            auto byte = [&](std::size_t i) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(rows[p + i]));
            };
            // PNG stores R, G, B, A; they are repacked here into 0xAARRGGBB to compare with the
            // drawn image.
            image.argb.push_back(byte(3) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2));
        }
    }
    return image;
}

class PngFileTest : public ::testing::TestWithParam<int> {};

TEST_P(PngFileTest, HoldsEveryPixelAsDrawn) {
    const Image image = TestImage(GetParam());
    const Image back = DecodePng(PngFile(image));
    EXPECT_EQ(back.size, image.size);
    EXPECT_EQ(back.argb, image.argb);
}

// Covers a single pixel, a size that is not a multiple of 8 and the largest size a .ico can name.
INSTANTIATE_TEST_SUITE_P(Sizes, PngFileTest, ::testing::Values(1, 16, 22, 48, 256));

TEST(PngFile, IsEmptyForAnEmptyImage) {
    EXPECT_EQ(PngFile(Image{}), "");
}

// Checks one .ico entry stored as a bitmap against the image.
void ExpectBitmapEntry(const std::string& ico, std::size_t at, const Image& image) {
    const auto size = static_cast<std::uint32_t>(image.size);
    EXPECT_EQ(Little32(ico, at), 40u);
    EXPECT_EQ(Little32(ico, at + 4), size);
    // The header's height counts the colour rows and the mask rows together, hence twice the size.
    EXPECT_EQ(Little32(ico, at + 8), size * 2);
    EXPECT_EQ(Little16(ico, at + 12), 1u);
    EXPECT_EQ(Little16(ico, at + 14), 32u);
    const std::size_t colour = at + 40;
    // Mask rows are padded to 32 bits: 16 pixels take 4 bytes, 48 take 8.
    const std::size_t maskStride = (size + 31) / 32 * 4;
    const std::size_t mask = colour + size * size * 4;
    for (std::uint32_t y = 0; y < size; ++y) {
        const std::uint32_t fileRow = size - 1 - y;  // bottom-up
        for (std::uint32_t x = 0; x < size; ++x) {
            const std::uint32_t pixel = image.argb[y * size + x];
            // ASSERT stops this check at the first wrong pixel, so one broken entry reports one
            // failure rather than thousands.
            ASSERT_EQ(Little32(ico, colour + (fileRow * size + x) * 4), pixel)
                << "pixel " << x << "," << y << " of " << size;
            const bool transparent =
                static_cast<unsigned char>(ico[mask + fileRow * maskStride + x / 8]) &
                (0x80 >> (x % 8));
            ASSERT_EQ(transparent, (pixel >> 24) == 0)
                << "mask at " << x << "," << y << " of " << size;
        }
    }
}

TEST(IcoFile, HoldsEachSizeInOrder) {
    const std::vector<int> sizes{16, 32, 48, 256};
    std::vector<Image> images;
    for (int size : sizes) images.push_back(TestImage(size));
    const std::string ico = IcoFile(images);
    // A 6-byte header, then a 16-byte directory entry for each image, before any image data.
    ASSERT_GE(ico.size(), 6u + 16 * sizes.size());
    EXPECT_EQ(Little16(ico, 0), 0u);
    EXPECT_EQ(Little16(ico, 2), 1u);
    EXPECT_EQ(Little16(ico, 4), sizes.size());

    std::size_t expectedOffset = 6 + 16 * sizes.size();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("entry of " + std::to_string(sizes[i]));
        const std::size_t entry = 6 + 16 * i;
        const unsigned char width = static_cast<unsigned char>(ico[entry]);
        // A byte cannot hold 256, so that size is written as 0.
        EXPECT_EQ(width, sizes[i] == 256 ? 0 : sizes[i]);
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), width);
        EXPECT_EQ(Little16(ico, entry + 4), 1u);
        EXPECT_EQ(Little16(ico, entry + 6), 32u);
        const std::uint32_t length = Little32(ico, entry + 8);
        const std::uint32_t offset = Little32(ico, entry + 12);
        EXPECT_EQ(offset, expectedOffset);  // packed one after another, nothing overlaps
        ASSERT_LE(static_cast<std::size_t>(offset) + length, ico.size());
        expectedOffset = offset + length;
        // The 256-pixel entry is checked as an embedded PNG; the smaller ones as bitmaps.
        if (sizes[i] == 256) {
            const Image back = DecodePng(ico.substr(offset, length));
            EXPECT_EQ(back.argb, images[i].argb);
        } else {
            const std::size_t maskStride = (sizes[i] + 31) / 32 * 4;
            // For 16 pixels: 40 header bytes + 1024 colour bytes + 64 mask bytes = 1128.
            EXPECT_EQ(length, 40 + sizes[i] * sizes[i] * 4 + maskStride * sizes[i]);
            ExpectBitmapEntry(ico, offset, images[i]);
        }
    }
    // The last entry must end at the file's end, so nothing trails it.
    EXPECT_EQ(expectedOffset, ico.size());
}

struct RefusedIcoCase {
    const char* name;
    std::vector<int> sizes;  // 0: an empty image
};

class RefusedIcoTest : public ::testing::TestWithParam<RefusedIcoCase> {};

TEST_P(RefusedIcoTest, WritesNothing) {
    std::vector<Image> images;
    // A size of 0 stands for an empty Image, which must make the whole file be refused.
    for (int size : GetParam().sizes) images.push_back(size ? TestImage(size) : Image{});
    EXPECT_EQ(IcoFile(images), "");
}

// The case names become the test names, so a failure reports TooLarge or EmptyImage.
INSTANTIATE_TEST_SUITE_P(Images, RefusedIcoTest,
                         ::testing::Values(RefusedIcoCase{"TooLarge", {16, 257}},
                                           RefusedIcoCase{"EmptyImage", {16, 0}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace orv::art
