// Building the Properties dialog window and the PropertiesView calls on its controls.
// Values set from here never raise events: the messages used (BM_SETCHECK, CB_SETCURSEL,
// SetWindowText) send no notification the dialog reacts to. The common controls library
// (for the tooltips) is loaded when the first dialog is built, not with the program.
#include "ports/win32/dialog/properties_dialog.h"

#include <commctrl.h>

#include <vector>

#include "ports/win32/dialog/dialog_font.h"
#include "ports/win32/dialog/dialog_layout.h"
#include "ports/win32/event_loop.h"
#include "ports/win32/system_library.h"

namespace orv::w32 {

namespace {

using namespace dialog;

constexpr const char* kDialogFace = "MS Shell Dlg";

// An empty dialog template in the 8-point shell dialog font the layout was drawn for. The
// alias "MS Shell Dlg" resolves to the face the system's own dialogs use, whose widths
// the twips places were made for; a fixed face name may be missing and mapped to a much
// wider one, which cuts the captions. The controls are created at pixel places afterwards,
// since a template's dialog units cannot hold twips exactly.
std::vector<WORD> EmptyDialogTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words.data());
    head->style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    words.push_back(0);  // no menu
    words.push_back(0);  // the standard dialog class
    for (const char* c = kCaption; *c != '\0'; ++c) words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    words.push_back(8);  // point size
    for (const char* c = kDialogFace; *c != '\0'; ++c) words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    return words;
}

struct ClassAndStyle {
    const char* className;
    DWORD style;
    DWORD exStyle;
};

ClassAndStyle WindowKind(Kind kind) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case Kind::Button: return {"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case Kind::DefaultButton: return {"BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
        case Kind::GroupBox: return {"BUTTON", kChild | BS_GROUPBOX, 0};
        case Kind::CheckBox: return {"BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case Kind::Edit: return {"EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case Kind::Label: return {"STATIC", kChild | SS_LEFT, 0};
        case Kind::NotifyLabel: return {"STATIC", kChild | SS_LEFT | SS_NOTIFY, 0};
        case Kind::DropList:
            return {"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        case Kind::DropCombo:
            return {"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                    0};
        case Kind::Rule: break;
    }
    return {"STATIC", kChild | SS_ETCHEDHORZ, 0};
}

// Room below a combo box's field for its list when it drops down.
constexpr int kDropListPixels = 120;

using InitControls = decltype(&InitCommonControlsEx);

// Loads comctl32.dll and registers its window classes (the tooltip among them) the first
// time a dialog is built; the library stays for the run. Only the dialog uses it, so the
// program does not pay for it at start. A failure is tried again with the next dialog,
// which meanwhile simply has no tooltips. Only the system folder's copy is loaded.
void PrepareCommonControls() {
    static bool ready = false;
    if (ready) return;
    HMODULE library = LoadSystemLibrary("comctl32.dll");
    if (library == nullptr) return;
    const FARPROC found = GetProcAddress(library, "InitCommonControlsEx");
    const auto init = reinterpret_cast<InitControls>(reinterpret_cast<void*>(found));
    if (init == nullptr) return;
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ready = init(&controls) != FALSE;
}

}  // namespace

Win32PropertiesView::Win32PropertiesView(HINSTANCE instance, HWND owner, Win32EventLoop& loop,
                                         PropertiesEvents& events)
    : instance_(instance), owner_(owner), loop_(loop), events_(events) {
    PrepareCommonControls();
    HDC screen = GetDC(nullptr);
    if (screen != nullptr) {
        dpiX_ = GetDeviceCaps(screen, LOGPIXELSX);
        dpiY_ = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    std::vector<WORD> tmpl = EmptyDialogTemplate();
    window_ =
        CreateDialogIndirectParamA(instance_, reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()),
                                   owner_, PropertiesDialogProc, reinterpret_cast<LPARAM>(this));
    if (window_ == nullptr) return;
    // The window around the client area the controls need, at this system's caption and
    // frame sizes.
    RECT outer{0, 0, TwipsToPixels(kClientWidthTwips, dpiX_),
               TwipsToPixels(kClientHeightTwips, dpiY_)};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    createControls();
    createTooltips();
    createMoreMenu();
    loop_.setDialogWindow(window_);
}

Win32PropertiesView::~Win32PropertiesView() {
    close();
    if (moreMenu_ != nullptr) DestroyMenu(moreMenu_);
    // Only after the controls that used it are gone.
    if (fittedFont_ != nullptr) DeleteObject(fittedFont_);
}

HFONT Win32PropertiesView::captionFont() {
    auto font = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    LOGFONTA design{};
    if (font == nullptr || GetObjectA(font, sizeof design, &design) != sizeof design) return font;
    HDC dc = GetDC(window_);
    if (dc == nullptr) return font;
    const LOGFONTA fitted = dialog::FitCaptions(dc, design, dpiX_, dpiY_);
    ReleaseDC(window_, dc);
    if (fitted.lfHeight == design.lfHeight) return font;
    fittedFont_ = CreateFontIndirectA(&fitted);
    return fittedFont_ != nullptr ? fittedFont_ : font;
}

void Win32PropertiesView::createControls() {
    const auto font = reinterpret_cast<WPARAM>(captionFont());
    for (const ControlPlace& place : kControls) {
        const ClassAndStyle kind = WindowKind(place.kind);
        const RECT r = ControlRect(place, dpiX_, dpiY_);
        const bool isCombo = place.kind == Kind::DropList || place.kind == Kind::DropCombo;
        const int height = (r.bottom - r.top) + (isCombo ? kDropListPixels : 0);
        HWND control = CreateWindowExA(kind.exStyle, kind.className, place.text, kind.style, r.left,
                                       r.top, r.right - r.left, height, window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)),
                                       instance_, nullptr);
        if (control == nullptr) continue;
        SendMessageA(control, WM_SETFONT, font, FALSE);
        if (isCombo) {
            // The closed field gets the design height: the field is its item height plus
            // the border the combo draws around it.
            RECT shown{};
            GetWindowRect(control, &shown);
            const int border = (shown.bottom - shown.top) -
                               static_cast<int>(SendMessageA(control, CB_GETITEMHEIGHT,
                                                             static_cast<WPARAM>(-1), 0));
            const int field = (r.bottom - r.top) - border;
            if (field > 0) {
                SendMessageA(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
            }
        }
        if (place.id == kCombo1 || place.id == kCombo2 || place.id == kCombo3) {
            WatchComboFocus(control);
        }
    }
    auto fill = [this](int id, const auto& items) {
        for (const char* item : items) {
            SendMessageA(control(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
    };
    fill(kCombo1, kCombo1Items);
    fill(kCombo2, kCombo2Items);
    fill(kCombo3, kCombo3Items);
    SetWindowTextA(control(kCombo4), "Combo4");
}

void Win32PropertiesView::createTooltips() {
    tooltip_ =
        CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance_, nullptr);
    if (tooltip_ == nullptr) return;
    for (int id : {kText1, kLabel2}) {
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(id));
        tool.lpszText = const_cast<char*>(kText1Tip);
        SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32PropertiesView::createMoreMenu() {
    moreMenu_ = CreatePopupMenu();
    HMENU hide = CreatePopupMenu();
    for (std::size_t k = 0; k < kHideItems.size(); ++k) {
        if (k > 0) AppendMenuA(hide, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(hide, MF_STRING, kMenuHideFirst + static_cast<int>(kHideItems[k].item),
                    kHideItems[k].caption);
    }
    AppendMenuA(moreMenu_, MF_STRING, kMenuCheckUpdates, kCheckUpdatesCaption);
    AppendMenuA(moreMenu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(hide),
                kAddRemoveCaption);
}

void Win32PropertiesView::setChecked(DialogCheck box, bool on) {
    SendMessageA(control(ControlIdOf(box)), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool Win32PropertiesView::isChecked(DialogCheck box) const {
    return SendMessageA(control(ControlIdOf(box)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32PropertiesView::setSelection(DialogCombo combo, int index) {
    SendMessageA(control(ControlIdOf(combo)), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int Win32PropertiesView::selection(DialogCombo combo) const {
    HWND box = control(ControlIdOf(combo));
    return box ? static_cast<int>(SendMessageA(box, CB_GETCURSEL, 0, 0)) : -1;
}

void Win32PropertiesView::addComboItem(DialogCombo combo, const std::string& text) {
    SendMessageA(control(ControlIdOf(combo)), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

static std::string WindowText(HWND window);

void Win32PropertiesView::clearComboItems(DialogCombo combo) {
    HWND box = control(ControlIdOf(combo));
    if (box == nullptr) return;
    // Emptying the list empties the edit field too; the typed or stored drive stays.
    const std::string edit = WindowText(box);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    SetWindowTextA(box, edit.c_str());
}

int Win32PropertiesView::comboCount(DialogCombo combo) const {
    HWND box = control(ControlIdOf(combo));
    return box ? static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0)) : 0;
}

static std::string WindowText(HWND window) {
    if (window == nullptr) return {};
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Win32PropertiesView::setComboText(DialogCombo combo, const std::string& text) {
    SetWindowTextA(control(ControlIdOf(combo)), text.c_str());
}

std::string Win32PropertiesView::comboText(DialogCombo combo) const {
    return WindowText(control(ControlIdOf(combo)));
}

void Win32PropertiesView::setText1(const std::string& text) {
    SetWindowTextA(control(kText1), text.c_str());
}

std::string Win32PropertiesView::text1() const {
    return WindowText(control(kText1));
}

void Win32PropertiesView::setText1Enabled(bool enabled) {
    EnableWindow(control(kText1), enabled ? TRUE : FALSE);
}

bool Win32PropertiesView::text1Enabled() const {
    HWND text = control(kText1);
    return text != nullptr && IsWindowEnabled(text);
}

void Win32PropertiesView::setHideItemChecked(HideItem item, bool on) {
    hideChecked_[static_cast<std::size_t>(item)] = on;
    if (moreMenu_ != nullptr) {
        CheckMenuItem(moreMenu_, kMenuHideFirst + static_cast<int>(item),
                      MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    }
}

bool Win32PropertiesView::hideItemChecked(HideItem item) const {
    return hideChecked_[static_cast<std::size_t>(item)];
}

std::optional<DialogCombo> Win32PropertiesView::focusedList() const {
    HWND focus = GetFocus();
    if (window_ == nullptr || focus == nullptr) return std::nullopt;
    for (DialogCombo combo :
         {DialogCombo::Combo1, DialogCombo::Combo2, DialogCombo::Combo3, DialogCombo::Combo4}) {
        HWND box = control(ControlIdOf(combo));
        // A drop-down combo's focus is in its edit field, a child of the combo.
        if (box != nullptr && (focus == box || IsChild(box, focus))) return combo;
    }
    return std::nullopt;
}

void Win32PropertiesView::show() {
    if (window_ == nullptr || IsWindowVisible(window_)) return;
    // Centred on the desktop's work area: the dialog has no visible owner to centre on.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, work.left + ((work.right - work.left) - width) / 2,
                 work.top + ((work.bottom - work.top) - height) / 2, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(kCheck1)), TRUE);
}

void Win32PropertiesView::popupMoreMenu(int xTwips, int yTwips) {
    if (window_ == nullptr || moreMenu_ == nullptr) return;
    POINT at{TwipsToPixels(xTwips, dpiX_), TwipsToPixels(yTwips, dpiY_)};
    ClientToScreen(window_, &at);
    TrackPopupMenu(moreMenu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, window_,
                   nullptr);
}

void Win32PropertiesView::close() {
    if (window_ == nullptr) return;
    HWND gone = window_;
    onWindowGone();
    DestroyWindow(gone);
}

void Win32PropertiesView::onWindowGone() {
    if (window_ == nullptr) return;
    SetWindowLongPtrA(window_, DWLP_USER, 0);
    loop_.forgetDialogWindow(window_);
    window_ = nullptr;
    tooltip_ = nullptr;  // owned by the dialog, destroyed with it
}

std::unique_ptr<PropertiesView> Win32DialogFactory::createPropertiesView(PropertiesEvents& events) {
    return std::make_unique<Win32PropertiesView>(instance_, owner_, loop_, events);
}

}  // namespace orv::w32
