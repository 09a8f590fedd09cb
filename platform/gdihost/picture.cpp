// Pictures for the GDI host, decoded with GDI+.
#include <windows.h>
// GDI+ needs the COM declarations the lean Windows headers leave out.
#include <objidl.h>
#include <gdiplus.h>

#include "platform/gdihost/gdihost.h"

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
      Gdiplus::Rect rect(0, 0, static_cast<INT>(bitmap.GetWidth()), static_cast<INT>(bitmap.GetHeight()));
      Gdiplus::BitmapData data;
      if (bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &data) == Gdiplus::Ok) {
        out->width = rect.Width;
        out->height = rect.Height;
        out->bgr.resize(static_cast<size_t>(rect.Width) * 3 * rect.Height);
        for (int y = 0; y < rect.Height; ++y)
          memcpy(&out->bgr[static_cast<size_t>(y) * 3 * rect.Width],
                 static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, 3 * static_cast<size_t>(rect.Width));
        bitmap.UnlockBits(&data);
        ok = true;
      } else {
        *error = L"cannot read the pixels of " + path;
      }
    }
  }
  Gdiplus::GdiplusShutdown(token);
  return ok;
}

}  // namespace gdihost
