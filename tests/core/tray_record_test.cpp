// The tray icon record as the shell receives it: the 488-byte layout and the fixed-width
// text fields.
#include <gtest/gtest.h>

#include <string>

#include "tray_record_fixture.h"

namespace orv {
namespace {

using namespace test;

// ---- Layout --------------------------------------------------------------------------------

TEST(TrayRecordLayout, NumbersSitAtTheirOffsetsLittleEndian) {
    // Each field gets four distinct bytes of the form 0xN1N2N3N4, so a field written at the wrong
    // offset, at the wrong width or in the wrong byte order shows up as a mismatch in the rows
    // below.
    TrayIconRecord r;
    r.cbSize = 0x11121314;
    r.hWnd = 0x21222324;
    r.uID = 0x31323334;
    r.uFlags = 0x41424344;
    r.uCallbackMessage = 0x51525354;
    r.hIcon = 0x61626364;
    r.dwState = 0x71727374;
    r.dwStateMask = 0x81828384;
    r.uTimeout = 0x91929394;
    r.dwInfoFlags = 0xA1A2A3A4;
    const TrayRecordBytes b = EncodeTrayRecord(r);
    struct Row {
        const char* field;
        std::size_t offset;
        std::uint32_t value;
    };
    // The offsets follow the layout: six numbers fill bytes 0 to 23, the 128-byte tip runs 24 to
    // 151, dwState and dwStateMask sit at 152 and 156, the 256-byte balloon text runs 160 to 415,
    // uTimeout is at 416, the 64-byte title runs 420 to 483 and dwInfoFlags is at 484, ending at
    // 488.
    const Row rows[] = {
        {"cbSize", 0, 0x11121314},
        {"hWnd", 4, 0x21222324},
        {"uID", 8, 0x31323334},
        {"uFlags", 12, 0x41424344},
        {"uCallbackMessage", 16, 0x51525354},
        {"hIcon", 20, 0x61626364},
        {"dwState", 152, 0x71727374},
        {"dwStateMask", 156, 0x81828384},
        {"uTimeout", 416, 0x91929394},
        {"dwInfoFlags", 484, 0xA1A2A3A4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // For cbSize this is byte 0 holding 0x14; a high-byte-first encoding would put 0x11 there
        // instead.
        EXPECT_EQ(b[row.offset], row.value & 0xFF);  // low byte first
        EXPECT_EQ(U32At(b, row.offset), row.value);
    }
    EXPECT_EQ(b.size(), 488u);
}

TEST(TrayRecordLayout, TextFieldsFillTheirFullWidthAndNoMore) {
    TrayIconRecord r;
    // Each text is exactly its field's width and the numbers around it stay zero, so text that
    // starts early or spills past its width turns a neighbouring number non-zero.
    r.szTip = std::string(128, 'T');
    r.szInfo = std::string(256, 'I');
    r.szInfoTitle = std::string(64, 'H');
    const TrayRecordBytes b = EncodeTrayRecord(r);
    EXPECT_EQ(U32At(b, 20), 0u);  // just before the tip
    EXPECT_EQ(BytesAt(b, 24, 128), std::string(128, 'T'));
    EXPECT_EQ(U32At(b, 152), 0u);  // dwState right after
    EXPECT_EQ(BytesAt(b, 160, 256), std::string(256, 'I'));
    EXPECT_EQ(U32At(b, 416), 0u);  // uTimeout
    EXPECT_EQ(BytesAt(b, 420, 64), std::string(64, 'H'));
    EXPECT_EQ(U32At(b, 484), 0u);
}

TEST(TrayRecordLayout, AFreshRecordIsAllZeroAndDecodesBack) {
    // The default record must encode to 488 zero bytes, so the encoder adds no padding characters
    // or default values of its own.
    const TrayRecordBytes zero = EncodeTrayRecord(TrayIconRecord{});
    for (std::size_t k = 0; k < zero.size(); ++k) ASSERT_EQ(zero[k], 0) << "byte " << k;

    TrayIconRecord r;
    r.cbSize = 488;
    r.hWnd = 77;
    r.uID = 1;
    r.uFlags = 19;
    r.uCallbackMessage = 512;
    r.hIcon = 9;
    // The text goes in through the field helpers, so the round trip compares full fixed-width
    // images, padding included, and not bare strings.
    r.szTip = TipField("Orvane E:\\");
    r.szInfo = BalloonTextField("Status: Disc Ready\r\n\r\n");
    r.szInfoTitle = BalloonTitleField("Disc Info: E:\\ (DATA)");
    r.dwInfoFlags = 1;
    const TrayIconRecord d = DecodeTrayRecord(EncodeTrayRecord(r));
    EXPECT_EQ(d.cbSize, 488u);
    EXPECT_EQ(d.hWnd, 77u);
    EXPECT_EQ(d.uFlags, 19u);
    EXPECT_EQ(d.hIcon, 9u);
    EXPECT_EQ(d.szTip, r.szTip);
    EXPECT_EQ(d.szInfo, r.szInfo);
    EXPECT_EQ(d.szInfoTitle, r.szInfoTitle);
    EXPECT_EQ(d.dwInfoFlags, 1u);
}

// ---- Text fields ---------------------------------------------------------------------------

TEST(TrayTextFields, FixedWidthWithNulAndSpaces) {
    // The lengths are one below, exactly at and past each width: 128 for the tip, 256 for the
    // balloon text and 64 for the title.
    const std::string a127(127, 'a'), a128(128, 'a'), a200(200, 'a');
    const std::string b255(255, 'b'), b256(256, 'b'), b300(300, 'b');
    const std::string c63(63, 'c'), c64(64, 'c'), c90(90, 'c');
    struct Row {
        const char* name;
        // A std::function lets the three field helpers share one row type.
        std::function<std::string(const std::string&)> field;
        std::string input;
        std::string expected;
    };
    // One below the width gives the text followed by its NUL and no spaces, since Padded's space
    // count width - size - 1 comes to zero. Only the tip is trimmed, and trimming comes before the
    // cut, so three spaces plus 128 'a' plus three spaces still yields exactly 128 'a'.
    const Row rows[] = {
        {"tip is trimmed", TipField, "  Orvane E:\\  ", Padded("Orvane E:\\", 128)},
        {"tip keeps inner spaces", TipField, "CD Drives are now locked",
         Padded("CD Drives are now locked", 128)},
        {"tip with an empty drive reads Orvane", TipField, "Orvane ", Padded("Orvane", 128)},
        {"tip of only spaces is empty", TipField, "     ", Padded("", 128)},
        {"tip of 127 ends on its NUL", TipField, a127, a127 + std::string(1, '\0')},
        {"tip of 128 fills the field without NUL", TipField, a128, a128},
        {"tip over 128 is cut without NUL", TipField, a200, a128},
        {"tip cut after trimming", TipField, "   " + a128 + "   ", a128},
        {"balloon text is not trimmed", BalloonTextField, "  Status  ", Padded("  Status  ", 256)},
        {"balloon text keeps line breaks", BalloonTextField, "A\r\n\r\nB",
         Padded("A\r\n\r\nB", 256)},
        {"balloon text of 255 ends on its NUL", BalloonTextField, b255,
         b255 + std::string(1, '\0')},
        {"balloon text of 256 has no NUL", BalloonTextField, b256, b256},
        {"balloon text over 256 is cut", BalloonTextField, b300, b256},
        {"empty balloon text is NUL then spaces", BalloonTextField, "", Padded("", 256)},
        {"title is not trimmed", BalloonTitleField, " Disc Info: E:\\ () ",
         Padded(" Disc Info: E:\\ () ", 64)},
        {"title of 63 ends on its NUL", BalloonTitleField, c63, c63 + std::string(1, '\0')},
        {"title of 64 has no NUL", BalloonTitleField, c64, c64},
        {"title over 64 is cut", BalloonTitleField, c90, c64},
        {"empty title is NUL then spaces", BalloonTitleField, "", Padded("", 64)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.field(row.input), row.expected);
    }
}

// FieldText reads a fixed-width field up to its first NUL, or the whole field when it has none.
TEST(TrayTextFields, FieldTextStopsAtTheFirstNul) {
    struct Row {
        const char* name;
        std::string field;
        std::string expected;
    };
    const Row rows[] = {
        {"padded text", Padded("Orvane", 128), "Orvane"},
        {"full field without NUL", std::string(128, 'x'), std::string(128, 'x')},
        {"cleared field", Padded("", 256), ""},
        {"never-set field", kZeros64, ""},
        {"text after a NUL is not visible", std::string("ab\0cd", 5), "ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // For example "ab\0cd" gives "ab", and a 64-byte field of zeros gives the empty string.
        EXPECT_EQ(FieldText(row.field), row.expected);
    }
}

}  // namespace
}  // namespace orv
