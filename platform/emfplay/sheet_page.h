// A sheet metafile drawn into a 24-bit page bitmap at the printer's
// resolution, on a memory DC the playback lends to the job record while it
// draws.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdihost/gdihost.h"

namespace emfplay {

class PageBitmap {
 public:
  PageBitmap(int width, int height);
  ~PageBitmap();
  PageBitmap(const PageBitmap&) = delete;
  PageBitmap& operator=(const PageBitmap&) = delete;
  bool ok() const { return bits_ != nullptr; }
  HDC dc() const { return dc_; }

  // White, then the metafile's bytes played on it; false when they are no
  // metafile.
  bool Play(const std::vector<std::uint8_t>& metafile);
  void CopyTo(gdihost::Picture* picture) const;
  // A 24-bit BMP file of the page.
  bool Save(const std::wstring& path) const;

 private:
  int width_, height_;
  std::size_t stride_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  BYTE* bits_ = nullptr;
};

}  // namespace emfplay
