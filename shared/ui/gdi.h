// GDI objects and device contexts that free what they own, once: movable,
// not copyable. A moved-from wrapper owns nothing.
#pragma once

#include <windows.h>

#include <utility>

#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

// Fonts, bitmaps, brushes, regions: DeleteObject on destruction.
template <typename Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Gives the handle up without deleting it.
  Handle Release() { return std::exchange(handle_, nullptr); }
  // Deletes the handle held and takes `handle`.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Region = GdiObject<HRGN>;

// A bitmap, from a resource of the resource module or from a handle.
class Bitmap : public GdiObject<HBITMAP> {
 public:
  Bitmap() = default;
  explicit Bitmap(HBITMAP handle) : GdiObject<HBITMAP>(handle) {}
  // LoadBitmap of resource `id`; false (nothing held) when it is missing.
  bool Load(int id);
  // The bitmap's record; false when there is no bitmap.
  bool GetBitmap(BITMAP* record) const;
};

// Font height of a point size given in tenths of a point on a device with
// `logPixelsY` pixels per inch, as the framework's point fonts compute it.
constexpr LONG PointFontHeight(int logPixelsY, int tenths) { return -(logPixelsY * tenths / 720); }

// A font of `tenths` tenths of a point of the face `face` for `dc` (the
// screen when null); nothing held when it cannot be made.
Font CreatePointFont(int tenths, const TCHAR* face, HDC dc = nullptr);

// Device contexts ---------------------------------------------------------

// CreateCompatibleDC; DeleteDC.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~MemoryDC() { if (dc_ != nullptr) DeleteDC(dc_); }
  MemoryDC(MemoryDC&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  MemoryDC& operator=(MemoryDC&& other) noexcept;
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// A context of the display ("DISPLAY"); DeleteDC.
class DisplayDC {
 public:
  DisplayDC() : dc_(CreateDC(TEXT("DISPLAY"), nullptr, nullptr, nullptr)) {}
  ~DisplayDC() { if (dc_ != nullptr) DeleteDC(dc_); }
  DisplayDC(const DisplayDC&) = delete;
  DisplayDC& operator=(const DisplayDC&) = delete;

  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// GetDC of a window's client area; ReleaseDC.
class ClientDC {
 public:
  explicit ClientDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ClientDC() { if (dc_ != nullptr) ReleaseDC(window_, dc_); }
  ClientDC(const ClientDC&) = delete;
  ClientDC& operator=(const ClientDC&) = delete;

  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint; EndPaint.
class PaintDC {
 public:
  explicit PaintDC(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~PaintDC() { EndPaint(window_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;

  HDC Get() const { return dc_; }
  const PAINTSTRUCT& Paint() const { return paint_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

// Selects an object into a context and puts the previous one back.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ~SelectGuard() { if (previous_ != nullptr) SelectObject(dc_, previous_); }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
