// Bitmap loading and point fonts of the GDI wrappers.
#include "shared/ui/gdi.h"


#include "shared/ui/module.h"

namespace qui {
// Bitmaps load from the resource module, and a font's point size becomes a pixel height through
// the pixels per inch of the target device, or of the screen when no context is given.
inline namespace QUI_CHARSET_NAMESPACE {

bool Bitmap::Load(int id) {
  Reset(LoadBitmap(ResourceInstance(), MAKEINTRESOURCE(id)));
  return static_cast<bool>(*this);
}

bool Bitmap::GetBitmap(BITMAP* record) const {
  return Get() != nullptr && GetObject(Get(), sizeof *record, record) == sizeof *record;
}

Font CreatePointFont(int tenths, const TCHAR* face, HDC dc) {
  int logPixelsY;
  if (dc != nullptr) {
    logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
  } else {
    HDC screen = GetDC(nullptr);
    logPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
  }
  LOGFONT font = {};
  // At 96 pixels per inch, 100 tenths give -(9600 / 720) = -13; the negative sign asks for
  // character height, not cell height.
  font.lfHeight = PointFontHeight(logPixelsY, tenths);
  font.lfCharSet = DEFAULT_CHARSET;
  if (face != nullptr) lstrcpyn(font.lfFaceName, face, LF_FACESIZE);
  return Font(CreateFontIndirect(&font));
}

MemoryDC& MemoryDC::operator=(MemoryDC&& other) noexcept {
  if (this != &other) {
    if (dc_ != nullptr) DeleteDC(dc_);
    dc_ = std::exchange(other.dc_, nullptr);
  }
  return *this;
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
