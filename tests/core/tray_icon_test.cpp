// The tray icon record as the shell receives it: the 488-byte layout, the fixed-width text
// fields, and what each of the five operations writes and leaves from the call before.
#include "core/tray/tray_icon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// A shell that keeps every record, as the image the Win32 port hands on, and the order of its
// calls, so that the task-list removal can be seen to follow the add.
class LogShell : public TrayShell {
public:
    static constexpr std::uint32_t kWindow = 0x00BEEF01;
    static std::uint32_t FrameHandle(int colour, int frame) {
        return 0x100u + static_cast<std::uint32_t>(colour * 16 + frame);
    }
    static constexpr std::uint32_t kLockHandle = 0x200;

    std::uint32_t windowHandle() const override { return kWindow; }
    std::uint32_t pictureHandle(const Picture& p) const override {
        return p.kind == Picture::Kind::Frame ? FrameHandle(p.colour, p.frame) : kLockHandle;
    }
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override {
        log.push_back("notify " + std::to_string(static_cast<int>(message)));
        messages.push_back(message);
        records.push_back(EncodeTrayRecord(record));
    }
    void hideFromTaskList() override { log.push_back("hide"); }
    void bringToForeground() override {}
    void showPopupMenu(const Menu&, MenuAlign) override {}

    std::vector<std::string> log;
    std::vector<TrayMessage> messages;
    std::vector<TrayRecordBytes> records;
};

std::uint32_t U32At(const TrayRecordBytes& b, std::size_t offset) {
    return static_cast<std::uint32_t>(b[offset]) | static_cast<std::uint32_t>(b[offset + 1]) << 8 |
           static_cast<std::uint32_t>(b[offset + 2]) << 16 |
           static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

std::string BytesAt(const TrayRecordBytes& b, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset), size);
}

// `text`, one NUL, then spaces up to `width` characters.
std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(1, '\0') + std::string(width - text.size() - 1, ' ');
}

const std::string kZeros128(128, '\0'), kZeros256(256, '\0'), kZeros64(64, '\0');

// ---- Layout --------------------------------------------------------------------------------

TEST(TrayRecordLayout, NumbersSitAtTheirOffsetsLittleEndian) {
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
        EXPECT_EQ(b[row.offset], row.value & 0xFF);  // low byte first
        EXPECT_EQ(U32At(b, row.offset), row.value);
    }
    EXPECT_EQ(b.size(), 488u);
}

TEST(TrayRecordLayout, TextFieldsFillTheirFullWidthAndNoMore) {
    TrayIconRecord r;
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
    const TrayRecordBytes zero = EncodeTrayRecord(TrayIconRecord{});
    for (std::size_t k = 0; k < zero.size(); ++k) ASSERT_EQ(zero[k], 0) << "byte " << k;

    TrayIconRecord r;
    r.cbSize = 488;
    r.hWnd = 77;
    r.uID = 1;
    r.uFlags = 19;
    r.uCallbackMessage = 512;
    r.hIcon = 9;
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
    const std::string a127(127, 'a'), a128(128, 'a'), a200(200, 'a');
    const std::string b255(255, 'b'), b256(256, 'b'), b300(300, 'b');
    const std::string c63(63, 'c'), c64(64, 'c'), c90(90, 'c');
    struct Row {
        const char* name;
        std::function<std::string(const std::string&)> field;
        std::string input;
        std::string expected;
    };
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
        EXPECT_EQ(FieldText(row.field), row.expected);
    }
}

// ---- Operations ----------------------------------------------------------------------------

struct TrayIconFixture : ::testing::Test {
    LogShell shell;
    std::int32_t colour = 0;
    TrayIcon icon{shell, colour};

    const TrayRecordBytes& last() const { return shell.records.back(); }
};

// What the last record handed to the shell must hold after a sequence of operations.
struct OpCase {
    const char* name;
    std::int32_t colour;
    std::function<void(TrayIcon&, std::int32_t&)> ops;
    TrayMessage message;
    std::uint32_t cbSize, hWnd, uID, uFlags, callback, hIcon;
    std::string tip;  // full 128-byte field
    std::string info;
    std::string title;
    std::uint32_t infoFlags;
};

TEST(TrayIconOperations, EachOperationSetsItsFieldsAndLeavesTheRest) {
    const std::uint32_t w = LogShell::kWindow;
    const std::string tipOrvane = Padded("Orvane", 128);
    const std::string tipFrame = Padded("Orvane E:\\", 128);
    const std::string text = Padded("Status: Disc Ready\r\n\r\n", 256);
    const std::string title = Padded("Disc Info: E:\\ (DATA)", 64);
    auto show = [](TrayIcon& t) {
        t.TrayShowBalloon("Status: Disc Ready\r\n\r\n", "Disc Info: E:\\ (DATA)");
    };
    const OpCase rows[] = {
        {"add: header 7, tip, frame 0 of the colour", 1,
         [](TrayIcon& t, std::int32_t&) { t.TrayAddIcon("Orvane"); }, TrayMessage::Add, 488, w, 1,
         7, 512, LogShell::FrameHandle(1, 0), tipOrvane, kZeros256, kZeros64, 0},
        {"add with a colour outside 0..3 leaves hIcon at zero", 4,
         [](TrayIcon& t, std::int32_t&) { t.TrayAddIcon("Orvane"); }, TrayMessage::Add, 488, w, 1,
         7, 512, 0, tipOrvane, kZeros256, kZeros64, 0},
        {"update: the given picture and tip", 2,
         [](TrayIcon& t, std::int32_t&) {
             t.TrayAddIcon("Orvane");
             t.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(2, 3));
         },
         TrayMessage::Modify, 488, w, 1, 7, 512, LogShell::FrameHandle(2, 3), tipFrame, kZeros256,
         kZeros64, 0},
        {"update with the padlock", 0,
         [](TrayIcon& t, std::int32_t&) {
             t.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
         },
         TrayMessage::Modify, 488, w, 1, 7, 512, LogShell::kLockHandle,
         Padded("CD Drives are now locked", 128), kZeros256, kZeros64, 0},
        {"show: flags 19, info icon, tip left from the update, picture back to frame 0", 3,
         [show](TrayIcon& t, std::int32_t&) {
             t.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(3, 4));
             show(t);
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(3, 0), tipFrame, text,
         title, 1},
        {"show replaces the padlock with frame 0", 0,
         [show](TrayIcon& t, std::int32_t&) {
             t.TrayUpdateIcon("CD Drives are now locked", Picture::lock());
             show(t);
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(0, 0),
         Padded("CD Drives are now locked", 128), text, title, 1},
        {"show with a colour outside 0..3 keeps the last picture", -1,
         [show](TrayIcon& t, std::int32_t&) {
             t.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(1, 5));
             show(t);
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(1, 5), tipFrame, text,
         title, 1},
        {"clear: empty balloon fields, no info icon", 1,
         [show](TrayIcon& t, std::int32_t&) {
             t.TrayAddIcon("Orvane");
             show(t);
             t.TrayClearBalloon();
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(1, 0), tipOrvane,
         Padded("", 256), Padded("", 64), 0},
        {"update after a balloon keeps the balloon fields", 2,
         [show](TrayIcon& t, std::int32_t&) {
             show(t);
             t.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(2, 1));
         },
         TrayMessage::Modify, 488, w, 1, 7, 512, LogShell::FrameHandle(2, 1), tipFrame, text, title,
         1},
        {"remove on a fresh record sets only size, window and id", 1,
         [](TrayIcon& t, std::int32_t&) { t.TrayRemoveIcon(); }, TrayMessage::Delete, 488, w, 1, 0,
         0, 0, kZeros128, kZeros256, kZeros64, 0},
        {"remove after a balloon leaves every balloon field", 2,
         [show](TrayIcon& t, std::int32_t&) {
             show(t);
             t.TrayRemoveIcon();
         },
         TrayMessage::Delete, 488, w, 1, 19, 512, LogShell::FrameHandle(2, 0), kZeros128, text,
         title, 1},
        {"colour changed between calls is read at each call", 0,
         [](TrayIcon& t, std::int32_t& c) {
             t.TrayAddIcon("Orvane");
             c = 2;
             t.TrayClearBalloon();
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(2, 0), tipOrvane,
         Padded("", 256), Padded("", 64), 0},
    };
    for (const OpCase& row : rows) {
        SCOPED_TRACE(row.name);
        LogShell s;
        std::int32_t c = row.colour;
        TrayIcon t{s, c};
        row.ops(t, c);
        ASSERT_FALSE(s.records.empty());
        const TrayRecordBytes& b = s.records.back();
        EXPECT_EQ(s.messages.back(), row.message);
        EXPECT_EQ(U32At(b, 0), row.cbSize);
        EXPECT_EQ(U32At(b, 4), row.hWnd);
        EXPECT_EQ(U32At(b, 8), row.uID);
        EXPECT_EQ(U32At(b, 12), row.uFlags);
        EXPECT_EQ(U32At(b, 16), row.callback);
        EXPECT_EQ(U32At(b, 20), row.hIcon);
        EXPECT_EQ(BytesAt(b, 24, 128), row.tip);
        EXPECT_EQ(U32At(b, 152), 0u);
        EXPECT_EQ(U32At(b, 156), 0u);
        EXPECT_EQ(BytesAt(b, 160, 256), row.info);
        EXPECT_EQ(U32At(b, 416), 0u);
        EXPECT_EQ(BytesAt(b, 420, 64), row.title);
        EXPECT_EQ(U32At(b, 484), row.infoFlags);
    }
}

TEST_F(TrayIconFixture, AddTakesTheProgramOffTheTaskListAfterTheIconIsThere) {
    icon.TrayAddIcon("Orvane");
    EXPECT_EQ(shell.log, (std::vector<std::string>{"notify 0", "hide"}));
    icon.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(0, 1));
    icon.TrayRemoveIcon();
    EXPECT_EQ(shell.log, (std::vector<std::string>{"notify 0", "hide", "notify 1", "notify 2"}));
}

TEST_F(TrayIconFixture, ShowingABalloonFirstTakesDownTheOneShowing) {
    icon.TrayShowBalloon("first", "one");
    icon.TrayShowBalloon("second", "two");
    ASSERT_EQ(shell.records.size(), 4u);
    // clear, show, clear, show: each show is preceded by a record with empty balloon fields.
    const std::uint32_t infoFlags[] = {0, 1, 0, 1};
    const std::string texts[] = {"", "first", "", "second"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TrayIconRecord r = DecodeTrayRecord(shell.records[k]);
        EXPECT_EQ(shell.messages[k], TrayMessage::Modify);
        EXPECT_EQ(r.uFlags, 19u);
        EXPECT_EQ(r.dwInfoFlags, infoFlags[k]);
        EXPECT_EQ(FieldText(r.szInfo), texts[k]);
    }
    EXPECT_EQ(FieldText(DecodeTrayRecord(shell.records[3]).szInfoTitle), "two");
}

TEST_F(TrayIconFixture, BalloonPictureFollowsEachColour) {
    for (std::int32_t c : {0, 1, 2, 3}) {
        SCOPED_TRACE(c);
        colour = c;
        icon.TrayShowBalloon("x", "y");
        EXPECT_EQ(U32At(last(), 20), LogShell::FrameHandle(c, 0));
    }
    for (std::int32_t c : {4, -1, 255}) {
        SCOPED_TRACE(c);
        colour = c;
        icon.TrayShowBalloon("x", "y");
        EXPECT_EQ(U32At(last(), 20), LogShell::FrameHandle(3, 0)) << "left from the last set";
    }
}

TEST_F(TrayIconFixture, ARestartedShellGetsThePictureAndTipShownLastAndNoBalloon) {
    struct Row {
        const char* name;
        std::function<void(TrayIcon&)> ops;  // after the add
        std::uint32_t icon;
        const char* tip;
    };
    const Row rows[] = {
        {"the padlock",
         [](TrayIcon& i) { i.TrayUpdateIcon("CD Drives are now locked", Picture::lock()); },
         LogShell::kLockHandle, "CD Drives are now locked"},
        {"a spin frame",
         [](TrayIcon& i) { i.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(2, 3)); },
         LogShell::FrameHandle(2, 3), "Orvane E:\\"},
        {"a balloon after Orvane Ready: its picture, the tip of before",
         [](TrayIcon& i) {
             i.TrayUpdateIcon("Orvane Ready", Picture::unlock());
             i.TrayShowBalloon("Status: Disc Ready", "Disc Info: E:\\");
         },
         LogShell::FrameHandle(0, 0), "Orvane Ready"},
        {"only the add", [](TrayIcon&) {}, LogShell::FrameHandle(0, 0), "Orvane"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.records.clear();
        icon.TrayAddIcon("Orvane");
        row.ops(icon);
        const TrayIconRecord again = ReshownChange(DecodeTrayRecord(last()));
        EXPECT_EQ(again.uFlags, kIconFlags) << "picture and tip, never the balloon";
        EXPECT_EQ(again.hIcon, row.icon);
        EXPECT_EQ(FieldText(again.szTip), row.tip);
        EXPECT_EQ(FieldText(again.szInfo), "");
        EXPECT_EQ(again.dwInfoFlags, 0u);
        EXPECT_EQ(again.uID, kTrayIconId);
        EXPECT_EQ(again.uCallbackMessage, kTrayCallbackMessage);
    }
}

}  // namespace
}  // namespace orv
