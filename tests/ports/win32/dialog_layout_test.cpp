// The Properties dialog's places: twips to pixels at the common DPI settings, Frame1's
// offset for the controls inside it, and the one-pixel floor of the horizontal rule.
#include "ports/win32/dialog/dialog_layout.h"

#include <gtest/gtest.h>

namespace orv::w32::dialog {
namespace {

TEST(DialogLayout, PlacesControlsInPixelsAtTheSystemDpi) {
    struct Row {
        const char* name;
        int id;
        int dpi;
        RECT expected;
    };
    const Row rows[] = {
        // Outside the frame: the design place as it is. 240 twips = 16 px at 96 dpi.
        {"More >> at 96 dpi", kCommand1, 96, {16, 376, 105, 401}},
        {"OK at 96 dpi", kCmdOK, 96, {320, 376, 401, 401}},
        // Inside Frame1: the frame's 120, 120 added first.
        {"Check1 at 96 dpi", kCheck1, 96, {24, 40, 145, 57}},
        {"Combo4 at 96 dpi", kCombo4, 96, {240, 304, 393, 325}},
        {"Combo4 at 120 dpi", kCombo4, 120, {300, 380, 491, 406}},
        {"Combo4 at 144 dpi", kCombo4, 144, {360, 456, 590, 488}},
        // 10 twips is less than a pixel at 96 dpi, rounded up; the rule never vanishes.
        {"Frame2 at 96 dpi", kFrame2, 96, {32, 224, 385, 225}},
        {"Frame2 at 72 dpi", kFrame2, 72, {24, 168, 289, 169}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ControlPlace* place = FindControl(row.id);
        ASSERT_NE(place, nullptr);
        const RECT r = ControlRect(*place, row.dpi, row.dpi);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
    }
}

TEST(DialogLayout, EveryControlFitsTheDialogsClientArea) {
    // The outer size is 6270 by 6480 twips; at 96 dpi the client area under a caption and
    // a fixed border is about 412 by 407 pixels.
    for (const ControlPlace& place : kControls) {
        SCOPED_TRACE(place.id);
        const RECT r = ControlRect(place, 96, 96);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 412);
        EXPECT_LE(r.bottom, 407);
    }
}

TEST(DialogLayout, NoControlUsesTheIdThatEscapeSends) {
    for (const ControlPlace& place : kControls) EXPECT_NE(place.id, IDCANCEL) << place.text;
    EXPECT_EQ(FindControl(IDOK)->kind, Kind::DefaultButton);
}

}  // namespace
}  // namespace orv::w32::dialog
