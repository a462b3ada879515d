// The Properties dialog as a real modeless Win32 dialog: PropertiesView over its controls,
// and the factory the core opens it through. The window only reports what the user did;
// the presenter in the core decides what each action means.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>

#include "core/seam.h"

namespace orv::w32 {

class Win32EventLoop;

class Win32PropertiesView : public PropertiesView {
public:
    // Creates the dialog hidden, owned by the invisible `owner` so that it has no taskbar
    // button, with its fixed lists filled. Its keyboard messages go through `loop`.
    Win32PropertiesView(HINSTANCE instance, HWND owner, Win32EventLoop& loop,
                        PropertiesEvents& events);
    ~Win32PropertiesView() override;
    Win32PropertiesView(const Win32PropertiesView&) = delete;
    Win32PropertiesView& operator=(const Win32PropertiesView&) = delete;

    HWND window() const { return window_; }
    HWND control(int id) const { return window_ ? GetDlgItem(window_, id) : nullptr; }
    HMENU moreMenu() const { return moreMenu_; }

    void setChecked(DialogCheck box, bool on) override;
    bool isChecked(DialogCheck box) const override;
    void setSelection(DialogCombo combo, int index) override;
    int selection(DialogCombo combo) const override;
    void addComboItem(DialogCombo combo, const std::string& text) override;
    void clearComboItems(DialogCombo combo) override;
    int comboCount(DialogCombo combo) const override;
    void setComboText(DialogCombo combo, const std::string& text) override;
    std::string comboText(DialogCombo combo) const override;
    void setText1(const std::string& text) override;
    std::string text1() const override;
    void setText1Enabled(bool enabled) override;
    bool text1Enabled() const override;
    void setHideItemChecked(HideItem item, bool on) override;
    bool hideItemChecked(HideItem item) const override;
    std::optional<DialogCombo> focusedList() const override;
    void show() override;
    void popupMoreMenu(int xTwips, int yTwips) override;
    void close() override;

    // Used by the window procedures (properties_events.cpp).
    void onCommand(int id, int code);
    void onComboFocusLost(int id, HWND newFocus);
    void onWindowGone();

private:
    // The dialog's font, or the same face made smaller when a caption would not fit in it.
    HFONT captionFont();
    void createControls();
    void createTooltips();
    void createMoreMenu();

    HINSTANCE instance_;
    HWND owner_;
    Win32EventLoop& loop_;
    PropertiesEvents& events_;
    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HMENU moreMenu_ = nullptr;
    HFONT fittedFont_ = nullptr;  // ours to delete; null while the dialog's own font fits
    std::array<bool, 6> hideChecked_{};
    int dpiX_ = 96;
    int dpiY_ = 96;
};

class Win32DialogFactory : public DialogFactory {
public:
    Win32DialogFactory(HINSTANCE instance, HWND owner, Win32EventLoop& loop)
        : instance_(instance), owner_(owner), loop_(loop) {}
    std::unique_ptr<PropertiesView> createPropertiesView(PropertiesEvents& events) override;

private:
    HINSTANCE instance_;
    HWND owner_;
    Win32EventLoop& loop_;
};

// Window procedures of the dialog and of its three validated combo boxes.
INT_PTR CALLBACK PropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void WatchComboFocus(HWND combo);

}  // namespace orv::w32
