// The Properties dialog's font: the 8-point shell dialog face the twips places were drawn
// for, made smaller, a pixel at a time, only when the face the system maps it to is so wide
// that a caption would be cut in its control.
#pragma once

#include <windows.h>

#include "ports/win32/dialog/dialog_layout.h"

namespace orv::w32::dialog {

// The width a caption may take in a control of `kind` that is `widthPx` wide: a check box
// loses its box and the gap after it, a frame the indent of its caption, a button its edges.
int CaptionRoom(Kind kind, int widthPx, int aveCharWidth, int checkBoxPx);

// True when, in `font` on `dc`, every caption of kControls fits its control at the given
// dots per inch: across within its room, and one line high within the control's height.
bool CaptionsFit(HDC dc, HFONT font, int dpiX, int dpiY);

// `font` itself when every caption fits in it; otherwise the same face at the largest
// smaller height (down to two thirds of the first) at which they fit, or at that floor.
LOGFONTA FitCaptions(HDC dc, const LOGFONTA& font, int dpiX, int dpiY);

}  // namespace orv::w32::dialog
