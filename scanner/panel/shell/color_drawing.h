// What every colour page draws with: gradient bars, triangle markers under
// a control, the curve grid and a 256-level histogram, in the classic
// background colour.
#pragma once

#include <windows.h>

#include <cstdint>

namespace panel::shell {

constexpr COLORREF kClassicBackground = RGB(173, 207, 247);

// Columns 1..w-1 of `control`'s client area, rows top+1..bottom-2, from
// the start colour to the end colour; a bar of 2 pixels or less is skipped.
void DrawGradientBar(HWND control, COLORREF start, COLORREF end);
// The strip under `control` where its markers stand, in the background.
void EraseMarkerStrip(HWND control);
// A marker under `control` at `value` of minimum..maximum, drawn on the
// control's parent; the tip in screen coordinates.
POINT DrawValueMarker(HWND control, double value, double minimum, double maximum, COLORREF colour);
void DrawMarkerAt(HWND control, POINT tip, COLORREF colour);
// White with three dotted gray lines each way over `control`'s client size.
void DrawCurveGrid(HDC dc, HWND control);
// The counts as bars in `rect` (a null `counts` draws the background only).
void DrawHistogram(HDC dc, const std::uint32_t* counts, const RECT& rect, COLORREF colour);

// A child rectangle in `parent`'s client coordinates; `grow` widens it
// left and right and `down` lowers its bottom.
RECT ChildRect(HWND parent, int id, int grow = 0, int down = 0);

}  // namespace panel::shell
