// The tray icon's operations: what each of the five writes into the record it hands the
// shell and what it leaves from the call before.
#include "core/tray/tray_icon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tray_record_fixture.h"

namespace orv {
namespace {

using namespace test;

// ---- Operations ----------------------------------------------------------------------------

struct TrayIconFixture : ::testing::Test {
    // Records each record and message the icon hands to the shell, and a log of the calls in
    // order; the last record always shows the latest state.
    LogShell shell;
    std::int32_t colour = 0;
    // Declared after shell and colour, so both exist when the icon is built over them. The
    // colour-change row below shows the icon reads colour at each call, so assigning it between
    // calls changes the picture the next call picks.
    TrayIcon icon{shell, colour};

    // Make at least one operation first, since back() needs a non-empty record list.
    const TrayRecordBytes& last() const { return shell.records.back(); }
};

// What the last record handed to the shell must hold after a sequence of operations.
struct OpCase {
    const char* name;
    std::int32_t colour;
    // Runs the row's operations on a fresh icon; the colour goes in by reference so a row can
    // change it between two calls.
    std::function<void(TrayIcon&, std::int32_t&)> ops;
    TrayMessage message;
    // Expected values of the six 32-bit words at offsets 0 to 20 of the last record.
    std::uint32_t cbSize, hWnd, uID, uFlags, callback, hIcon;
    std::string tip;  // full 128-byte field
    // The text is padded to 256 bytes and the title to 64, and both are compared byte for byte
    // with the record.
    std::string info;
    std::string title;
    // The word at offset 484 is 1 whenever a show last set the balloon fields, and 0 after a clear
    // or when no show came at all.
    std::uint32_t infoFlags;
};

// Each row starts from its own shell and icon, so a record carries over only what earlier calls in
// that row wrote. For example, the remove row with no add expects flags 0, callback 0 and a zeroed
// tip.
TEST(TrayIconOperations, EachOperationSetsItsFieldsAndLeavesTheRest) {
    const std::uint32_t w = LogShell::kWindow;
    const std::string tipOrvane = Padded("Orvane", 128);
    const std::string tipFrame = Padded("Orvane E:\\", 128);
    // The balloon text and title are padded to their fixed field widths so they can be compared
    // with the raw bytes.
    const std::string text = Padded("Status: Disc Ready\r\n\r\n", 256);
    const std::string title = Padded("Disc Info: E:\\ (DATA)", 64);
    auto show = [](TrayIcon& t) {
        t.TrayShowBalloon("Status: Disc Ready\r\n\r\n", "Disc Info: E:\\ (DATA)");
    };
    // Add and update write header 7. Show and clear write 19, which is 7 plus 16; a later update
    // drops it back to 7, while remove keeps it.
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
             // Colour 3 matches this frame's colour, so the show's picture FrameHandle(3, 0)
             // differs from the update only by its frame number.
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
             // Colour -1 lies outside 0..3, so the show writes no picture and frame 5 of colour 1
             // from this update remains.
             t.TrayUpdateIcon("Orvane E:\\", Picture::frameOf(1, 5));
             show(t);
         },
         TrayMessage::Modify, 488, w, 1, 19, 512, LogShell::FrameHandle(1, 5), tipFrame, text,
         title, 1},
        {"clear: empty balloon fields, no info icon", 1,
         [show](TrayIcon& t, std::int32_t&) {
             t.TrayAddIcon("Orvane");
             show(t);
             // Clear writes an empty text and title and an info flag of 0. It keeps 19 and the tip
             // from the add, and sets the picture to frame 0 of colour 1.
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
             // Remove sends Delete over the record the show left: flags, picture, text and title
             // stay. The tip stays zero because no add or update ever set it.
             t.TrayRemoveIcon();
         },
         TrayMessage::Delete, 488, w, 1, 19, 512, LogShell::FrameHandle(2, 0), kZeros128, text,
         title, 1},
        {"colour changed between calls is read at each call", 0,
         [](TrayIcon& t, std::int32_t& c) {
             t.TrayAddIcon("Orvane");
             // Changing the referenced colour after the add makes the clear pick frame 0 of colour
             // 2, not colour 0.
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
        // Stops the row before back() is reached on an empty record list.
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
        // No operation here writes the words at 152, 156 and 416, and every row expects them to be
        // zero.
        EXPECT_EQ(U32At(b, 152), 0u);
        EXPECT_EQ(U32At(b, 156), 0u);
        EXPECT_EQ(BytesAt(b, 160, 256), row.info);
        EXPECT_EQ(U32At(b, 416), 0u);
        EXPECT_EQ(BytesAt(b, 420, 64), row.title);
        // Offsets 0 to 484, plus the 4 bytes at 484, cover all 488 bytes that cbSize announces.
        EXPECT_EQ(U32At(b, 484), row.infoFlags);
    }
}

// Only add is followed by a hide. Update and remove each log a single notify, numbered 1 and 2.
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
    // Each show writes two records, a clear and then the balloon, so two shows give four.
    ASSERT_EQ(shell.records.size(), 4u);
    // clear, show, clear, show: each show is preceded by a record with empty balloon fields.
    const std::uint32_t infoFlags[] = {0, 1, 0, 1};
    const std::string texts[] = {"", "first", "", "second"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TrayIconRecord r = DecodeTrayRecord(shell.records[k]);
        EXPECT_EQ(shell.messages[k], TrayMessage::Modify);
        // The clearing record also carries 19, not 7.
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
    // These run after colour 3, so the picture stays FrameHandle(3, 0) for every colour outside
    // 0..3, whatever its sign or size.
    for (std::int32_t c : {4, -1, 255}) {
        SCOPED_TRACE(c);
        colour = c;
        icon.TrayShowBalloon("x", "y");
        EXPECT_EQ(U32At(last(), 20), LogShell::FrameHandle(3, 0)) << "left from the last set";
    }
}

// The same icon is reused across rows. Clearing the records and adding again makes last() reflect
// only this row's add and operations.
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
             // The show replaces the unlock picture with frame 0 of colour 0 but leaves the tip.
             // The icon shown again is therefore that frame with the tip Orvane Ready.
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
        // The record ReshownChange builds from the last one must carry only picture and tip. Its
        // balloon fields stay empty, and it keeps the icon's id and callback message.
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
