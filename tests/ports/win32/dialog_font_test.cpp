// The Properties dialog's font fitting: a face too wide for the twips places is made
// smaller until no caption is cut, to the largest height that does it; a face that fits
// is kept as it is. Measured with the system's real fonts on a screen-compatible DC.
#include "ports/win32/dialog/dialog_font.h"

#include <gtest/gtest.h>

namespace orv::w32::dialog {
namespace {

LOGFONTA ShellDialogFont(int height) {
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(font.lfFaceName, "MS Shell Dlg", LF_FACESIZE);
    return font;
}

bool Fits(HDC dc, const LOGFONTA& font) {
    HFONT made = CreateFontIndirectA(&font);
    const bool fit = CaptionsFit(dc, made, 96, 96);
    if (made != nullptr) DeleteObject(made);
    return fit;
}

class DialogFont : public ::testing::Test {
protected:
    void SetUp() override {
        dc_ = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override {
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    HDC dc_ = nullptr;
};

TEST_F(DialogFont, CaptionRoomLeavesOutWhatTheControlDrawsBesideTheText) {
    EXPECT_EQ(CaptionRoom(Kind::CheckBox, 121, 5, 13), 103);
    EXPECT_EQ(CaptionRoom(Kind::GroupBox, 401, 5, 13), 387);
    EXPECT_EQ(CaptionRoom(Kind::Button, 89, 5, 13), 83);
    EXPECT_EQ(CaptionRoom(Kind::DefaultButton, 81, 5, 13), 75);
    EXPECT_EQ(CaptionRoom(Kind::Label, 209, 5, 13), 209);
}

TEST_F(DialogFont, ATooWideFontShrinksToTheLargestHeightAtWhichEveryCaptionFits) {
    // 13 pixels (10 points at 96 dpi) is too wide for the longest captions in any face
    // that a dialog uses.
    const LOGFONTA wide = ShellDialogFont(-13);
    ASSERT_FALSE(Fits(dc_, wide));
    const LOGFONTA fitted = FitCaptions(dc_, wide, 96, 96);
    EXPECT_STREQ(fitted.lfFaceName, "MS Shell Dlg");
    EXPECT_LT(fitted.lfHeight, 0);  // still a character height
    EXPECT_GT(fitted.lfHeight, -13);
    EXPECT_TRUE(Fits(dc_, fitted));
    LOGFONTA oneBigger = fitted;
    oneBigger.lfHeight -= 1;
    EXPECT_FALSE(Fits(dc_, oneBigger)) << "a larger height would have fitted too";
}

TEST_F(DialogFont, TheEightPointDialogFontEndsWithNoCaptionCut) {
    // What the dialog asks for at 96 dpi: 8 points are 11 pixels of character height.
    const LOGFONTA design = ShellDialogFont(-MulDiv(8, 96, 72));
    const LOGFONTA fitted = FitCaptions(dc_, design, 96, 96);
    EXPECT_TRUE(Fits(dc_, fitted));
    EXPECT_GE(fitted.lfHeight, design.lfHeight);
}

TEST_F(DialogFont, AFontThatFitsIsKept) {
    const LOGFONTA small = ShellDialogFont(-8);
    ASSERT_TRUE(Fits(dc_, small));
    EXPECT_EQ(FitCaptions(dc_, small, 96, 96).lfHeight, -8);
}

}  // namespace
}  // namespace orv::w32::dialog
