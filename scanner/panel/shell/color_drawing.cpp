// The colour pages' drawing helpers.
#include "scanner/panel/shell/color_drawing.h"

#include <utility>

#include "scanner/panel/core/tone_page_models.h"
#include "shared/ui/gdi.h"

namespace panel::shell {
namespace {

// Most helpers here draw straight onto the screen through a window's own DC, while the grid and
// the histogram draw into a DC the caller passes, which may be a memory one. Markers stand below
// their control and so are drawn on its parent: DrawValueMarker works out the tip in screen
// coordinates, DrawMarkerAt converts it and fills the triangle, and EraseMarkerStrip clears the
// band they stand in. A marker does not wipe the one before it, so the strip has to be erased
// before a marker moves.
bool RightToLeft(HWND window) { return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

}  // namespace

void DrawGradientBar(HWND control, COLORREF start, COLORREF end) {
  RECT r;
  if (!GetClientRect(control, &r)) return;
  const int w = r.right - r.left;
  HDC dc = GetDC(control);
  for (int j = 1; j < w; ++j) {
    int red, green, blue;
    if (!GradientComponent(j, w, GetRValue(start), GetRValue(end), &red) ||
        !GradientComponent(j, w, GetGValue(start), GetGValue(end), &green) ||
        !GradientComponent(j, w, GetBValue(start), GetBValue(end), &blue))
      break;
    for (int y = r.top + 1; y <= r.bottom - 2; ++y) SetPixelV(dc, r.left + j, y, RGB(red, green, blue));
  }
  ReleaseDC(control, dc);
}

RECT ChildRect(HWND parent, int id, int grow, int down) {
  RECT r = {};
  HWND child = GetDlgItem(parent, id);
  // A missing child gives an all-zero rectangle with neither grow nor down applied, so callers can
  // test for an empty width.
  if (child == nullptr) return r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  if (r.left > r.right) std::swap(r.left, r.right);  // mirrored parents
  InflateRect(&r, grow, 0);
  r.bottom += down;
  return r;
}

void EraseMarkerStrip(HWND control) {
  HWND parent = GetParent(control);
  RECT c = ChildRect(parent, GetDlgCtrlID(control));
  // A marker's tip is one row below the control and its base five rows lower, with corners five
  // pixels to each side. For a control whose bottom is 100 the fill covers rows 101 to 109 and the
  // marker takes 101 to 106.
  const RECT strip = {c.left - 5, c.bottom + 1, c.right + 5, c.bottom + 10};
  HDC dc = GetDC(parent);
  qui::Brush fill(CreateSolidBrush(kClassicBackground));
  FillRect(dc, &strip, fill.Get());
  ReleaseDC(parent, dc);
}

void DrawMarkerAt(HWND control, POINT tip, COLORREF colour) {
  HWND parent = GetParent(control);
  POINT p = tip;
  ScreenToClient(parent, &p);
  const POINT corners[3] = {{p.x, p.y}, {p.x - 5, p.y + 5}, {p.x + 5, p.y + 5}};
  HDC dc = GetDC(parent);
  qui::Brush fill(CreateSolidBrush(colour));
  qui::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
  // The old objects go back before the function ends, because fill and pen delete their handles
  // then and GDI does not delete an object still selected into a DC.
  HGDIOBJ oldBrush = SelectObject(dc, fill.Get()), oldPen = SelectObject(dc, pen.Get());
  Polygon(dc, corners, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  ReleaseDC(parent, dc);
}

POINT DrawValueMarker(HWND control, double value, double minimum, double maximum, COLORREF colour) {
  RECT w;
  GetWindowRect(control, &w);
  const int origin = RightToLeft(GetParent(control)) ? w.right : w.left;
  const POINT tip = {MarkerTipX(w.right - w.left, value, minimum, maximum, origin), w.bottom + 1};
  DrawMarkerAt(control, tip, colour);
  return tip;
}

void DrawCurveGrid(HDC dc, HWND control) {
  RECT r;
  GetClientRect(control, &r);
  RECT grown = {r.left, r.top, r.right + 2, r.bottom + 2};
  FillRect(dc, &grown, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const int w = r.right - r.left, h = r.bottom - r.top;
  qui::GdiObject<HPEN> pen(CreatePen(PS_DOT, 1, RGB(128, 128, 128)));
  HGDIOBJ old = SelectObject(dc, pen.Get());
  // On white this mode leaves the pen's gray as it is, but gray over gray turns white, so a dot
  // that two crossing lines share disappears.
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  for (int i = 1; i <= 3; ++i) {
    // Adding 3 rounds the quarter up: a height of 132 gives 33 and lines at 33, 66 and 99.
    MoveToEx(dc, 0, i * ((h + 3) / 4), nullptr);
    LineTo(dc, w, i * ((h + 3) / 4));
    MoveToEx(dc, i * ((w + 3) / 4), 0, nullptr);
    LineTo(dc, i * ((w + 3) / 4), h);
  }
  SetROP2(dc, oldRop);
  SelectObject(dc, old);
}

void DrawHistogram(HDC dc, const std::uint32_t* counts, const RECT& rect, COLORREF colour) {
  // The bars start on row rect.bottom, which a fill of rect alone would leave out, and a wide pen
  // can spill past the sides; the extra two pixels clear both.
  RECT back = {rect.left - 2, rect.top, rect.right + 2, rect.bottom + 2};
  FillRect(dc, &back, GetSysColorBrush(COLOR_BTNFACE));
  if (counts == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return;
  const HistogramBars bars = LayOutHistogram(counts, rect.left, rect.top, rect.right, rect.bottom);
  qui::GdiObject<HPEN> pen(CreatePen(PS_SOLID, bars.penWidth, colour));
  HGDIOBJ old = SelectObject(dc, pen.Get());
  for (int i = 0; i < 256; ++i) {
    const int top = bars.Top(counts[i], rect.top, rect.bottom);
    // A level whose bar has no height is skipped, so it leaves no dot on the base line.
    if (top >= rect.bottom) continue;
    MoveToEx(dc, bars.X(i, rect.left), rect.bottom, nullptr);
    LineTo(dc, bars.X(i, rect.left), top);
  }
  SelectObject(dc, old);
}

}  // namespace panel::shell
