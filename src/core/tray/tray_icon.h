// The notification-area icon: one record, kept for the whole run, and the five operations
// that fill it and hand it to the shell. Each operation sets only its own fields; the
// others stay as the previous call left them. The encoder gives the record's 488-byte ANSI
// NOTIFYICONDATA image, which only the Win32 port hands on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/seam.h"

namespace orv {

// The 488-byte image of the record (TrayIconRecord's fields in their order, text fields at
// their full width).
using TrayRecordBytes = std::array<std::uint8_t, 488>;

constexpr std::uint32_t kTrayCallbackMessage = 512;  // WM_MOUSEMOVE
constexpr std::uint32_t kTrayIconId = 1;
constexpr std::uint32_t kIconFlags = kNifMessage | kNifIcon | kNifTip;      // 7
constexpr std::uint32_t kBalloonFlags = kNifMessage | kNifIcon | kNifInfo;  // 19
constexpr std::uint32_t kNiifInfo = 1;

// Text field contents. A text field in the record is held at its full width: a shorter
// text is followed by a NUL and filled with spaces, a longer one cut.
std::string TipField(const std::string& tip);             // trimmed; no NUL at 128 or more
std::string BalloonTextField(const std::string& text);    // 256
std::string BalloonTitleField(const std::string& title);  // 64

TrayRecordBytes EncodeTrayRecord(const TrayIconRecord& record);
TrayIconRecord DecodeTrayRecord(const TrayRecordBytes& bytes);
// The visible text of a decoded field: up to the first NUL, or the whole field when it
// holds none (a tip of 128 characters or more).
std::string FieldText(const std::string& field);

// The change a restarted shell is given right after the icon is added again: the picture
// and tip that `lastChange` left showing (the record holds both even when that change was
// a balloon), and never a balloon, which was shown once already.
TrayIconRecord ReshownChange(const TrayIconRecord& lastChange);

class TrayIcon {
public:
    // `colour` is the main window's Change_Colour, read at each operation that sets the
    // picture by colour.
    TrayIcon(TrayShell& shell, const std::int32_t& colour);

    void TrayAddIcon(const std::string& tip);
    // Sends nothing when the icon already shows this picture and tip (a spin tick over the
    // padlock, say): the record would change nothing the shell shows.
    void TrayUpdateIcon(const std::string& tip, const Picture& picture);
    void TrayRemoveIcon();
    void TrayClearBalloon();
    void TrayShowBalloon(const std::string& text, const std::string& title);

private:
    void setHeader(std::uint32_t flags);  // cbSize, hWnd, uID, uFlags, uCallbackMessage
    void setBalloonHeader();              // the header with 19, hIcon by colour, dwState(Mask)
    void setIconByColour();
    void send(TrayMessage message);

    TrayShell& shell_;
    const std::int32_t& colour_;
    TrayIconRecord record_;
    // What the shell shows since the last add: the picture and tip of the last operation
    // that set them. An update that would show the same again is not sent.
    bool present_ = false;
    std::uint32_t shownIcon_ = 0;
    std::string shownTip_;
};

}  // namespace orv
