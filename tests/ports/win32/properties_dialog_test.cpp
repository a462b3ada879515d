// The Win32 Properties dialog's own events under Wine: the store steps when the focus leaves
// a list, the drive list's pick, values set by the program raising nothing, every control's
// caption and place, and the keyboard's Enter and Escape with the core's presenter behind.
#include "ports/win32/dialog/properties_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/win32/dialog/dialog_layout.h"
#include "ports/win32/event_loop.h"
#include "sim/sim_machine.h"
#include "sim/sim_properties_events.h"

namespace orv::w32 {
namespace {

using namespace dialog;
using Strings = std::vector<std::string>;

// Also keeps Combo4's text as it stood when its pick arrived.
struct RecordingEvents : sim::RecordingPropertiesEvents {
    // Set by the fixture once the view exists; while null, no text is captured.
    PropertiesView* view = nullptr;
    std::string driveTextAtPick;  // Combo4's text when its click arrived
    // The base call comes first so "Combo4Click" is still recorded in `seen`; the text is read
    // during the notification itself.
    void onCombo4Click() override {
        sim::RecordingPropertiesEvents::onCombo4Click();
        if (view != nullptr) driveTextAtPick = view->comboText(DialogCombo::Combo4);
    }
};

// A popup window that is never shown, of zero size, used only as owner for the dialogs and the
// event loop.
HWND MakeOwner() {
    return CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// Runs what is queued, through the dialog's keyboard handling as the program's loop does.
void Pump(Win32EventLoop& loop) {
    // Several passes, so messages queued while earlier ones are handled (focus changes,
    // notifications) also run before the test checks.
    for (int k = 0; k < 5; ++k) loop.pumpEvents(0);
}

class Win32DialogTest : public ::testing::Test {
protected:
    // The order follows the dependencies: the loop needs the owner, the view needs the loop and
    // the events, and `events.view` can only point at an existing view.
    void SetUp() override {
        owner = MakeOwner();
        loop = std::make_unique<Win32EventLoop>(owner);
        view =
            std::make_unique<Win32PropertiesView>(GetModuleHandleA(nullptr), owner, *loop, events);
        ASSERT_NE(view->window(), nullptr);
        events.view = view.get();
        view->show();
        Pump(*loop);
        // Events raised while showing the dialog are dropped, so each test sees only what it
        // causes.
        events.seen.clear();
    }
    // Reverse of SetUp: the view goes before the loop it was made with, and the owner window last.
    void TearDown() override {
        view.reset();
        loop.reset();
        DestroyWindow(owner);
    }
    // SetFocus itself returns at once; the dialog's reaction to the focus change is queued, hence
    // the pump.
    void focus(int id) {
        SetFocus(view->control(id));
        Pump(*loop);
    }

    HWND owner = nullptr;
    RecordingEvents events;
    std::unique_ptr<Win32EventLoop> loop;
    std::unique_ptr<Win32PropertiesView> view;
};

// The window is sized around the client area the controls need, so a taller caption (a
// larger font, another theme) makes the window taller instead of cutting off the buttons.
TEST(Win32DialogSize, EveryControlShowsWhateverTheCaptionHeight) {
    // The system-wide metrics are saved so the last line can put them back after the rows change
    // the caption height.
    NONCLIENTMETRICSA original{};
    original.cbSize = sizeof original;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof original, &original, 0));
    const struct {
        const char* name;
        int captionHeight;
    } rows[] = {
        {"the system's caption", original.iCaptionHeight},
        {"a caption of 60 pixels", 60},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the saved metrics, so only the caption height differs.
        NONCLIENTMETRICSA metrics = original;
        metrics.iCaptionHeight = row.captionHeight;
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
        HWND owner = MakeOwner();
        Win32EventLoop loop(owner);
        sim::RecordingPropertiesEvents events;
        {
            Win32PropertiesView view(GetModuleHandleA(nullptr), owner, loop, events);
            ASSERT_NE(view.window(), nullptr);
            RECT client{};
            GetClientRect(view.window(), &client);
            for (const ControlPlace& place : kControls) {
                SCOPED_TRACE(place.text);
                RECT r{};
                GetWindowRect(view.control(place.id), &r);
                // Turns the control's screen rectangle into the dialog's client coordinates; a
                // RECT is laid out as two POINTs.
                MapWindowPoints(nullptr, view.window(), reinterpret_cast<POINT*>(&r), 2);
                EXPECT_GE(r.left, client.left);
                EXPECT_LE(r.right, client.right);
                // Only left, right and bottom are checked, so a taller caption must grow the
                // window rather than push the buttons past its client area.
                EXPECT_LE(r.bottom, client.bottom) << "cut off at the bottom";
            }
        }
        DestroyWindow(owner);
    }
    SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof original, &original, 0);
}

TEST_F(Win32DialogTest, ValuesSetByTheProgramRaiseNoEvents) {
    struct Row {
        const char* name;
        std::function<void(Win32PropertiesView&)> set;
    };
    const Row rows[] = {
        {"tick Check1", [](Win32PropertiesView& v) { v.setChecked(DialogCheck::Check1, true); }},
        {"untick Check1", [](Win32PropertiesView& v) { v.setChecked(DialogCheck::Check1, false); }},
        {"select a click action",
         [](Win32PropertiesView& v) { v.setSelection(DialogCombo::Combo1, 1); }},
        {"select a colour", [](Win32PropertiesView& v) { v.setSelection(DialogCombo::Combo2, 2); }},
        {"select a speed", [](Win32PropertiesView& v) { v.setSelection(DialogCombo::Combo3, 3); }},
        {"select nothing", [](Win32PropertiesView& v) { v.setSelection(DialogCombo::Combo2, -1); }},
        {"add a drive",
         [](Win32PropertiesView& v) { v.addComboItem(DialogCombo::Combo4, "F:\\"); }},
        {"set the drive text",
         [](Win32PropertiesView& v) { v.setComboText(DialogCombo::Combo4, "G:\\"); }},
        {"empty the drive list",
         [](Win32PropertiesView& v) { v.clearComboItems(DialogCombo::Combo4); }},
        {"set the delay", [](Win32PropertiesView& v) { v.setText1("12"); }},
        {"disable the delay", [](Win32PropertiesView& v) { v.setText1Enabled(false); }},
        {"tick a hide item",
         [](Win32PropertiesView& v) { v.setHideItemChecked(HideItem::Help, true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Focus goes to a checkbox first, so no list is left during the change and no store step
        // from the previous row lingers; `seen` is then cleared.
        focus(kCheck3);
        events.seen.clear();
        row.set(*view);
        // Pumped so any notification the control queued for the change would reach the events
        // before the check.
        Pump(*loop);
        EXPECT_EQ(events.seen, Strings{});
    }
}

TEST_F(Win32DialogTest, StoreStepRunsWhenTheFocusLeavesAListForAnotherControl) {
    // `list` is the control left, `next` the one entered; `expected` is the store step that
    // leaving must raise, named "<list>Validate".
    const struct {
        int list;
        int next;
        Strings expected;
    } rows[] = {
        {kCombo1, kCheck6, {"Combo1Validate"}},
        {kCombo2, kCheck6, {"Combo2Validate"}},
        {kCombo3, kCmdOK, {"Combo3Validate"}},
        {kCombo1, kText1, {"Combo1Validate"}},
        {kCombo4, kCheck6, {}},  // the drive list stores on its pick only
        {kCheck2, kCombo1, {}},  // entering a list is no store step
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        focus(row.list);
        HWND list = view->control(row.list);
        // A drop-down combo keeps the focus in its edit field, a child of the combo.
        ASSERT_TRUE(GetFocus() == list || IsChild(list, GetFocus()));
        // Cleared after entering, so only what leaving causes is compared.
        events.seen.clear();
        focus(row.next);
        EXPECT_EQ(events.seen, row.expected);
    }
}

TEST_F(Win32DialogTest, FocusLeavingForAnotherWindowIsNoStoreStep) {
    HWND other = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    focus(kCombo1);
    events.seen.clear();
    // The focus goes to a window outside the dialog, which must not count as moving to another
    // control.
    SetFocus(other);
    Pump(*loop);
    EXPECT_EQ(events.seen, Strings{});
    DestroyWindow(other);
}

TEST_F(Win32DialogTest, PickInTheDriveListReportsThePickedEntryNotTheOldText) {
    view->addComboItem(DialogCombo::Combo4, "D:\\");
    view->addComboItem(DialogCombo::Combo4, "E:\\");
    view->setComboText(DialogCombo::Combo4, "D:\\");
    HWND drives = view->control(kCombo4);
    // What the list does when the user picks its second entry: the selection changes and
    // the notification goes out before the edit field shows the entry.
    SendMessageA(drives, CB_SETCURSEL, 1, 0);
    // Sent, not posted, so the handler runs before SendMessageA returns, while the edit field
    // still reads "D:\\"; the event must see the selected entry "E:\\".
    SendMessageA(view->window(), WM_COMMAND, MAKEWPARAM(kCombo4, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(drives));
    EXPECT_EQ(events.seen, Strings{"Combo4Click"});
    EXPECT_EQ(events.driveTextAtPick, "E:\\");
}

// The list follows the drives present; the text typed or stored stays.
TEST_F(Win32DialogTest, EmptyingTheDriveListKeepsItsText) {
    view->addComboItem(DialogCombo::Combo4, "D:\\");
    view->addComboItem(DialogCombo::Combo4, "E:\\");
    // "F:\\" is in neither entry, so the text kept after clearing cannot have come from the list.
    view->setComboText(DialogCombo::Combo4, "F:\\");
    view->clearComboItems(DialogCombo::Combo4);
    EXPECT_EQ(view->comboCount(DialogCombo::Combo4), 0);
    EXPECT_EQ(view->comboText(DialogCombo::Combo4), "F:\\");
}

TEST_F(Win32DialogTest, EveryControlHasItsCaptionAndPlace) {
    // Places in twips; a control inside Frame1 is placed from the frame's corner (120, 120).
    // `slack`: pixels the system may add to the size: a closed combo box is as high as its
    // font needs, an etched rule is two pixels high with its edge around it.
    struct Row {
        int id;
        const char* className;
        const char* caption;
        int left, top, width, height;
        bool inFrame1;
        int slack = 0;
    };
    const Row rows[] = {
        {kCommand1, "Button", "More >>", 240, 5640, 1335, 375, false},
        {kCmdOK, "Button", "OK", 4800, 5640, 1215, 375, false},
        {kFrame1, "Button", " Automation and Settings ", 120, 120, 6015, 4935, false},
        {kCheck1, "Button", "Close CD Tray after", 240, 480, 1815, 255, true},
        {kText1, "Edit", "5", 2040, 440, 495, 285, true},
        {kLabel2, "Static", "Seconds", 2640, 480, 1095, 255, true},
        {kLabel1, "Static", "Take this Action when Orvane is Clicked", 240, 840, 3135, 255, true},
        {kCombo1, "ComboBox", "", 3600, 800, 2295, 315, true, 2},
        {kCheck3, "Button", "Close Tray when mouse is moves over CD Icon", 240, 1320, 3975, 255,
         true},
        {kCheck4, "Button", "Auto Explore CD when Closed", 240, 1680, 3975, 255, true},
        {kCheck2, "Button", "Load Orvane on Windows Startup", 240, 2040, 3615, 255, true},
        {kCheck5, "Button", "Eject Primary CD on Windows Logoff/Shutdown", 240, 2400, 3855, 255,
         true},
        {kCheck6, "Button", "Pop-up Disc information on Windows Startup", 240, 2760, 4455, 255,
         true},
        {kFrame2, "Static", "", 360, 3240, 5295, 10, true, 2},
        {kLabel3, "Static", "Change the Spinning CD Colour", 120, 3600, 3375, 255, true},
        {kCombo2, "ComboBox", "", 3480, 3480, 2295, 315, true, 2},
        {kLabel4, "Static", "Set the Spinning CD Speed Control", 120, 4080, 3375, 255, true},
        {kCombo3, "ComboBox", "", 3480, 3960, 2295, 315, true, 2},
        {kLabel5, "Static", "Change the Primary CD Drive - (CD Icon)", 120, 4560, 3375, 255, true},
        {kCombo4, "ComboBox", "Combo4", 3480, 4440, 2295, 315, true, 2},
    };
    // The screen's pixels per inch, read once, across and down, for converting twips to the pixels
    // the controls are placed in.
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    for (const Row& row : rows) {
        // The caption names the row, or the control id when the caption is empty.
        SCOPED_TRACE(row.caption[0] != '\0' ? row.caption : std::to_string(row.id).c_str());
        HWND control = view->control(row.id);
        ASSERT_NE(control, nullptr);
        char name[64] = {};
        GetClassNameA(control, name, sizeof name);
        // Compared without case, since the system may report a class name in another case than it
        // was registered with.
        EXPECT_STRCASEEQ(name, row.className);
        char text[128] = {};
        GetWindowTextA(control, text, sizeof text);
        EXPECT_STREQ(text, row.caption);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, view->window(), reinterpret_cast<POINT*>(&r), 2);
        // The frame's corner offset is added in twips before converting; for example Check1 at
        // (240, 480) is expected at (360, 600) twips in the dialog.
        const int offset = row.inFrame1 ? 120 : 0;
        EXPECT_EQ(r.left, TwipsToPixels(row.left + offset, dpiX));
        EXPECT_EQ(r.top, TwipsToPixels(row.top + offset, dpiY));
        const int width = TwipsToPixels(row.width, dpiX);
        // Frame2 is 10 twips high, which may convert to 0 pixels; the floor keeps the expected
        // height at one pixel at least.
        const int height = std::max(1, TwipsToPixels(row.height, dpiY));  // the rule's floor
        // Each size must lie between the converted value and that value plus the row's slack.
        EXPECT_GE(r.right - r.left, width);
        EXPECT_LE(r.right - r.left, width + row.slack);
        EXPECT_GE(r.bottom - r.top, height);
        EXPECT_LE(r.bottom - r.top, height + row.slack);
    }
    // The fixed lists, in order.
    const struct {
        int id;
        Strings items;
    } lists[] = {
        {kCombo1, {"Explore CD", "Eject CD"}},
        {kCombo2, {"Gold", "Silver", "Bronze", "DarkSilver"}},
        {kCombo3, {"Slow", "Medium", "Fast", "Fastest"}},
        {kCombo4, {}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.id);
        HWND box = view->control(list.id);
        Strings items;
        const int n = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int k = 0; k < n; ++k) {
            char item[64] = {};
            SendMessageA(box, CB_GETLBTEXT, k, reinterpret_cast<LPARAM>(item));
            items.push_back(item);
        }
        EXPECT_EQ(items, list.items);
    }
    // OK is the default button, the one Enter presses.
    EXPECT_TRUE(GetWindowLongA(view->control(kCmdOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
    // The two low style bits hold the combo kind: the click-action list only picks, while the
    // drive list is a drop-down with an edit field, whose text need not be one of its entries.
    EXPECT_EQ(GetWindowLongA(view->control(kCombo1), GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    EXPECT_EQ(GetWindowLongA(view->control(kCombo4), GWL_STYLE) & 3, CBS_DROPDOWN);
    char title[64] = {};
    GetWindowTextA(view->window(), title, sizeof title);
    EXPECT_STREQ(title, "Properties");
}

// The dialog behind the core's presenter on a simulated machine, driven by the keyboard as
// the program's loop hands it keys.
class Win32DialogKeyboard : public ::testing::Test {
protected:
    // The dialog comes from the real factory, every other part of the machine from the simulation;
    // the settings and drive must be in place before the core starts.
    void SetUp() override {
        owner = MakeOwner();
        loop = std::make_unique<Win32EventLoop>(owner);
        dialogs = std::make_unique<Win32DialogFactory>(GetModuleHandleA(nullptr), owner, *loop);
        machine =
            std::make_unique<Machine>(Machine{sm.shell, sm.loop, sm.drives, sm.store, sm.startup,
                                              sm.launcher, sm.regional, *dialogs});
        sm.store.set("Settings", "OpenExplore", "01");  // "Explore CD" is selected at load
        sm.drives.add("D:\\");
        core = std::make_unique<sim::SimCore>(*machine, sm.loop);
        // Choosing Properties from the menu makes the core open the dialog, found next by its
        // title; a null handle fails the test's first assertion.
        core->start().onMenuCommand(MenuItemId::Properties, 0);
        dialog = FindWindowA(nullptr, "Properties");
        Pump(*loop);
    }
    // The core goes first, as the dialogs it opened came from the factory; then the factory, the
    // loop and the owner.
    void TearDown() override {
        core.reset();
        dialogs.reset();
        loop.reset();
        DestroyWindow(owner);
    }
    // A key pressed where the focus is; kTitleBarClose is the title bar's close button.
    static constexpr UINT kTitleBarClose = 0;
    void key(UINT vk) {
        if (vk == kTitleBarClose) {
            // SC_CLOSE is the command the title bar's close button sends.
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            Pump(*loop);
            return;
        }
        // Posted to the focused control, not sent, so the keys go through the loop's keyboard
        // handling as typed keys do; lParam gives repeat count 1, and the key-up value also sets
        // the previous-state and transition bits.
        PostMessageA(GetFocus(), WM_KEYDOWN, vk, 1);
        PostMessageA(GetFocus(), WM_KEYUP, vk, 0xC0000001);
        Pump(*loop);
    }
    std::string stored(const char* key) const {
        // "<missing>" stands for a key that was never written, so a case can expect that nothing
        // was stored.
        return sm.store.get("Settings", key).value_or("<missing>");
    }

    HWND owner = nullptr;
    HWND dialog = nullptr;
    // Declared before the pointers, so the simulated parts the machine refers to are destroyed
    // after everything that uses them.
    sim::SimMachine sm;
    std::unique_ptr<Win32EventLoop> loop;
    std::unique_ptr<Win32DialogFactory> dialogs;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<sim::SimCore> core;
};

struct KeyCase {
    // Names the instance; `openClick` and `openExplore` are the values expected under the
    // "OpenClick" and "OpenExplore" keys.
    const char* name;
    std::vector<UINT> keys;  // typed into the click-action list, which has the focus
    const char* openClick;   // stored afterwards
    const char* openExplore;
};

class Win32DialogKeys : public Win32DialogKeyboard,
                        public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Win32DialogKeys, EnterKeepsAPickMadeWithTheKeyboardEscapeDoesNot) {
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, kCombo1);
    SetFocus(list);
    Pump(*loop);
    ASSERT_EQ(GetFocus(), list);
    // The stored OpenExplore "01" loads with entry 0, "Explore CD", selected.
    ASSERT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    for (UINT vk : GetParam().keys) key(vk);
    // Every case ends with a key that closes the dialog: Enter, Escape or the close button.
    EXPECT_FALSE(IsWindow(dialog)) << "the dialog is still open";
    EXPECT_EQ(stored("OpenClick"), GetParam().openClick);
    EXPECT_EQ(stored("OpenExplore"), GetParam().openExplore);
}

// Down picks "Eject CD", which Enter stores as OpenClick "01" with OpenExplore "00"; Up first
// returns to "Explore CD"; Tab moves the focus on before Enter and changes nothing stored; Escape
// and the close button (key 0) write no OpenClick, and OpenExplore keeps its preset "01". Each
// instance is named by its case's `name`.
INSTANTIATE_TEST_SUITE_P(
    Cases, Win32DialogKeys,
    ::testing::Values(
        KeyCase{"DownThenEnterStoresEjectCd", {VK_DOWN, VK_RETURN}, "01", "00"},
        KeyCase{"DownUpEnterStoresExploreCd", {VK_DOWN, VK_UP, VK_RETURN}, "00", "01"},
        KeyCase{"DownTabEnterStoresEjectCd", {VK_DOWN, VK_TAB, VK_RETURN}, "01", "00"},
        KeyCase{"DownThenEscapeStoresNothing", {VK_DOWN, VK_ESCAPE}, "<missing>", "01"},
        KeyCase{"DownThenTitleBarCloseStoresNothing", {VK_DOWN, 0}, "<missing>", "01"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::w32
