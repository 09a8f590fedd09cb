// A progress bar that draws itself, off-screen, with a centred text: its
// window text when it has one, else the percentage. The text changes colour
// where the bar ends. It redraws only when the bar grows or shrinks by a
// pixel, so that frequent positions do not flicker.
#pragma once

#include <windows.h>

#include "shared/ui/ui_config.h"
#include "shared/ui/window.h"

namespace lmdlg {

class CPercentProgressCtrl : public qui::Window {
 public:
  // Reads the colours once: bar COLOR_HIGHLIGHT, background COLOR_WINDOW,
  // text COLOR_HIGHLIGHT over the background and COLOR_WINDOW over the bar.
  CPercentProgressCtrl();

  // Stores the position and redraws at once when the bar's width in pixels
  // changed; returns the old position, or -1 without a window. PBM_GETPOS
  // answers it (from other threads and processes too).
  int SetPos(int position);
  // Stores the bar colour (drawn at the next redraw).
  void SetBarColor(COLORREF color) { barColor_ = color; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint() override;

 private:
  void Paint(HDC dc, const RECT& client) const;
  LRESULT OnSetText(const TCHAR* text);
  LRESULT OnGetText(size_t size, TCHAR* buffer) const;

  int position_ = 0;
  int upper_ = 100;
  int lower_ = 0;
  qui::tstring text_;
  bool showText_ = true;
  int lastBarWidth_ = -1;  // unknown
  COLORREF barColor_;
  COLORREF backgroundColor_;
  COLORREF textOverBackground_;
  COLORREF textOverBar_;
};

}  // namespace lmdlg
