// The percentage progress bar: position, text and painting.
#include "printer/devlib/dialogs/percent_progress.h"

#include <commctrl.h>

#include "printer/devlib/dialogs/core/layout_rules.h"
#include "printer/devlib/dialogs/offscreen_dc.h"
#include "shared/ui/gdi.h"

namespace lmdlg {
namespace {

// Keeps the position, the range and the text in the object and paints them without the control
// underneath. SetPos and OnSetText decide whether a repaint is due; OnPaint then hands an
// off-screen context to Paint. SetPos and Paint both take the width from BarWidth, so the width
// compared is the width drawn.
qui::tstring Widen(const std::string& ascii) { return qui::tstring(ascii.begin(), ascii.end()); }

}  // namespace

CPercentProgressCtrl::CPercentProgressCtrl()
    : barColor_(GetSysColor(COLOR_HIGHLIGHT)),
      backgroundColor_(GetSysColor(COLOR_WINDOW)),
      textOverBackground_(GetSysColor(COLOR_HIGHLIGHT)),
      textOverBar_(GetSysColor(COLOR_WINDOW)) {}

int CPercentProgressCtrl::SetPos(int position) {
  if (Handle() == nullptr) return -1;
  const int old = position_;
  position_ = position;
  RECT client;
  GetClientRect(Handle(), &client);
  const int width = BarWidth(position_, lower_, upper_, client.right - client.left);
  // On 364 pixels with the range 0 to 100, going from 37 to 38 widens the bar from 134 to 138
  // pixels and redraws; setting 37 twice does not.
  if (width != lastBarWidth_) {
    lastBarWidth_ = width;
    // RDW_UPDATENOW paints before the call returns, so the bar moves even while its thread is busy
    // and runs no message loop.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  return old;
}

LRESULT CPercentProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;  // painting covers everything
    case WM_SIZE:
      // The stored width belongs to the old client size. No bar is -1 wide, so the next SetPos
      // redraws.
      lastBarWidth_ = -1;
      return Default();
    case WM_SETTEXT:
      return OnSetText(reinterpret_cast<const TCHAR*>(lParam));
    case WM_GETTEXT:
      return OnGetText(static_cast<size_t>(wParam), reinterpret_cast<TCHAR*>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(text_.size());
    case PBM_GETPOS:
      // The position lives here: the control underneath is never told.
      return position_;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

LRESULT CPercentProgressCtrl::OnSetText(const TCHAR* text) {
  const LRESULT result = Default();
  // A null text counts as empty, which brings the percentage back in Paint.
  const qui::tstring next = text != nullptr ? qui::tstring(text) : qui::tstring();
  if (next != text_) {
    text_ = next;
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  return result;
}

// The stored text, cut to the buffer and always terminated.
LRESULT CPercentProgressCtrl::OnGetText(size_t size, TCHAR* buffer) const {
  if (buffer == nullptr || size == 0) return 0;
  // The size counts the terminator: a buffer of 4 takes 3 characters and the zero. Size 0 has
  // already returned, so size - 1 cannot wrap.
  const size_t n = text_.size() < size - 1 ? text_.size() : size - 1;
  text_.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

bool CPercentProgressCtrl::OnPaint() {
  qui::PaintDC paint(Handle());
  if (lower_ >= upper_) return true;
  RECT client;
  GetClientRect(Handle(), &client);
  // Declared after `paint` and so destroyed before it: the copy to the screen runs while the paint
  // context still exists.
  COffscreenDC offscreen(paint.Get());
  Paint(offscreen.Get(), client);
  return true;
}

void CPercentProgressCtrl::Paint(HDC dc, const RECT& client) const {
  RECT bar = client;
  bar.right = client.left + BarWidth(position_, lower_, upper_, client.right - client.left);
  RECT rest = client;
  rest.left = bar.right;
  qui::Brush barBrush(CreateSolidBrush(barColor_));
  qui::Brush restBrush(CreateSolidBrush(backgroundColor_));
  // The two rectangles meet at bar.right and together fill the client area, which matters because
  // WM_ERASEBKGND erases nothing.
  FillRect(dc, &bar, barBrush.Get());
  FillRect(dc, &rest, restBrush.Get());
  if (!showText_) return;

  const qui::tstring text = !text_.empty() ? text_ : Widen(PercentText(PercentDone(position_, lower_, upper_)));
  HFONT font = reinterpret_cast<HFONT>(SendMessage(Handle(), WM_GETFONT, 0, 0));
  qui::SelectGuard fontSelected(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  RECT whole = client;
  const UINT format = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX;
  // Over the bar, then over the rest: the text changes colour at the bar's end.
  const int saved = SaveDC(dc);
  // Both passes centre the text in the same `whole` rectangle, so the glyphs coincide and only the
  // clipping differs.
  IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
  SetTextColor(dc, textOverBar_);
  DrawText(dc, text.c_str(), -1, &whole, format);
  RestoreDC(dc, saved);
  // The first clip must be gone by now: excluding the bar from a region already cut to the bar
  // would leave nothing to draw on.
  const int savedAgain = SaveDC(dc);
  ExcludeClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
  SetTextColor(dc, textOverBackground_);
  DrawText(dc, text.c_str(), -1, &whole, format);
  RestoreDC(dc, savedAgain);
}

}  // namespace lmdlg
