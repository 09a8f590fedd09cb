// Transparent drawing of a picture with a monochrome mask.
#include "printer/langmon/dialogs/transparent_bitmap.h"

namespace lmdlg {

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
      // Colour to monochrome: pixels of the background colour become white,
      // all others black.
      SetBkColor(image.Get(), transparent);
      BitBlt(maskDc.Get(), 0, 0, w, h, image.Get(), 0, 0, SRCCOPY);
      // (target ^ image) & mask ^ image: the target where the mask is white,
      // the image where it is black.
      BitBlt(target, x, y, w, h, image.Get(), 0, 0, SRCINVERT);
      BitBlt(target, x, y, w, h, maskDc.Get(), 0, 0, SRCAND);
      BitBlt(target, x, y, w, h, image.Get(), 0, 0, SRCINVERT);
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
