// The banding surface and the document flow: bands go to colorpipe (or to
// the raw band trace) as soon as GDI has drawn them.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "printer/render/core/banding.h"
#include "printer/render/shell/colorpipe_calls.h"
#include "printer/render/shell/ddi.h"
#include "printer/render/core/device_caps.h"
#include "printer/render/shell/eng_services.h"
#include "printer/render/shell/pdev.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/win/export_guard.h"

namespace rasterdrv {
namespace {

// Creates the one-band bitmap GDI draws on and walks it down the page, sending each finished band
// to colorpipe or to the trace file. GDI calls DrvEnableSurface, then DrvStartDoc, and for each
// page DrvStartPage, DrvStartBanding and DrvNextBand until the origin comes back as (-1, -1). The
// PDEV carries the state between calls: bandPos is the current band's start, chrJob the colorpipe
// job, traceFile the page's trace. Portrait bands run down the page and are sent in place;
// landscape strips run across it and are rotated into bandBuffer first.
constexpr FLONG kBandHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_PLGBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                             HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_COPYBITS | HOOK_STRETCHBLTROP |
                             HOOK_TRANSPARENTBLT | HOOK_ALPHABLEND | HOOK_GRADIENTFILL;
// Each hook bit has its Drv function in hooks.cpp. The assertion pins the set, so adding or
// dropping a hook means changing this value and the matching function together.
static_assert(kBandHooks == 0x3A4FF, "hooks of the banding surface");

constexpr ULONG kWhite = 0xFFFFFF;

// Traced pages since the driver was loaded.
LONG g_trace_counter = 0;

bool Landscape(const PDEV* p) { return p->settings.dmPublic.dmOrientation == 2; }

void EraseWhite(SURFOBJ* pso) {
  RECTL all = {0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
  Eng().EraseSurface(pso, &all, kWhite);
}

// Bitmap24 takes the lowest address and a positive stride, while lDelta is negative for a
// bottom-up surface: -1200 becomes 1200.
Bitmap24 SurfaceBitmap(SURFOBJ* pso) {
  // The surface is bottom-up: its bits start with the bottom row.
  return {static_cast<std::uint8_t*>(pso->pvBits), pso->sizlBitmap.cx, pso->sizlBitmap.cy,
          static_cast<std::uint32_t>(pso->lDelta < 0 ? -pso->lDelta : pso->lDelta)};
}

std::u16string ToU16(const WCHAR* s) {
  std::u16string out;
  for (; s && *s; ++s) out.push_back(static_cast<char16_t>(*s));
  return out;
}

// Folder for trace files: the printer data string SaveRawToDir, else "c:\".
std::u16string TraceFolder(HANDLE printer) {
  WCHAR folder[131] = {};
  DWORD type = 0, needed = 0;
  // 260 bytes are 130 characters, one fewer than the array holds, which leaves element 130 for the
  // terminator set below.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(L"SaveRawToDir"), &type, reinterpret_cast<LPBYTE>(folder), 260,
                      &needed) != ERROR_SUCCESS ||
      folder[0] == 0)
    return u"c:\\";
  folder[130] = 0;
  std::u16string f = ToU16(folder);
  // back() needs a non-empty string; the test of folder[0] above ensures that.
  if (f.back() != u'\\') f += u'\\';
  return f;
}

void OpenTrace(PDEV* p) {
  // Interlocked because the counter is shared by all devices in the process. It advances even when
  // no file gets opened, so trace numbers can have gaps.
  LONG counter = InterlockedIncrement(&g_trace_counter);
  std::u16string path = TracePath(TraceFolder(p->printer), SafeTraceName(ToU16(p->docName)),
                                  static_cast<std::uint32_t>(counter), MAX_PATH - 1);
  if (path.empty()) return;  // too long: no trace for this page, the job goes on
  // A failed open leaves INVALID_HANDLE_VALUE in traceFile, which makes DrvNextBand skip the trace
  // for this page.
  p->traceFile = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

void CloseTrace(PDEV* p) {
  if (p->traceFile != INVALID_HANDLE_VALUE) CloseHandle(p->traceFile);
  p->traceFile = INVALID_HANDLE_VALUE;
}

void WriteTrace(PDEV* p, SURFOBJ* pso) {
  std::string bytes;
  if (Landscape(p))
    TraceLandscapeStrip(SurfaceBitmap(pso), &bytes);
  else
    TracePortraitBand(SurfaceBitmap(pso), &bytes);
  DWORD written = 0;
  WriteFile(p->traceFile, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The band as colorpipe takes it: portrait in place, landscape rotated into
// the band buffer.
BYTE* PrepareBand(PDEV* p, SURFOBJ* pso) {
  QUINCEDEVMODE& dm = p->settings;
  if (devmode::PrintsBorderless(dm)) {
    // dm refers to the device's own settings, so the zeroed margins stay in force for later bands.
    dm.dmPrivate.dmMarginLeft = dm.dmPrivate.dmMarginTop = 0;
    dm.dmPrivate.dmMarginRight = dm.dmPrivate.dmMarginBottom = 0;
  }
  // The longer side is the same whichever way round the two paper sides are stored.
  const std::int32_t paper = std::max(dm.dmPublic.dmPaperWidth, dm.dmPublic.dmPaperLength);
  // Top and bottom are added in 64 bits so that large margins cannot overflow the sum. In the
  // tests' figures, 31 + 33 at 600 dpi makes 151 dots.
  const std::int32_t margins =
      Dots(MarginOnPaper(std::int64_t{dm.dmPrivate.dmMarginTop} + dm.dmPrivate.dmMarginBottom, paper),
           dm.dmPublic.dmYResolution);
  Bitmap24 surface = SurfaceBitmap(pso);
  if (!Landscape(p)) {
    WhitenPortraitBand(surface, PortraitRowsKept(p->bandPos, p->bandHeight, p->pageHeight, margins));
    dbg::DebugPrint("Output Portrait band bitmap\n");
    return static_cast<BYTE*>(pso->pvBits);
  }
  // Columns of the strip become rows of the buffer, so a buffer row is as long as the strip is
  // high: 4 columns by 3 rows turn into 4 rows of 12 bytes.
  RotateLandscapeStrip(surface, LandscapeColumnsKept(p->bandPos, p->bandHeight, p->pageWidth, margins), p->bandBuffer,
                       RowBytes(surface.height));
  return p->bandBuffer;
}

}  // namespace

HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
  return qwin::Guarded<HSURF>("DrvEnableSurface", nullptr, [&]() -> HSURF {
    auto* p = reinterpret_cast<PDEV*>(dhpdev);
    if (!p || p->signature != kPdevSignature) return nullptr;
    std::int32_t L = BandHeight(p->settings.dmPublic.dmYResolution);
    p->bandHeight = L;
    bool landscape = Landscape(p);
    // The band runs across the direction of travel. At 600 dpi, where L is 400, portrait gets
    // pageWidth x 400 and landscape 400 x pageHeight.
    SIZEL size = landscape ? SIZEL{L, p->pageHeight} : SIZEL{p->pageWidth, L};
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    HSURF surface = reinterpret_cast<HSURF>(Eng().CreateBitmap(size, RowBytes(size.cx), BMF_24BPP, 0, nullptr));
    if (!surface) return nullptr;
    std::int32_t w = landscape ? p->pageHeight : p->pageWidth;
    // Sized for L rows of the band as sent, which in landscape are pageHeight pixels long.
    // DrvNextBand passes this size in portrait too, where it equals the bitmap's own size.
    p->bandBufferSize = RowBytes(w) * static_cast<std::uint32_t>(L);
    p->bandBuffer = static_cast<std::uint8_t*>(mem::SmallAlloc(p->bandBufferSize));
    // Any failure undoes what was made so far. bandSurface is set only after success, so
    // DrvDisableSurface never finds a half-made surface.
    if (!p->bandBuffer || !Eng().MarkBandingSurface(surface) || !Eng().AssociateSurface(surface, p->hdev, kBandHooks)) {
      mem::SmallFree(p->bandBuffer);
      p->bandBuffer = nullptr;
      Eng().DeleteSurface(surface);
      return nullptr;
    }
    p->bandSurface = surface;
    return surface;
  });
}

VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
  qwin::GuardedVoid("DrvDisableSurface", [&] {
    auto* p = reinterpret_cast<PDEV*>(dhpdev);
    if (!p || p->signature != kPdevSignature) return;
    mem::SmallFree(p->bandBuffer);
    p->bandBuffer = nullptr;
    if (p->bandSurface) Eng().DeleteSurface(p->bandSurface);
    p->bandSurface = nullptr;
  });
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD) {
  return qwin::Guarded<BOOL>("DrvStartDoc", FALSE, [&]() -> BOOL {
    PDEV* p = CheckSurface(pso);
    if (!p) return FALSE;
    std::memset(p->docName, 0, sizeof p->docName);
    // wcsncpy adds no terminator when the name fills all 129 places; the cleared 130th character
    // supplies it.
    if (doc_name) wcsncpy(p->docName, doc_name, kDocNameMax);
    // The started flag can already be set here after DrvResetPDEV, in which case the running job
    // is kept.
    if ((p->flags & kOutputColorpipe) && !(p->flags & kColorpipeDocStarted)) {
      bool found = false;
      void* job = ChrStartDoc(&p->settings, p->printer, &found);
      // With found set, a null job fails the document. Without it, the call returns TRUE and
      // leaves chrJob and the flag alone.
      if (found) {
        p->chrJob = job;
        if (job) p->flags |= kColorpipeDocStarted;
        return job != nullptr;
      }
    }
    return TRUE;
  });
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
  return qwin::Guarded<BOOL>("DrvStartPage", FALSE, [&]() -> BOOL {
    PDEV* p = CheckSurface(pso);
    if (!p) return FALSE;
    if (p->flags & kOutputColorpipe) return ChrStartPage(p->chrJob, TRUE);
    return TRUE;
  });
}

BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* origin) {
  return qwin::Guarded<BOOL>("DrvStartBanding", FALSE, [&]() -> BOOL {
    PDEV* p = CheckSurface(pso);
    if (!p || !origin) return FALSE;
    if (p->flags & kOutputRawTrace) {
      // A page that never reached its last band may still have its file open, and OpenTrace would
      // overwrite that handle.
      CloseTrace(p);
      OpenTrace(p);
    }
    origin->x = origin->y = 0;
    p->bandPos = 0;
    EraseWhite(pso);
    return TRUE;
  });
}

BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* origin) {
  return qwin::Guarded<BOOL>("DrvNextBand", FALSE, [&]() -> BOOL {
    PDEV* p = CheckSurface(pso);
    if (!p || !origin) return FALSE;
    if ((p->flags & kOutputRawTrace) && p->traceFile != INVALID_HANDLE_VALUE) WriteTrace(p, pso);
    if (p->flags & kOutputColorpipe) {
      // The rectangle describes the band as sent, so a landscape strip gives its height as the
      // width.
      std::int32_t w = Landscape(p) ? pso->sizlBitmap.cy : pso->sizlBitmap.cx;
      ChrBandRect band = {0, p->bandPos, w, p->bandPos + p->bandHeight};
      BYTE* bits = PrepareBand(p, pso);
      // On failure the band is neither erased nor advanced past.
      if (!ChrWritePrinter(p->chrJob, band, bits, p->bandBufferSize, TRUE)) return FALSE;
    }
    // The same bitmap serves the next band, so this one's drawing must be wiped, but only after it
    // was sent.
    EraseWhite(pso);
    p->bandPos += p->bandHeight;
    if (Landscape(p)) {
      origin->x = p->bandPos;
      origin->y = 0;
    } else {
      origin->x = 0;
      origin->y = p->bandPos;
    }
    // With a 7015-dot page and 400-dot bands, the 18th band starts at 6800; the position then
    // becomes 7200 and the page ends. The test is strict, so a page of exactly 7200 dots gets one
    // more band. The origin (-1, -1) tells GDI to stop.
    if (origin->y > p->pageHeight || origin->x > p->pageWidth) {
      origin->x = origin->y = -1;
      std::memset(p->docName, 0, sizeof p->docName);
      CloseTrace(p);
      if ((p->flags & kOutputColorpipe) && !ChrEndPage(p->chrJob, TRUE)) return FALSE;
    }
    return TRUE;
  });
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
  return qwin::Guarded<BOOL>("DrvSendPage", FALSE, [&]() -> BOOL {
    if (!CheckSurface(pso)) return FALSE;
    return pso->iType == STYPE_DEVICE;
  });
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG) {
  return qwin::Guarded<BOOL>("DrvEndDoc", FALSE, [&]() -> BOOL {
    PDEV* p = CheckSurface(pso);
    if (!p) return FALSE;
    if (!(p->flags & kOutputColorpipe)) return TRUE;
    BOOL ok = ChrEndDoc(p->chrJob, TRUE);
    // Cleared even when ChrEndDoc fails, so the next DrvStartDoc begins a fresh job.
    p->chrJob = nullptr;
    p->flags &= ~kColorpipeDocStarted;
    return ok;
  });
}

}  // namespace rasterdrv
