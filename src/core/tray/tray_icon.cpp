// The notification-area icon's record and its five operations. The record lives as long as
// the main window and is never reset: each operation writes its own fields over whatever the
// previous one left, then hands the whole record to the shell.
#include "core/tray/tray_icon.h"

#include <algorithm>
#include <cstddef>

#include "core/settings/decimal_text.h"

namespace orv {

namespace {

// Byte offsets and widths of the ANSI NOTIFYICONDATA image.
constexpr std::size_t kOffCbSize = 0;
constexpr std::size_t kOffHWnd = 4;
constexpr std::size_t kOffUId = 8;
constexpr std::size_t kOffUFlags = 12;
constexpr std::size_t kOffCallback = 16;
constexpr std::size_t kOffHIcon = 20;
constexpr std::size_t kOffTip = 24;
constexpr std::size_t kOffState = 152;
constexpr std::size_t kOffStateMask = 156;
constexpr std::size_t kOffInfo = 160;
constexpr std::size_t kOffTimeout = 416;
constexpr std::size_t kOffInfoTitle = 420;
constexpr std::size_t kOffInfoFlags = 484;

constexpr std::size_t kTipWidth = 128;
constexpr std::size_t kInfoWidth = 256;
constexpr std::size_t kInfoTitleWidth = 64;

constexpr std::uint32_t kRecordSize = 488;

// Text followed by one NUL, filled with spaces to `width`, or cut to `width` (then without
// the NUL) when the text alone fills it.
std::string FixedField(const std::string& text, std::size_t width) {
    std::string field = text;
    field.push_back('\0');
    field.resize(std::max(field.size(), width), ' ');
    field.resize(width);
    return field;
}

void PutU32(TrayRecordBytes& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t k = 0; k < 4; ++k) {
        bytes[offset + k] = static_cast<std::uint8_t>((value >> (8 * k)) & 0xFFu);
    }
}

std::uint32_t GetU32(const TrayRecordBytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value |= static_cast<std::uint32_t>(bytes[offset + k]) << (8 * k);
    }
    return value;
}

// A field that was never set (the record starts all zero) stays zero bytes.
void PutText(TrayRecordBytes& bytes, std::size_t offset, std::size_t width,
             const std::string& text) {
    const std::size_t n = std::min(text.size(), width);
    for (std::size_t k = 0; k < width; ++k) {
        bytes[offset + k] = k < n ? static_cast<std::uint8_t>(text[k]) : 0;
    }
}

std::string GetText(const TrayRecordBytes& bytes, std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset), width);
}

}  // namespace

std::string TipField(const std::string& tip) {
    return FixedField(TrimSpaces(tip), kTipWidth);
}
std::string BalloonTextField(const std::string& text) {
    return FixedField(text, kInfoWidth);
}
std::string BalloonTitleField(const std::string& title) {
    return FixedField(title, kInfoTitleWidth);
}

TrayRecordBytes EncodeTrayRecord(const TrayIconRecord& r) {
    TrayRecordBytes bytes{};
    PutU32(bytes, kOffCbSize, r.cbSize);
    PutU32(bytes, kOffHWnd, r.hWnd);
    PutU32(bytes, kOffUId, r.uID);
    PutU32(bytes, kOffUFlags, r.uFlags);
    PutU32(bytes, kOffCallback, r.uCallbackMessage);
    PutU32(bytes, kOffHIcon, r.hIcon);
    PutText(bytes, kOffTip, kTipWidth, r.szTip);
    PutU32(bytes, kOffState, r.dwState);
    PutU32(bytes, kOffStateMask, r.dwStateMask);
    PutText(bytes, kOffInfo, kInfoWidth, r.szInfo);
    PutU32(bytes, kOffTimeout, r.uTimeout);
    PutText(bytes, kOffInfoTitle, kInfoTitleWidth, r.szInfoTitle);
    PutU32(bytes, kOffInfoFlags, r.dwInfoFlags);
    return bytes;
}

TrayIconRecord DecodeTrayRecord(const TrayRecordBytes& bytes) {
    TrayIconRecord r;
    r.cbSize = GetU32(bytes, kOffCbSize);
    r.hWnd = GetU32(bytes, kOffHWnd);
    r.uID = GetU32(bytes, kOffUId);
    r.uFlags = GetU32(bytes, kOffUFlags);
    r.uCallbackMessage = GetU32(bytes, kOffCallback);
    r.hIcon = GetU32(bytes, kOffHIcon);
    r.szTip = GetText(bytes, kOffTip, kTipWidth);
    r.dwState = GetU32(bytes, kOffState);
    r.dwStateMask = GetU32(bytes, kOffStateMask);
    r.szInfo = GetText(bytes, kOffInfo, kInfoWidth);
    r.uTimeout = GetU32(bytes, kOffTimeout);
    r.szInfoTitle = GetText(bytes, kOffInfoTitle, kInfoTitleWidth);
    r.dwInfoFlags = GetU32(bytes, kOffInfoFlags);
    return r;
}

std::string FieldText(const std::string& field) {
    return field.substr(0, field.find('\0'));
}

TrayIcon::TrayIcon(TrayShell& shell, const std::int32_t& colour) : shell_(shell), colour_(colour) {}

void TrayIcon::TrayAddIcon(const std::string& tip) {
    setHeader(kIconFlags);
    record_.szTip = TipField(tip);
    setIconByColour();
    send(TrayMessage::Add);
    shell_.hideFromTaskList();
}

void TrayIcon::TrayUpdateIcon(const std::string& tip, const Picture& picture) {
    const std::string tipField = TipField(tip);
    const std::uint32_t icon = shell_.pictureHandle(picture);
    if (present_ && icon == shownIcon_ && tipField == shownTip_ && record_.uFlags == kIconFlags) {
        return;
    }
    setHeader(kIconFlags);
    record_.szTip = tipField;
    record_.hIcon = icon;
    send(TrayMessage::Modify);
}

void TrayIcon::TrayRemoveIcon() {
    // Only what identifies the icon: removal works whatever the other fields hold.
    record_.cbSize = kRecordSize;
    record_.hWnd = shell_.windowHandle();
    record_.uID = kTrayIconId;
    send(TrayMessage::Delete);
}

TrayIconRecord ReshownChange(const TrayIconRecord& lastChange) {
    TrayIconRecord again = lastChange;
    again.uFlags = kIconFlags;
    again.szInfo = BalloonTextField("");
    again.szInfoTitle = BalloonTitleField("");
    again.dwInfoFlags = 0;
    return again;
}

void TrayIcon::TrayClearBalloon() {
    setBalloonHeader();
    record_.szInfo = BalloonTextField("");
    record_.szInfoTitle = BalloonTitleField("");
    record_.dwInfoFlags = 0;
    send(TrayMessage::Modify);
}

void TrayIcon::TrayShowBalloon(const std::string& text, const std::string& title) {
    // A balloon still up is taken down first, so the new one replaces it.
    TrayClearBalloon();
    setBalloonHeader();
    record_.szInfo = BalloonTextField(text);
    record_.szInfoTitle = BalloonTitleField(title);
    record_.dwInfoFlags = kNiifInfo;
    send(TrayMessage::Modify);
}

void TrayIcon::setHeader(std::uint32_t flags) {
    record_.cbSize = kRecordSize;
    record_.hWnd = shell_.windowHandle();
    record_.uID = kTrayIconId;
    record_.uFlags = flags;
    record_.uCallbackMessage = kTrayCallbackMessage;
}

void TrayIcon::setBalloonHeader() {
    setHeader(kBalloonFlags);
    setIconByColour();
    record_.dwState = 0;
    record_.dwStateMask = 0;
}

void TrayIcon::setIconByColour() {
    // A colour with no picture set leaves whatever picture the record already holds.
    if (!IsColourIndex(colour_)) return;
    record_.hIcon = shell_.pictureHandle(Picture::frameOf(colour_, 0));
}

void TrayIcon::send(TrayMessage message) {
    shell_.notifyIcon(message, record_);
    if (message == TrayMessage::Delete) {
        present_ = false;
        return;
    }
    if (message == TrayMessage::Add) present_ = true;
    shownIcon_ = record_.hIcon;
    if ((record_.uFlags & kNifTip) != 0) shownTip_ = record_.szTip;
}

}  // namespace orv
