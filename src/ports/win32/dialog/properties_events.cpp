// What the user does in the Properties dialog, turned into the presenter's events: clicks
// by WM_COMMAND, the title-bar close and Escape as the close button, and "validation" as
// the focus leaving Combo1, Combo2 or Combo3 for another control of the dialog.
#include "ports/win32/dialog/dialog_layout.h"
#include "ports/win32/dialog/properties_dialog.h"

namespace orv::w32 {

namespace {

using namespace dialog;

constexpr char kComboProcProperty[] = "OrvaneComboProc";

Win32PropertiesView* ViewOf(HWND dialogWindow) {
    if (dialogWindow == nullptr) return nullptr;
    return reinterpret_cast<Win32PropertiesView*>(GetWindowLongPtrA(dialogWindow, DWLP_USER));
}

// The three validated combos keep their own window procedure; this one only watches where
// the focus goes when they lose it (WM_KILLFOCUS names the window that gets it).
LRESULT CALLBACK ComboFocusProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    auto original = reinterpret_cast<WNDPROC>(GetPropA(combo, kComboProcProperty));
    if (original == nullptr) return DefWindowProcA(combo, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(combo, kComboProcProperty);
        return CallWindowProcA(original, combo, message, wParam, lParam);
    }
    const LRESULT result = CallWindowProcA(original, combo, message, wParam, lParam);
    if (message == WM_KILLFOCUS) {
        if (Win32PropertiesView* view = ViewOf(GetParent(combo))) {
            view->onComboFocusLost(GetDlgCtrlID(combo), reinterpret_cast<HWND>(wParam));
        }
    }
    return result;
}

}  // namespace

void WatchComboFocus(HWND combo) {
    const LONG_PTR original = GetWindowLongPtrA(combo, GWLP_WNDPROC);
    SetPropA(combo, kComboProcProperty, reinterpret_cast<HANDLE>(original));
    SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboFocusProc));
}

INT_PTR CALLBACK PropertiesDialogProc(HWND dialogWindow, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialogWindow, DWLP_USER, lParam);
        return FALSE;  // the controls do not exist yet; the view sets the focus when shown
    }
    Win32PropertiesView* view = ViewOf(dialogWindow);
    if (view == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND: view->onCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_CLOSE: view->onCommand(IDCANCEL, 0); return TRUE;
        case WM_NCDESTROY: view->onWindowGone(); return FALSE;
        default: return FALSE;
    }
}

void Win32PropertiesView::onCommand(int id, int code) {
    // Each branch raises one event and touches nothing afterwards: the presenter may close
    // the dialog from inside it.
    if (id == IDOK) {
        events_.onOkClick();
    } else if (id == IDCANCEL) {
        events_.onCloseButton();
    } else if (id == kMenuCheckUpdates) {
        events_.onCheckUpdatesClick();
    } else if (id >= kMenuHideFirst && id < kMenuHideFirst + static_cast<int>(kHideItems.size())) {
        events_.onHideItemClick(static_cast<HideItem>(id - kMenuHideFirst));
    } else if (id == kCheck1 && code == BN_CLICKED) {
        events_.onCheck1Click();
    } else if (id == kCommand1 && code == BN_CLICKED) {
        events_.onMoreClick();
    } else if (id == kCombo2 && code == CBN_SELCHANGE) {
        events_.onCombo2Click();
    } else if (id == kCombo3 && code == CBN_SELCHANGE) {
        events_.onCombo3Click();
    } else if (id == kCombo4 && code == CBN_SELCHANGE) {
        // The edit field takes the picked entry only after this notification; the presenter
        // reads the text, so it gets the entry now.
        HWND box = control(kCombo4);
        const LRESULT picked = SendMessageA(box, CB_GETCURSEL, 0, 0);
        if (picked >= 0) {
            const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, picked, 0);
            if (length >= 0) {
                std::string text(static_cast<std::size_t>(length) + 1, '\0');
                SendMessageA(box, CB_GETLBTEXT, picked, reinterpret_cast<LPARAM>(text.data()));
                text.resize(static_cast<std::size_t>(length));
                SetWindowTextA(box, text.c_str());
            }
        }
        events_.onCombo4Click();
    }
}

void Win32PropertiesView::onComboFocusLost(int id, HWND newFocus) {
    // Only a move to another control of this dialog validates: not a switch to another
    // program, not the dialog closing.
    if (window_ == nullptr || newFocus == nullptr || !IsChild(window_, newFocus)) return;
    HWND self = control(id);
    if (newFocus == self || IsChild(self, newFocus)) return;
    if (id == kCombo1) events_.onCombo1Validate();
    if (id == kCombo2) events_.onCombo2Validate();
    if (id == kCombo3) events_.onCombo3Validate();
}

}  // namespace orv::w32
