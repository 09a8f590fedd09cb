// Transparent drawing of a picture with a monochrome mask.
#include "printer/devlib/dialogs/transparent_bitmap.h"

namespace lmdlg {
namespace {

// The status monitor's build (ANSI) takes the transparent colour from the
// picture's top-left pixel and composes the result off-screen, so the
// window never shows a half-drawn picture.
#ifdef UNICODE
constexpr bool kTopLeftOffScreen = false;
#else
constexpr bool kTopLeftOffScreen = true;
#endif

// (target ^ image) & mask ^ image: the target where the mask is white, the
// image where it is black.
void Combine(HDC target, int x, int y, int w, int h, HDC image, HDC mask) {
  BitBlt(target, x, y, w, h, image, 0, 0, SRCINVERT);
  BitBlt(target, x, y, w, h, mask, 0, 0, SRCAND);
  BitBlt(target, x, y, w, h, image, 0, 0, SRCINVERT);
}

}  // namespace

void CTransparentBitmap::DrawTransparent(HDC target, int x, int y, COLORREF transparent) const {
  BITMAP record = {};
  if (target == nullptr || !GetBitmap(&record)) return;
  const int w = record.bmWidth, h = record.bmHeight;
  const COLORREF oldBackground = SetBkColor(target, backgroundColor_);
  const COLORREF oldText = SetTextColor(target, textColor_);
  {
    qui::MemoryDC image(target);
    qui::MemoryDC maskDc(target);
    qui::Bitmap mask(CreateBitmap(w, h, 1, 1, nullptr));
    if (image && maskDc && mask) {
      qui::SelectGuard imageSelected(image.Get(), Get());
      qui::SelectGuard maskSelected(maskDc.Get(), mask.Get());
      if (kTopLeftOffScreen) transparent = GetPixel(image.Get(), 0, 0);
      // Colour to monochrome: pixels of the background colour become white,
      // all others black.
      SetBkColor(image.Get(), transparent);
      BitBlt(maskDc.Get(), 0, 0, w, h, image.Get(), 0, 0, SRCCOPY);
      qui::MemoryDC work(target);
      qui::Bitmap workBitmap(kTopLeftOffScreen ? CreateCompatibleBitmap(target, w, h) : nullptr);
      if (kTopLeftOffScreen && work && workBitmap) {
        qui::SelectGuard workSelected(work.Get(), workBitmap.Get());
        SetBkColor(work.Get(), backgroundColor_);
        SetTextColor(work.Get(), textColor_);
        BitBlt(work.Get(), 0, 0, w, h, target, x, y, SRCCOPY);
        Combine(work.Get(), 0, 0, w, h, image.Get(), maskDc.Get());
        BitBlt(target, x, y, w, h, work.Get(), 0, 0, SRCCOPY);
      } else {
        Combine(target, x, y, w, h, image.Get(), maskDc.Get());
      }
    }
  }
  SetBkColor(target, oldBackground);
  SetTextColor(target, oldText);
}

int CTransparentBitmap::Width() const {
  BITMAP record = {};
  return GetBitmap(&record) ? record.bmWidth : 0;
}

int CTransparentBitmap::Height() const {
  BITMAP record = {};
  return GetBitmap(&record) ? record.bmHeight : 0;
}

}  // namespace lmdlg
