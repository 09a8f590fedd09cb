// Off-screen drawing for paint handlers.
#include "printer/devlib/dialogs/offscreen_dc.h"

namespace lmdlg {

// Prepares an off-screen copy of the clip box and sets offscreen_ only once every step has
// succeeded. On a printer, an empty box or a failed allocation it stays false, so Get() hands out
// the target itself and the destructor does nothing.
COffscreenDC::COffscreenDC(HDC paintDc) : target_(paintDc) {
  if (GetDeviceCaps(paintDc, TECHNOLOGY) == DT_RASPRINTER) return;
  GetClipBox(paintDc, &box_);
  const int w = box_.right - box_.left, h = box_.bottom - box_.top;
  if (w <= 0 || h <= 0) return;
  memory_ = CreateCompatibleDC(paintDc);
  bitmap_ = memory_ != nullptr ? CreateCompatibleBitmap(paintDc, w, h) : nullptr;
  if (bitmap_ == nullptr) {
    if (memory_ != nullptr) DeleteDC(memory_);
    memory_ = nullptr;
    return;
  }
  previousBitmap_ = SelectObject(memory_, bitmap_);
  // Mirrored windows keep their layout in the copy too.
  SetLayout(memory_, GetLayout(paintDc));
  // Lets callers keep the target's coordinates: for a box starting at (40, 10), drawing at (40,
  // 10) lands on bitmap pixel (0, 0).
  SetWindowOrgEx(memory_, box_.left, box_.top, nullptr);
  offscreen_ = true;
}

COffscreenDC::~COffscreenDC() {
  if (!offscreen_) return;
  BitBlt(target_, box_.left, box_.top, box_.right - box_.left, box_.bottom - box_.top, memory_, box_.left, box_.top,
         SRCCOPY);
  SelectObject(memory_, previousBitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memory_);
}

}  // namespace lmdlg
