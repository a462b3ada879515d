// The Properties dialog's control table and the twips-to-pixels arithmetic. Places are the
// dialog's own design values; everything in Frame1 is given relative to the frame.
#include "ports/win32/dialog/dialog_layout.h"

namespace orv::w32::dialog {

const std::array<ControlPlace, 20> kControls = {{
    {kFrame1, Kind::GroupBox, " Automation and Settings ", 120, 120, 6015, 4935, false},
    {kCheck1, Kind::CheckBox, "Close CD Tray after", 240, 480, 1815, 255, true},
    {kText1, Kind::Edit, "5", 2040, 440, 495, 285, true},
    {kLabel2, Kind::NotifyLabel, "Seconds", 2640, 480, 1095, 255, true},
    {kLabel1, Kind::Label, "Take this Action when Orvane is Clicked", 240, 840, 3135, 255, true},
    {kCombo1, Kind::DropList, "", 3600, 800, 2295, 315, true},
    {kCheck3, Kind::CheckBox, "Close Tray when mouse is moves over CD Icon", 240, 1320, 3975, 255,
     true},
    {kCheck4, Kind::CheckBox, "Auto Explore CD when Closed", 240, 1680, 3975, 255, true},
    {kCheck2, Kind::CheckBox, "Load Orvane on Windows Startup", 240, 2040, 3615, 255, true},
    {kCheck5, Kind::CheckBox, "Eject Primary CD on Windows Logoff/Shutdown", 240, 2400, 3855, 255,
     true},
    {kCheck6, Kind::CheckBox, "Pop-up Disc information on Windows Startup", 240, 2760, 4455, 255,
     true},
    {kFrame2, Kind::Rule, "", 360, 3240, 5295, 10, true},
    {kLabel3, Kind::Label, "Change the Spinning CD Colour", 120, 3600, 3375, 255, true},
    {kCombo2, Kind::DropList, "", 3480, 3480, 2295, 315, true},
    {kLabel4, Kind::Label, "Set the Spinning CD Speed Control", 120, 4080, 3375, 255, true},
    {kCombo3, Kind::DropList, "", 3480, 3960, 2295, 315, true},
    {kLabel5, Kind::Label, "Change the Primary CD Drive - (CD Icon)", 120, 4560, 3375, 255, true},
    {kCombo4, Kind::DropCombo, "Combo4", 3480, 4440, 2295, 315, true},
    {kCommand1, Kind::Button, "More >>", 240, 5640, 1335, 375, false},
    {kCmdOK, Kind::DefaultButton, "OK", 4800, 5640, 1215, 375, false},
}};

int TwipsToPixels(int twips, int dpi) {
    // MulDiv multiplies before dividing and rounds to the nearest pixel. For example, Frame2's
    // 10-twip height at 96 dpi is 0.67 px, which becomes 1.
    return MulDiv(twips, dpi, 1440);
}

// Right and bottom are the converted left and top plus the separately converted width and height.
// A control's pixel size therefore depends only on its own twips size, not on where it sits. For
// example, Check1's in-frame place of 240, 480 becomes 360, 600 twips, which is 24, 40 px at 96
// dpi.
RECT ControlRect(const ControlPlace& place, int dpiX, int dpiY) {
    const int left = place.left + (place.inFrame1 ? kFrame1Left : 0);
    const int top = place.top + (place.inFrame1 ? kFrame1Top : 0);
    RECT r;
    r.left = TwipsToPixels(left, dpiX);
    r.top = TwipsToPixels(top, dpiY);
    r.right = r.left + TwipsToPixels(place.width, dpiX);
    int height = TwipsToPixels(place.height, dpiY);
    // At 60 dpi Frame2's 10 twips round to 0 px, so the rule is kept at 1 px to stay visible.
    // Width has no such floor.
    if (height < 1) height = 1;
    r.bottom = r.top + height;
    return r;
}

// This is a linear search over the 20 entries. It returns null for any id not in the table, such
// as IDCANCEL or the menu ids.
const ControlPlace* FindControl(int id) {
    for (const ControlPlace& place : kControls) {
        if (place.id == id) return &place;
    }
    return nullptr;
}

int ControlIdOf(DialogCheck box) {
    switch (box) {
        case DialogCheck::Check1: return kCheck1;
        case DialogCheck::Check2: return kCheck2;
        case DialogCheck::Check3: return kCheck3;
        case DialogCheck::Check4: return kCheck4;
        case DialogCheck::Check5: return kCheck5;
        // Check6 leaves the switch so that the function's final return covers it and also any
        // value outside the enum.
        case DialogCheck::Check6: break;
    }
    return kCheck6;
}

int ControlIdOf(DialogCombo combo) {
    switch (combo) {
        case DialogCombo::Combo1: return kCombo1;
        case DialogCombo::Combo2: return kCombo2;
        case DialogCombo::Combo3: return kCombo3;
        // As with Check6, Combo4 and any out-of-range value reach the final return.
        case DialogCombo::Combo4: break;
    }
    return kCombo4;
}

}  // namespace orv::w32::dialog
