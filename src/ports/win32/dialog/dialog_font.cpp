// Measuring the Properties dialog's captions in a font and finding the largest height of the
// dialog's face at which none of them is cut. Only text is measured here; the places come
// from the layout table, so this works before (and without) any window.
#include "ports/win32/dialog/dialog_font.h"

#include <cstdlib>
#include <cstring>

namespace orv::w32::dialog {

namespace {

bool HasCaption(const ControlPlace& place) {
    switch (place.kind) {
        case Kind::Button:
        case Kind::DefaultButton:
        case Kind::GroupBox:
        case Kind::CheckBox:
        case Kind::Label:
        case Kind::NotifyLabel: return place.text != nullptr && place.text[0] != '\0';
        default: return false;
    }
}

}  // namespace

int CaptionRoom(Kind kind, int widthPx, int aveCharWidth, int checkBoxPx) {
    switch (kind) {
        case Kind::CheckBox: return widthPx - checkBoxPx - aveCharWidth;
        case Kind::GroupBox: return widthPx - 2 * aveCharWidth - 4;
        case Kind::Button:
        case Kind::DefaultButton: return widthPx - 6;
        default: return widthPx;
    }
}

bool CaptionsFit(HDC dc, HFONT font, int dpiX, int dpiY) {
    if (dc == nullptr || font == nullptr) return false;
    HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    bool fit = GetTextMetricsA(dc, &metrics) != FALSE;
    const int checkBox = MulDiv(GetSystemMetrics(SM_CXMENUCHECK), dpiX, 96);
    for (const ControlPlace& place : kControls) {
        if (!fit) break;
        if (!HasCaption(place)) continue;
        const RECT r = ControlRect(place, dpiX, dpiY);
        SIZE size{};
        if (!GetTextExtentPoint32A(dc, place.text, static_cast<int>(std::strlen(place.text)),
                                   &size)) {
            fit = false;
            break;
        }
        const int room =
            CaptionRoom(place.kind, r.right - r.left, metrics.tmAveCharWidth, checkBox);
        // A frame draws its caption across its top edge; everything else must hold one line.
        const bool tallEnough = place.kind == Kind::GroupBox || size.cy <= r.bottom - r.top;
        fit = size.cx <= room && tallEnough;
    }
    SelectObject(dc, before);
    return fit;
}

LOGFONTA FitCaptions(HDC dc, const LOGFONTA& font, int dpiX, int dpiY) {
    LOGFONTA tried = font;
    const int first = std::abs(font.lfHeight);
    const int floor = first * 2 / 3;
    // Height as a character height (negative), the way a point size becomes one; the sign
    // of the original is kept, so a cell height stays a cell height.
    const int sign = font.lfHeight < 0 ? -1 : 1;
    for (int height = first; height >= floor && height > 0; --height) {
        tried.lfHeight = sign * height;
        tried.lfWidth = 0;  // the face's own proportions at every height
        HFONT candidate = CreateFontIndirectA(&tried);
        const bool fit = CaptionsFit(dc, candidate, dpiX, dpiY);
        if (candidate != nullptr) DeleteObject(candidate);
        if (fit) return tried;
    }
    tried.lfHeight = sign * (floor > 0 ? floor : first);
    return tried;
}

}  // namespace orv::w32::dialog
