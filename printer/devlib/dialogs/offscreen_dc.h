// Drawing of a paint handler into an off-screen bitmap, copied to the screen
// in one BitBlt when it ends, so that a control that redraws often does not
// flicker. A printer context is drawn on directly.
#pragma once

#include <windows.h>

namespace lmdlg {

class COffscreenDC {
 public:
  // Covers the clip box of `paintDc` with a compatible memory context and
  // bitmap whose origin is the box's top-left corner.
  explicit COffscreenDC(HDC paintDc);
  // Copies the box back and frees the memory context and bitmap.
  ~COffscreenDC();
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // Where to draw, in the paint context's coordinates.
  HDC Get() const { return offscreen_ ? memory_ : target_; }

 private:
  HDC target_;
  RECT box_ = {};
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  bool offscreen_ = false;
};

}  // namespace lmdlg
