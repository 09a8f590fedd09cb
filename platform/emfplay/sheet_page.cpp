// A sheet metafile drawn into a page bitmap.
#include "platform/emfplay/sheet_page.h"

#include <cstring>

#include "platform/emfplay/player.h"

namespace emfplay {

// Keeps a page as a top-down 24-bit DIB section selected into a memory DC, so that GDI draws into
// memory that can also be read through bits_. Play whitens the pixels and draws a metafile over
// them; CopyTo and Save then take the result out. Rows are padded to four bytes: a width of 5
// needs 15 bytes and gets a stride of 16. If a size is not positive or creation fails, bits_ stays
// null, so callers check ok() before CopyTo or Save.
PageBitmap::PageBitmap(int width, int height)
    : width_(width), height_(height), stride_((std::size_t(width) * 3 + 3) & ~std::size_t{3}) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  dc_ = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  if (dc_ != nullptr && width > 0 && height > 0) {
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  if (bitmap_ == nullptr) return;
  bits_ = static_cast<BYTE*>(bits);
  old_ = SelectObject(dc_, bitmap_);
}

PageBitmap::~PageBitmap() {
  if (dc_ != nullptr) {
    // A bitmap has to leave the DC before DeleteObject can free it, so the DC's first object goes
    // back in.
    if (old_ != nullptr) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

bool PageBitmap::Play(const std::vector<std::uint8_t>& metafile) {
  if (!ok() || dc_ == nullptr) return false;
  std::memset(bits_, 0xFF, stride_ * std::size_t(height_));
  const bool played = PlayMetafileBytes(dc_, metafile, width_, height_);
  // GDI may batch drawing calls; without the flush, reading bits_ directly could miss the last
  // ones.
  GdiFlush();
  return played;
}

void PageBitmap::CopyTo(gdihost::Picture* picture) const {
  picture->width = width_;
  picture->height = height_;
  picture->bgr.resize(std::size_t(width_) * 3 * std::size_t(height_));
  for (int y = 0; y < height_; ++y) {
    // Copies width * 3 bytes a row, leaving the stride's padding behind, since the picture's rows
    // are packed.
    std::memcpy(&picture->bgr[std::size_t(y) * width_ * 3], bits_ + std::size_t(y) * stride_, std::size_t(width_) * 3);
  }
}

bool PageBitmap::Save(const std::wstring& path) const {
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width_;
  info.biHeight = -height_;
  info.biPlanes = 1;
  info.biBitCount = 24;
  const DWORD image = static_cast<DWORD>(stride_ * std::size_t(height_));
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + image;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  bool ok = WriteFile(h, &file, sizeof file, &wrote, nullptr) && WriteFile(h, &info, sizeof info, &wrote, nullptr) &&
            WriteFile(h, bits_, image, &wrote, nullptr) && wrote == image;
  // CloseHandle stands first so that the handle is closed even when a write failed.
  return CloseHandle(h) && ok;
}

}  // namespace emfplay
