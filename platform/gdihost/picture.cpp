// Pictures for the GDI host, decoded with GDI+.
#include <windows.h>
// GDI+ needs the COM declarations the lean Windows headers leave out.
#include <objidl.h>
#include <gdiplus.h>

#include "platform/gdihost/gdihost.h"
#include "tools/common/on_white.h"

namespace gdihost {

bool LoadPicture(const std::wstring& path, Picture* out, std::wstring* error) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
    *error = L"GDI+ did not start";
    return false;
  }
  bool ok = false;
  {
    Gdiplus::Bitmap bitmap(path.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) {
      *error = L"cannot decode " + path;
    } else {
      const INT width = static_cast<INT>(bitmap.GetWidth());
      const INT height = static_cast<INT>(bitmap.GetHeight());
      out->width = width;
      out->height = height;
      out->bgr.resize(static_cast<size_t>(width) * 3 * height);
      // Read as ARGB (not premultiplied), so that transparent parts are laid
      // over white paper: GDI+'s own 24-bit conversion drops the alpha and
      // keeps the colour under it, black in most pictures. A strip of rows at
      // a time keeps the converted copy small beside a large picture.
      const INT strip = 256;
      ok = true;
      for (INT top = 0; top < height; top += strip) {
        Gdiplus::Rect rect(0, top, width, height - top < strip ? height - top : strip);
        Gdiplus::BitmapData data;
        if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
          *error = L"cannot read the pixels of " + path;
          ok = false;
          break;
        }
        for (INT y = 0; y < rect.Height; ++y) {
          const BYTE* from = static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
          BYTE* to = &out->bgr[static_cast<size_t>(top + y) * 3 * width];
          for (INT x = 0; x < width; ++x, from += 4, to += 3) {
            for (int c = 0; c < 3; ++c) to[c] = pixel::OverWhite(from[c], from[3]);
          }
        }
        bitmap.UnlockBits(&data);
      }
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return ok;
}

}  // namespace gdihost
