// The rulers (controls 734 and 735) along the preview: a scale in inches,
// millimetres or output pixels following the preview's resolution, zoom and
// scroll position, changing places with the preview's quarter turns.
#pragma once

#include <windows.h>

#include <cstdint>

#include "scanner/panel/shell/panel_parts.h"
#include "shared/ui/gdi.h"
#include "shared/ui/window.h"

namespace panel::shell {

class RulerWindow : public qui::Window, public PanelPart {
 public:
  bool Create(HWND parent, const RECT& rect, bool vertical, POINT previewCentre);
  ~RulerWindow() override;

  HWND Window() const override { return Handle(); }
  void Code(int code, std::intptr_t value) override;

  bool Vertical() const { return orientation_ == 2; }
  int Unit() const { return unit_; }
  bool Shown() const { return shown_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint() override;

 private:
  void TakeResolutions();
  void TakePreviewResolution();
  void Turn();
  void StandardPlace();
  void Paint(HDC dc);

  int orientation_ = 1;
  int unit_ = 1;
  int previewDpi_ = 30;
  int outputX_ = 100, outputY_ = 100;
  int scrollX_ = 0, scrollY_ = 0;
  double zoom_ = 1.0;
  bool shown_ = false;
  int width_ = 0, height_ = 0;
  POINT centre_ = {0, 0};
  qui::Font font_;
};

}  // namespace panel::shell
