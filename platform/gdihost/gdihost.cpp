// The GDI host: the driver-side half of what GDI does for a printer DC.
#include "platform/gdihost/gdihost.h"

#include <winspool.h>

#include <algorithm>
#include <cwchar>

#include "shared/win/proc_lookup.h"

namespace gdihost {
namespace {

using CreateBitmapFn = decltype(&EngCreateBitmap);
using LockSurfaceFn = decltype(&EngLockSurface);
using DeleteSurfaceFn = decltype(&EngDeleteSurface);
using BindDeviceFn = BOOL(WINAPI*)(HDEV, DHPDEV);
using SetAbortFn = VOID(WINAPI*)(BOOL);

// Keeps the trailing separator so a file name can be appended directly. A path without a separator
// gives an empty string.
std::wstring Folder(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

Host::~Host() { Close(); }

// Reads the thread's last error, so call it before anything else can change that value. It returns
// false so callers can write `return Fail(...)` or `ok || Fail(...)`.
bool Host::Fail(const std::wstring& what) {
  error_ = what + L" (error " + std::to_wstring(GetLastError()) + L")";
  return false;
}

// A failure returns at once and keeps what was acquired so far. The next Close, or the destructor,
// releases it, because Close tests each handle separately.
bool Host::Open(const std::wstring& printer, const DEVMODEW* devmode) {
  Close();
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &printer_, nullptr)) return Fail(L"OpenPrinter");
  DWORD needed = 0;
  // This first call has no buffer and only reports the size needed; its failure is expected.
  GetPrinterDriverW(printer_, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1);
  if (!GetPrinterDriverW(printer_, nullptr, 2, info.data(), needed, &needed)) return Fail(L"GetPrinterDriver");
  std::wstring driver_path = reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDriverPath;

  // The engine stand-in is the one the driver itself binds (beside it), so
  // both see the same surfaces and devices.
  engine_ = LoadLibraryW((Folder(driver_path) + L"gdiengine.dll").c_str());
  if (!engine_) return Fail(L"LoadLibrary gdiengine.dll beside " + driver_path);
  driver_ = LoadLibraryW(driver_path.c_str());
  if (!driver_) return Fail(L"LoadLibrary " + driver_path);
  auto enable = qwin::ProcAddress<PFN_DrvEnableDriver>(driver_, "DrvEnableDriver");
  if (!enable) return Fail(L"DrvEnableDriver missing");
  // Fills the table that Function searches. Until then enable_.c is 0 and each lookup gives null.
  if (!enable(DDI_DRIVER_VERSION_NT5, sizeof enable_, &enable_)) return Fail(L"DrvEnableDriver");
  Device device;
  // EnableDevice has already set the error text, so there is no Fail here.
  if (!EnableDevice(devmode, &device)) return false;
  Take(device);

  auto enable_surface = Function<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  hsurf_ = enable_surface ? enable_surface(dhpdev_) : nullptr;
  if (!hsurf_) return Fail(L"DrvEnableSurface");
  // The driver's drawing and document calls take the SURFOBJ, not the handle, so the surface is
  // locked once and kept until Close or Reset.
  surface_ = qwin::ProcAddress<LockSurfaceFn>(engine_, "EngLockSurface")(hsurf_);
  return surface_ != nullptr || Fail(L"EngLockSurface");
}

// Builds a device without touching the host's current one. Reset relies on this: the old and the
// new device exist side by side until the driver has accepted the change.
bool Host::EnableDevice(const DEVMODEW* devmode, Device* out) {
  auto enable_pdev = Function<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  auto complete = Function<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV);
  if (!enable_pdev || !complete) return Fail(L"driver functions missing");
  HSURF patterns[HS_DDI_MAX] = {};
  Device device;
  // The host makes up its own handles: the first device gets 0x1001, the next 0x1002. The counter
  // never goes back, so the two devices alive during a Reset can't share a handle.
  device.hdev = reinterpret_cast<HDEV>(static_cast<ULONG_PTR>(0x1000 + ++device_count_));
  device.dhpdev = enable_pdev(const_cast<DEVMODEW*>(devmode), nullptr, HS_DDI_MAX, patterns, sizeof device.caps,
                              &device.caps, sizeof device.devinfo, &device.devinfo, device.hdev, nullptr, printer_);
  if (!device.dhpdev) return Fail(L"DrvEnablePDEV");
  complete(device.dhpdev, device.hdev);
  // Binding comes before the caller enables a surface, so the engine already knows which driver
  // device belongs to this hdev.
  qwin::ProcAddress<BindDeviceFn>(engine_, "GdiEngBindDevice")(device.hdev, device.dhpdev);
  *out = device;
  return true;
}

// Only overwrites the fields. The caller must first release any earlier device and its surface, as
// their handles are lost here.
void Host::Take(const Device& device) {
  dhpdev_ = device.dhpdev;
  hdev_ = device.hdev;
  caps_ = device.caps;
  devinfo_ = device.devinfo;
}

void Host::Close() {
  // The document ends first because EndDoc still needs the surface, the driver and the printer
  // handle. Then teardown runs against the order of Open: surface before device, device before
  // driver, driver before engine.
  if (in_doc_) EndDoc();
  ForgetPictures();
  if (dhpdev_) {
    auto disable_surface = Function<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
    auto disable_pdev = Function<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV);
    if (hsurf_ && disable_surface) disable_surface(dhpdev_);
    if (disable_pdev) disable_pdev(dhpdev_);
    qwin::ProcAddress<BindDeviceFn>(engine_, "GdiEngBindDevice")(hdev_, nullptr);
  }
  if (driver_) {
    auto disable = qwin::ProcAddress<PFN_DrvDisableDriver>(driver_, "DrvDisableDriver");
    // A non-empty table shows that DrvEnableDriver filled it, so a driver that was loaded but
    // never enabled isn't disabled.
    if (enable_.c && disable) disable();
    FreeLibrary(driver_);
  }
  if (engine_) FreeLibrary(engine_);
  if (printer_) ClosePrinter(printer_);
  // Clearing the fields makes a second Close harmless and lets Open start afresh. caps_ and
  // devinfo_ keep their last values.
  printer_ = nullptr;
  driver_ = engine_ = nullptr;
  enable_ = DRVENABLEDATA{};
  dhpdev_ = nullptr;
  hsurf_ = nullptr;
  surface_ = nullptr;
}

bool Host::StartDoc(const std::wstring& name) {
  DOC_INFO_1W doc = {const_cast<LPWSTR>(name.c_str()), nullptr, const_cast<LPWSTR>(L"RAW")};
  DWORD job = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  if (!job) return Fail(L"StartDocPrinter");
  // Set before the driver is asked, so that if DrvStartDoc fails, Close still ends the spool job.
  in_doc_ = true;
  auto start = Function<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  return start(surface_, const_cast<LPWSTR>(name.c_str()), job) || Fail(L"DrvStartDoc");
}

bool Host::EndDoc() {
  auto end = Function<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  // The driver finishes while the spool job is still open, as it may have output left to write.
  // The job is then closed whatever the driver answered.
  BOOL ok = end(surface_, 0);
  EndDocPrinter(printer_);
  in_doc_ = false;
  return ok || Fail(L"DrvEndDoc");
}

bool Host::PrintPage(const Page& page) {
  // Holds the origins of one page only, so its size afterwards is that page's band count.
  origins_.clear();
  StartPagePrinter(printer_);
  if (!Function<PFN_DrvStartPage>(INDEX_DrvStartPage)(surface_)) return Fail(L"DrvStartPage");
  POINTL origin = {0, 0};
  if (!Function<PFN_DrvStartBanding>(INDEX_DrvStartBanding)(surface_, &origin)) return Fail(L"DrvStartBanding");
  // GDI replays the page into every band the driver asks for, until the
  // driver answers with the origin (-1, -1).
  for (int guard = 0; origin.x != -1 || origin.y != -1; ++guard) {
    // Bounds the loop for a driver that never returns (-1, -1).
    if (guard > 100000) return Fail(L"the driver never ended the page");
    origins_.push_back(origin);
    for (const Op& op : page)
      if (!Draw(op, origin)) return false;
    // Finishes the band just drawn and overwrites origin with the next one, or with the end mark.
    if (!Function<PFN_DrvNextBand>(INDEX_DrvNextBand)(surface_, &origin)) return Fail(L"DrvNextBand");
  }
  EndPagePrinter(printer_);
  return true;
}

bool Host::Draw(const Op& op, const POINTL& origin) {
  // Moves the operation from page to band coordinates. For a band at y = 512, a rectangle from 500
  // to 600 becomes -12 to 88, and visible then starts at 0.
  RECTL dst = {op.rect.left - origin.x, op.rect.top - origin.y, op.rect.right - origin.x, op.rect.bottom - origin.y};
  RECTL bounds = {0, 0, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy};
  RECTL visible = {std::max(dst.left, bounds.left), std::max(dst.top, bounds.top), std::min(dst.right, bounds.right),
                   std::min(dst.bottom, bounds.bottom)};
  if (visible.right <= visible.left || visible.bottom <= visible.top) return true;  // not in this band
  CLIPOBJ clip = {};
  clip.iDComplexity = DC_RECT;
  clip.rclBounds = visible;
  switch (op.kind) {
    case Op::kFill: {
      BRUSHOBJ brush = {};
      brush.iSolidColor = op.color;
      auto blt = Function<PFN_DrvBitBlt>(INDEX_DrvBitBlt);
      return blt(surface_, nullptr, nullptr, &clip, nullptr, &visible, nullptr, nullptr, &brush, nullptr, 0xF0F0) ||
             Fail(L"DrvBitBlt");
    }
    case Op::kGradient: {
      TRIVERTEX v[2] = {};
      // The corners are the unclipped rectangle, so the colours run on from band to band; visible
      // only limits what is painted.
      v[0].x = dst.left;
      v[0].y = dst.top;
      v[1].x = dst.right;
      v[1].y = dst.bottom;
      // COLOR16 carries the intensity in its high byte, so 0x12 becomes 0x1200.
      v[0].Red = static_cast<COLOR16>(GetRValue(op.color) << 8);
      v[0].Green = static_cast<COLOR16>(GetGValue(op.color) << 8);
      v[0].Blue = static_cast<COLOR16>(GetBValue(op.color) << 8);
      v[1].Red = static_cast<COLOR16>(GetRValue(op.color2) << 8);
      v[1].Green = static_cast<COLOR16>(GetGValue(op.color2) << 8);
      v[1].Blue = static_cast<COLOR16>(GetBValue(op.color2) << 8);
      // Names the two vertices by index: 0 is the upper left corner, 1 the lower right.
      GRADIENT_RECT mesh = {0, 1};
      auto fill = Function<PFN_DrvGradientFill>(INDEX_DrvGradientFill);
      return fill(surface_, &clip, nullptr, v, 2, &mesh, 1, &visible, nullptr,
                  op.vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H) ||
             Fail(L"DrvGradientFill");
    }
    case Op::kPicture: {
      const Picture& pic = *op.picture;
      // The picture as an engine bitmap (made once, kept for the document).
      SURFOBJ* src = nullptr;
      for (HSURF h : pictures_) {
        SURFOBJ* so = qwin::ProcAddress<LockSurfaceFn>(engine_, "EngLockSurface")(h);
        // dhsurf serves as a tag holding the picture's address, which is how later bands and pages
        // find the bitmap again. The pixels aren't compared, so a picture changed in place needs
        // ForgetPictures first.
        if (so && so->dhsurf == reinterpret_cast<DHSURF>(const_cast<Picture*>(&pic))) src = so;
      }
      if (!src) {
        SIZEL size = {pic.width, pic.height};
        // Engine rows are padded to 4 bytes and Picture rows are not: 5 pixels take 16 bytes here
        // and 15 there. Hence the copy row by row.
        LONG stride = (3 * pic.width + 3) / 4 * 4;
        HBITMAP bm = qwin::ProcAddress<CreateBitmapFn>(engine_, "EngCreateBitmap")(size, stride, BMF_24BPP, BMF_TOPDOWN,
                                                                                   nullptr);
        if (!bm) return Fail(L"EngCreateBitmap");
        // Recorded as soon as it exists, so ForgetPictures will delete it.
        pictures_.push_back(reinterpret_cast<HSURF>(bm));
        src = qwin::ProcAddress<LockSurfaceFn>(engine_, "EngLockSurface")(reinterpret_cast<HSURF>(bm));
        src->dhsurf = reinterpret_cast<DHSURF>(const_cast<Picture*>(&pic));
        for (int y = 0; y < pic.height; ++y)
          memcpy(static_cast<BYTE*>(src->pvScan0) + static_cast<size_t>(y) * stride, &pic.bgr[3 * pic.width * y],
                 3 * static_cast<size_t>(pic.width));
      }
      RECTL src_rect = {0, 0, pic.width, pic.height};
      auto stretch = Function<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt);
      // Passes the full dst and the whole picture, leaving the cut to the clip. Shrinking dst to
      // the band would change the scale in each one.
      return stretch(surface_, src, nullptr, &clip, nullptr, nullptr, nullptr, &dst, &src_rect, nullptr,
                     BLACKONWHITE) ||
             Fail(L"DrvStretchBlt");
    }
  }
  return true;
}

bool Host::Reset(const DEVMODEW* devmode) {
  Device fresh;
  if (!EnableDevice(devmode, &fresh)) return false;
  auto reset = Function<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  auto disable_pdev = Function<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV);
  auto bind = qwin::ProcAddress<BindDeviceFn>(engine_, "GdiEngBindDevice");
  // Both devices are alive here, so the driver can carry its state from the old to the new.
  if (!reset(dhpdev_, fresh.dhpdev)) {
    // The old device goes on as it was, with its capabilities.
    const bool failed = Fail(L"DrvResetPDEV");
    // The error text was built first, because these calls may change the last error.
    disable_pdev(fresh.dhpdev);
    bind(fresh.hdev, nullptr);
    return failed;
  }
  // The new device takes over: a new surface for it, the old device goes.
  auto disable_surface = Function<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface);
  auto enable_surface = Function<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  // The old surface goes before its device, and both before Take overwrites dhpdev_ and hdev_.
  disable_surface(dhpdev_);
  disable_pdev(dhpdev_);
  bind(hdev_, nullptr);
  Take(fresh);
  hsurf_ = enable_surface(dhpdev_);
  // The old pointer belonged to the surface just disabled, so it must not survive a failure below.
  surface_ = nullptr;
  if (!hsurf_) return Fail(L"DrvEnableSurface");
  surface_ = qwin::ProcAddress<LockSurfaceFn>(engine_, "EngLockSurface")(hsurf_);
  return surface_ != nullptr || Fail(L"EngLockSurface");
}

// The bitmaps belong to the engine, so this must run before Close frees that library.
void Host::ForgetPictures() {
  if (engine_) {
    auto del = qwin::ProcAddress<DeleteSurfaceFn>(engine_, "EngDeleteSurface");
    for (HSURF h : pictures_) del(h);
  }
  pictures_.clear();
}

void Host::SetAbort(bool abort) {
  if (engine_) qwin::ProcAddress<SetAbortFn>(engine_, "GdiEngSetAbort")(abort ? TRUE : FALSE);
}

// The operation stores the picture's address, so the picture must outlive the page. An empty
// picture gives a page with no operations.
Page FitPicture(const Picture& picture, const GDIINFO& caps) {
  Page page;
  if (picture.width <= 0 || picture.height <= 0) return page;
  LONG area_w = static_cast<LONG>(caps.ulHorzRes), area_h = static_cast<LONG>(caps.ulVertRes);
  // Largest size with the picture's proportions that fits the printable area.
  LONG w = area_w, h = static_cast<LONG>(static_cast<long long>(area_w) * picture.height / picture.width);
  // Too tall at full width, so the height decides instead. For an area of 4000 x 6000, a 1000 x
  // 3000 picture would need 12000 rows; it becomes 2000 x 6000 with x = 1000. The long long
  // products keep 32-bit LONG from overflowing.
  if (h > area_h) {
    h = area_h;
    w = static_cast<LONG>(static_cast<long long>(area_h) * picture.width / picture.height);
  }
  LONG x = (area_w - w) / 2, y = (area_h - h) / 2;
  page.push_back(Op{Op::kPicture, {x, y, x + w, y + h}, 0, 0, false, &picture});
  return page;
}

}  // namespace gdihost
