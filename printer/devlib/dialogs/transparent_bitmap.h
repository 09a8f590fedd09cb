// A picture drawn with one colour transparent (the dialogs' pictures have the
// background RGB(0, 164, 144)).
#pragma once

#include <windows.h>

#include "shared/ui/gdi.h"

namespace lmdlg {

// The pictures' background, drawn transparent.
constexpr COLORREF kPictureBackground = RGB(0, 164, 144);

class CTransparentBitmap : public qui::Bitmap {
 public:
  CTransparentBitmap() = default;

  // Draws the whole picture with its top-left corner at x, y of `target`,
  // leaving the target untouched where a pixel has the colour `transparent`
  // (the status monitor's build: the colour of the top-left pixel).
  void DrawTransparent(HDC target, int x, int y, COLORREF transparent) const;

  int Width() const;
  int Height() const;

 private:
  // The colours the target gets while the mask is combined: the mask's
  // white (transparent) stays all ones, its black all zeros.
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF backgroundColor_ = RGB(255, 255, 255);
};

}  // namespace lmdlg
