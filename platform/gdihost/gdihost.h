// A GDI host for the printer graphics driver: plays a document into the
// driver as GDI does (enable the driver, the device and the banding surface,
// start the document, replay each page's drawing once per band, end the
// document), with the engine stand-in doing the drawing.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <string>
#include <vector>

namespace gdihost {

// A 24-bit picture, rows top-down, B, G, R per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> bgr;  // width x 3 bytes a row, no padding
};

// One drawing operation, in page coordinates (device pixels).
struct Op {
  enum Kind { kFill, kPicture, kGradient } kind;
  RECTL rect;
  COLORREF color;          // kFill; kGradient: from
  COLORREF color2;         // kGradient: to
  bool vertical;           // kGradient
  const Picture* picture;  // kPicture (stretched into rect)
};

using Page = std::vector<Op>;

class Host {
 public:
  Host() = default;
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Opens the printer, loads its graphics driver (the driver path of its
  // driver information) and enables driver, device and surface.
  bool Open(const std::wstring& printer, const DEVMODEW* devmode);
  void Close();

  // The capabilities the driver reported.
  const GDIINFO& caps() const { return caps_; }
  const DEVINFO& devinfo() const { return devinfo_; }
  SURFOBJ* surface() const { return surface_; }
  DHPDEV device() const { return dhpdev_; }

  // The spool job (RAW) and the driver's document.
  bool StartDoc(const std::wstring& name);
  // Draws one page band by band. Returns false when a driver call fails.
  bool PrintPage(const Page& page);
  bool EndDoc();

  // New settings within the document (ResetDC): a new device, reset from the
  // old one, with a surface of its own. When the driver refuses, the old
  // device, its surface and its capabilities stay.
  bool Reset(const DEVMODEW* devmode);

  // Bands the driver asked for on the last page (origins as it gave them).
  const std::vector<POINTL>& bandOrigins() const { return origins_; }
  std::wstring error() const { return error_; }
  void SetAbort(bool abort);
  // Drops the engine bitmaps made of pictures so far (they are otherwise
  // kept for the document, known by their address): for a caller that
  // prints a new picture at the same address on every page.
  void ForgetPictures();

  // The driver function at `index` of the table DrvEnableDriver gave, as
  // winddi.h's type for that index (PFN_Drv*), or null.
  template <typename Fn>
  Fn Function(ULONG index) const {
    for (ULONG i = 0; i < enable_.c; ++i)
      // The table holds winddi's generic PFN; void* keeps
      // -Wcast-function-type out of the one cast.
      if (enable_.pdrvfn[i].iFunc == index) return reinterpret_cast<Fn>(reinterpret_cast<void*>(enable_.pdrvfn[i].pfn));
    return nullptr;
  }

 private:
  // A device the driver enabled, with what it reported.
  struct Device {
    DHPDEV dhpdev = nullptr;
    HDEV hdev = nullptr;
    GDIINFO caps{};
    DEVINFO devinfo{};
  };

  bool Fail(const std::wstring& what);
  bool EnableDevice(const DEVMODEW* devmode, Device* out);
  // The device becomes the host's.
  void Take(const Device& device);
  bool Draw(const Op& op, const POINTL& origin);

  HANDLE printer_ = nullptr;
  HMODULE driver_ = nullptr;
  HMODULE engine_ = nullptr;
  DRVENABLEDATA enable_{};
  DHPDEV dhpdev_ = nullptr;
  HDEV hdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  GDIINFO caps_{};
  DEVINFO devinfo_{};
  bool in_doc_ = false;
  std::vector<POINTL> origins_;
  std::vector<HSURF> pictures_;
  std::wstring error_;
  int device_count_ = 0;
};

// Loads a picture file (PNG, BMP, JPEG...) with GDI+.
bool LoadPicture(const std::wstring& path, Picture* out, std::wstring* error);

// The page of ops that prints a picture fitted to the printable area,
// centred, keeping its proportions.
Page FitPicture(const Picture& picture, const GDIINFO& caps);

}  // namespace gdihost
