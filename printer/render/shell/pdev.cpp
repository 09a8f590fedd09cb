// Creating, checking, resetting and freeing the driver's device.
#include "printer/render/shell/pdev.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "printer/render/shell/colorpipe_calls.h"
#include "printer/render/shell/ddi.h"
#include "printer/render/core/device_caps.h"
#include "printer/render/shell/eng_services.h"
#include "printer/render/shell/job_settings.h"
#include "shared/memory.h"
#include "shared/win/export_guard.h"

namespace rasterdrv {
namespace {

// Manages the life of the driver's device record, from DrvEnablePDEV to DrvDisablePDEV. Enabling
// checks the printer's driver, allocates the PDEV, stamps its signatures and size, and lets
// SetUpDevice merge the settings and report capabilities to GDI. DrvCompletePDEV then adds GDI's
// own handle, which DrvEnableSurface needs. IsValid compares both signatures and the size, and
// CheckSurface builds on it to guard the drawing and document calls. DrvResetPDEV moves a running
// document from one device to its successor.
bool IsValid(const PDEV* p) {
  return p && p->signature == kPdevSignature && p->size == kPdevRecordSize && p->lastSignature == kPdevLastSignature;
}

// The printer's driver information must be readable and name a data file.
bool DriverHasDataFile(HANDLE printer) {
  DWORD needed = 0;
  // The first call passes no buffer, so it must fail with ERROR_INSUFFICIENT_BUFFER and give the
  // size. Success, another error or a size of zero means there is nothing to read.
  if (GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
      needed == 0)
    return false;
  auto* info = static_cast<DRIVER_INFO_2W*>(mem::SmallAlloc(needed));
  if (!info) return false;
  // The strings of DRIVER_INFO_2W lie in the same block as the structure, so pDataFile has to be
  // tested before the block is freed.
  bool ok = GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<LPBYTE>(info), needed, &needed) &&
            info->pDataFile && info->pDataFile[0];
  mem::SmallFree(info);
  return ok;
}

DWORD ReadDword(HANDLE printer, const WCHAR* name, DWORD fallback) {
  DWORD type = 0, value = 0, needed = 0;
  // The value counts only when the call succeeds and exactly four bytes came back; a missing,
  // shorter or longer entry gives the fallback. The type is not looked at.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value), sizeof value,
                      &needed) != ERROR_SUCCESS ||
      needed != sizeof value)
    return fallback;
  return value;
}

void FillGdiInfo(const DeviceCaps& c, GDIINFO* gi) {
  // Fields not set below reach GDI as zero.
  std::memset(gi, 0, sizeof *gi);
  gi->ulVersion = 0x500;
  gi->ulTechnology = DT_RASPRINTER;
  gi->ulHorzSize = c.horzSize;
  gi->ulVertSize = c.vertSize;
  gi->ulHorzRes = c.horzRes;
  gi->ulVertRes = c.vertRes;
  gi->cBitsPixel = 24;
  gi->cPlanes = 1;
  gi->ulNumColors = 0xFFFFFFFF;
  gi->ulLogPixelsX = gi->ulLogPixelsY = c.dpi;
  gi->ulAspectX = gi->ulAspectY = c.dpi;
  gi->ulAspectXY = c.aspectXY;
  gi->xStyleStep = 1;
  gi->yStyleStep = 1;
  gi->denStyleStep = c.denStyleStep;
  gi->szlPhysSize.cx = c.physWidth;
  gi->szlPhysSize.cy = c.physHeight;
  gi->ptlPhysOffset.x = c.offsetX;
  gi->ptlPhysOffset.y = c.offsetY;
  gi->ulPrimaryOrder = PRIMARY_ORDER_CBA;
  gi->ulHTPatternSize = HT_PATSIZE_16x16_M;
  gi->flHTFlags = HT_FLAG_HAS_BLACK_DYE;
}

// Settings, capabilities and device information of a new device.
bool SetUpDevice(PDEV* p, const DEVMODEW* application, ULONG caps_size, GDIINFO* caps, ULONG devinfo_size,
                 DEVINFO* devinfo, ULONG patterns, HSURF* pattern_surfaces) {
  // The order matters: the resolution is taken from the merged settings, and the capabilities from
  // both.
  BuildJobSettings(p->printer, application, &p->settings);
  p->resolution = ResolveResolution(&p->settings);

  DeviceCaps dc = ComputeCaps(&p->settings, p->resolution);
  p->pageWidth = dc.pageWidth;
  p->pageHeight = dc.pageHeight;
  if (caps && caps_size) {
    GDIINFO gi;
    FillGdiInfo(dc, &gi);
    // GDI passes the size of its own structure, which may differ from ours, so no more than the
    // smaller of the two is copied.
    std::memcpy(caps, &gi, std::min<size_t>(caps_size, sizeof gi));
  }
  if (devinfo && devinfo_size) {
    DEVINFO di;
    std::memset(&di, 0, sizeof di);
    di.iDitherFormat = BMF_24BPP;
    di.hpalDefault = Eng().CreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    if (!di.hpalDefault) return false;
    std::memcpy(devinfo, &di, std::min<size_t>(devinfo_size, sizeof di));
  }
  // Runs after ComputeCaps, so the capabilities come from the settings as they stood before this
  // call, while the band code later reads the paper size as it stands after it.
  OrientPaper(&p->settings);
  if (pattern_surfaces)
    for (ULONG i = 0; i < patterns; ++i) pattern_surfaces[i] = nullptr;
  return true;
}

}  // namespace

PDEV* CheckSurface(SURFOBJ* pso) {
  PDEV* p = pso ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
  if (!IsValid(p)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Stored before the abort test, so currentSurface is up to date even when an aborted job makes
  // this return null.
  p->currentSurface = pso;
  if (Eng().CheckAbort(pso)) return nullptr;
  return p;
}

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG patterns, HSURF* pattern_surfaces, ULONG caps_size,
                              GDIINFO* caps, ULONG devinfo_size, DEVINFO* devinfo, HDEV, LPWSTR, HANDLE printer) {
  return qwin::Guarded<DHPDEV>("DrvEnablePDEV", nullptr, [&]() -> DHPDEV {
    if (!DriverHasDataFile(printer)) return nullptr;
    auto* p = static_cast<PDEV*>(mem::SmallAlloc(sizeof(PDEV)));
    if (!p) return nullptr;
    p->printer = printer;
    p->signature = kPdevSignature;
    p->lastSignature = kPdevLastSignature;
    p->size = kPdevRecordSize;
    p->traceFile = INVALID_HANDLE_VALUE;
    // Picks one of two outputs: exactly 1 selects the raw trace, and an absent or different value
    // selects colorpipe.
    p->flags = ReadDword(printer, L"TraceRawAG", 0) == 1 ? kOutputRawTrace : kOutputColorpipe;
    // The settings record is built in C++ containers: a failed allocation
    // there fails the call without leaking the device.
    const bool ready = qwin::Guarded("DrvEnablePDEV", false, [&] {
      return SetUpDevice(p, pdm, caps_size, caps, devinfo_size, devinfo, patterns, pattern_surfaces);
    });
    if (!ready) {
      mem::SmallFree(p);
      return nullptr;
    }
    return reinterpret_cast<DHPDEV>(p);
  });
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  qwin::GuardedVoid("DrvCompletePDEV", [&] {
    auto* p = reinterpret_cast<PDEV*>(dhpdev);
    if (IsValid(p)) p->hdev = hdev;
  });
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
  qwin::GuardedVoid("DrvDisablePDEV", [&] {
    auto* p = reinterpret_cast<PDEV*>(dhpdev);
    if (!IsValid(p)) return;
    // INVALID_HANDLE_VALUE, set when the device was created, marks "no trace open". The band
    // buffer is not freed here; DrvDisableSurface does that and has to come first.
    if (p->traceFile != INVALID_HANDLE_VALUE) CloseHandle(p->traceFile);
    p->signature = 0;
    mem::SmallFree(p);
  });
}

BOOL APIENTRY DrvResetPDEV(DHPDEV old_dhpdev, DHPDEV new_dhpdev) {
  return qwin::Guarded<BOOL>("DrvResetPDEV", FALSE, [&]() -> BOOL {
    auto* old_pdev = reinterpret_cast<PDEV*>(old_dhpdev);
    auto* new_pdev = reinterpret_cast<PDEV*>(new_dhpdev);
    // Compares the whole fixed-size name array, so characters after the terminator must match too.
    if (!IsValid(old_pdev) || !IsValid(new_pdev) ||
        old_pdev->settings.dmPublic.dmDriverVersion != new_pdev->settings.dmPublic.dmDriverVersion ||
        std::memcmp(old_pdev->settings.dmPublic.dmDeviceName, new_pdev->settings.dmPublic.dmDeviceName,
                    sizeof old_pdev->settings.dmPublic.dmDeviceName) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The document goes on with the new device.
    new_pdev->flags = old_pdev->flags;
    // The job pointer moves together with the flags. These include kColorpipeDocStarted, so
    // DrvStartDoc on the new device does not start a second colorpipe job. An open trace file is
    // not carried over.
    new_pdev->chrJob = old_pdev->chrJob;
    std::memcpy(new_pdev->docName, old_pdev->docName, sizeof new_pdev->docName);
    // Colorpipe must learn the new settings for its running job; the trace output has no job to
    // tell.
    if (new_pdev->flags & kOutputColorpipe)
      return ChrResetPDEV(new_pdev->chrJob, &new_pdev->settings, new_pdev->printer, TRUE);
    return TRUE;
  });
}

}  // namespace rasterdrv
