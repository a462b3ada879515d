// The Properties dialog's controls as data: kind, id, caption and place in twips, in tab
// order, plus the fixed lists and the "More >>" menu's items. The dialog window builds
// itself from these tables; the tests check the built window against them.
#pragma once

#include <windows.h>

#include <array>

#include "core/settings/properties_view.h"

namespace orv::w32::dialog {

enum class Kind {
    Button,
    DefaultButton,
    GroupBox,
    CheckBox,
    Edit,
    Label,
    NotifyLabel,
    DropList,
    DropCombo,
    Rule
};

struct ControlPlace {
    int id;
    Kind kind;
    const char* text;
    int left, top, width, height;  // twips; inside Frame1 when `inFrame1`
    bool inFrame1;
};

// Control ids. OK is IDOK so Enter presses it. No control has IDCANCEL (2), yet the dialog
// answers it: Escape sends it, and the title bar's close button is turned into it, so both
// close the dialog as that button does.
enum ControlId : int {
    kCmdOK = IDOK,
    kFrame1 = 100,
    kCheck1,
    kText1,
    kLabel2,
    kLabel1,
    kCombo1,
    kCheck3,
    kCheck4,
    kCheck2,
    kCheck5,
    kCheck6,
    kFrame2,
    kLabel3,
    kCombo2,
    kLabel4,
    kCombo3,
    kLabel5,
    kCombo4,
    kCommand1,
};

// "More >>" menu ids.
constexpr int kMenuCheckUpdates = 200;
constexpr int kMenuHideFirst = 210;  // + HideItem, in the submenu's order

// The client area the controls need: Frame1's right edge and the buttons' bottom edge, each
// with Frame1's own margin of 120 twips beyond it. The window is sized from this, so that
// however tall the system's caption and frame are, nothing is cut off.
constexpr int kClientWidthTwips = 120 + 6015 + 120;
constexpr int kClientHeightTwips = 5640 + 375 + 120;
constexpr int kFrame1Left = 120;
constexpr int kFrame1Top = 120;

constexpr const char* kCaption = "Properties";
constexpr const char* kText1Tip = "Sets the CD Tray to stay open for the specified seconds";

extern const std::array<ControlPlace, 20> kControls;  // tab order

constexpr std::array<const char*, 2> kCombo1Items = {"Explore CD", "Eject CD"};
constexpr std::array<const char*, 4> kCombo2Items = {"Gold", "Silver", "Bronze", "DarkSilver"};
constexpr std::array<const char*, 4> kCombo3Items = {"Slow", "Medium", "Fast", "Fastest"};

constexpr const char* kCheckUpdatesCaption = "Check for Updates";
constexpr const char* kAddRemoveCaption = "Add/Remove Main Menu";
struct HideSpec {
    HideItem item;
    const char* caption;
};
constexpr std::array<HideSpec, 6> kHideItems = {{
    {HideItem::Explore, "Hide Explore - Menu Item"},
    {HideItem::Lock, "Hide Lock  - Menu Item"},
    {HideItem::DiscInfo, "Hide Disc Info - Menu Item"},
    {HideItem::Help, "Hide Help - Menu Item"},
    {HideItem::EjectOpen, "Hide Eject / Open - Menu Item"},
    {HideItem::Close, "Hide Close Primary - Menu Item"},
}};

// px = twips * dpi / 1440, rounded.
int TwipsToPixels(int twips, int dpi);
// The control's rectangle in the dialog's client pixels (Frame1's offset applied). A rule
// is at least one pixel high.
RECT ControlRect(const ControlPlace& place, int dpiX, int dpiY);
const ControlPlace* FindControl(int id);

int ControlIdOf(DialogCheck box);
int ControlIdOf(DialogCombo combo);

}  // namespace orv::w32::dialog
