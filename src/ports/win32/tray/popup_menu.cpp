// Popup menus from the core's menu model. Building is done afresh for every showing (the
// model changes with the disc watch and the hide settings); only the ids survive the menu.
#include "ports/win32/tray/popup_menu.h"

#include <string>

namespace orv::w32 {

namespace {

constexpr UINT kFixedBase = 100;   // fixed items: base + MenuItemId
constexpr UINT kDriveBase = 1000;  // per-drive entries: base + index
constexpr UINT kDriveLimit = 0x8000;

void AppendItems(HMENU target, const std::vector<MenuItem>& items);

void AppendItem(HMENU target, const MenuItem& item) {
    if (!item.visible) return;
    if (item.isSeparator()) {
        AppendMenuA(target, MF_SEPARATOR, 0, nullptr);
        return;
    }
    const std::string text = MenuCaptionText(item.caption);
    if (item.id == MenuItemId::EjectOpen || !item.children.empty()) {
        HMENU sub = CreatePopupMenu();
        AppendItems(sub, item.children);
        AppendMenuA(target, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), text.c_str());
        return;
    }
    AppendMenuA(target, MF_STRING, MenuCommandId(item), text.c_str());
}

void AppendItems(HMENU target, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) AppendItem(target, item);
}

}  // namespace

UINT MenuCommandId(const MenuItem& item) {
    if (item.id == MenuItemId::DriveEntry) return kDriveBase + static_cast<UINT>(item.index);
    return kFixedBase + static_cast<UINT>(item.id);
}

std::optional<MenuChoice> MenuChoiceOf(UINT commandId) {
    if (commandId >= kDriveBase && commandId < kDriveLimit) {
        return MenuChoice{MenuItemId::DriveEntry, static_cast<int>(commandId - kDriveBase)};
    }
    const UINT last = kFixedBase + static_cast<UINT>(MenuItemId::Cancel);
    if (commandId < kFixedBase || commandId > last) return std::nullopt;
    const auto id = static_cast<MenuItemId>(commandId - kFixedBase);
    if (id == MenuItemId::DriveEntry) return std::nullopt;
    return MenuChoice{id, 0};
}

std::string MenuCaptionText(const std::string& caption) {
    std::string text;
    text.reserve(caption.size());
    for (char c : caption) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

HMENU BuildPopupMenu(const Menu& menu) {
    HMENU popup = CreatePopupMenu();
    if (popup != nullptr) AppendItems(popup, menu.items);
    return popup;
}

UINT PopupMenuFlags(MenuAlign align) {
    // The choice comes back as WM_COMMAND to the owner (no TPM_RETURNCMD), and only the
    // left button picks an item.
    return TPM_LEFTBUTTON |
           (align == MenuAlign::RightEdgeAtPointer ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
}

void TrackPopupAtPointer(HWND owner, const Menu& menu, MenuAlign align) {
    HMENU popup = BuildPopupMenu(menu);
    if (popup == nullptr) return;
    POINT at{};
    GetCursorPos(&at);
    const UINT flags = PopupMenuFlags(align);
    // Without the owner in the foreground the menu would stay open after a click
    // elsewhere; the WM_NULL lets the next click after it reach its target normally.
    SetForegroundWindow(owner);
    TrackPopupMenu(popup, flags, at.x, at.y, 0, owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(popup);
}

}  // namespace orv::w32
