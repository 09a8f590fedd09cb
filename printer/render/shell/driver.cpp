// Entry points of the graphics driver and its table of driver functions.
#include <windows.h>
#include <winddi.h>

#include <iterator>
#include <type_traits>

#include "printer/render/shell/colorpipe_calls.h"
#include "printer/render/shell/ddi.h"
#include "printer/render/shell/eng_services.h"
#include "shared/win/export_guard.h"

namespace rasterdrv {
namespace {

// Gives GDI the driver's version and its function table, and brings up the two libraries the
// driver depends on. The module handle saved at process attach goes to BindEngServices, so the
// entry point must have run before DrvEnableDriver. Enabling binds the engine services first and
// colorpipe second, and DrvDisableDriver releases them in the opposite order. The exported driver
// functions run their bodies as lambdas through the export guard.
HMODULE g_module = nullptr;

constexpr ULONG kDriverVersion = 0x20000;

// A row of the table GDI reads. The function must have exactly winddi.h's
// type for its index (PFN_Drv*, stdcall on i686): GDI calls it through that.
template <typename Expected, typename F>
DRVFN Entry(ULONG index, F function) {
  // A wrong parameter or calling convention stops the build here. Without the test the casts below
  // would accept it, and GDI's call would go wrong at run time.
  static_assert(std::is_same_v<F, Expected>, "a driver function differs from winddi.h's type for its index");
  // PFN is winddi's generic slot type; void* keeps -Wcast-function-type out
  // of the one cast the table needs.
  return {index, reinterpret_cast<PFN>(reinterpret_cast<void*>(function))};
}

// platform index and the function GDI calls there
const DRVFN kDriverFunctions[] = {
    Entry<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver, ::DrvDisableDriver),
    Entry<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV, DrvEnablePDEV),
    Entry<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV, DrvResetPDEV),
    Entry<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV, DrvCompletePDEV),
    Entry<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV, DrvDisablePDEV),
    Entry<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface, DrvEnableSurface),
    Entry<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface, DrvDisableSurface),
    Entry<PFN_DrvStartBanding>(INDEX_DrvStartBanding, DrvStartBanding),
    Entry<PFN_DrvNextBand>(INDEX_DrvNextBand, DrvNextBand),
    Entry<PFN_DrvStrokePath>(INDEX_DrvStrokePath, DrvStrokePath),
    Entry<PFN_DrvStrokeAndFillPath>(INDEX_DrvStrokeAndFillPath, DrvStrokeAndFillPath),
    Entry<PFN_DrvFillPath>(INDEX_DrvFillPath, DrvFillPath),
    Entry<PFN_DrvBitBlt>(INDEX_DrvBitBlt, DrvBitBlt),
    Entry<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt, DrvStretchBlt),
    Entry<PFN_DrvCopyBits>(INDEX_DrvCopyBits, DrvCopyBits),
    Entry<PFN_DrvPaint>(INDEX_DrvPaint, DrvPaint),
    Entry<PFN_DrvTextOut>(INDEX_DrvTextOut, DrvTextOut),
    Entry<PFN_DrvSendPage>(INDEX_DrvSendPage, DrvSendPage),
    Entry<PFN_DrvStartPage>(INDEX_DrvStartPage, DrvStartPage),
    Entry<PFN_DrvStartDoc>(INDEX_DrvStartDoc, DrvStartDoc),
    Entry<PFN_DrvEndDoc>(INDEX_DrvEndDoc, DrvEndDoc),
    Entry<PFN_DrvAlphaBlend>(INDEX_DrvAlphaBlend, DrvAlphaBlend),
    Entry<PFN_DrvGradientFill>(INDEX_DrvGradientFill, DrvGradientFill),
    Entry<PFN_DrvStretchBltROP>(INDEX_DrvStretchBltROP, DrvStretchBltROP),
    Entry<PFN_DrvPlgBlt>(INDEX_DrvPlgBlt, DrvPlgBlt),
    Entry<PFN_DrvTransparentBlt>(INDEX_DrvTransparentBlt, DrvTransparentBlt),
};
// Catches a row lost or added by accident; a deliberate change must update the number as well.
static_assert(std::size(kDriverFunctions) == 26, "GDI is told of 26 driver functions");

}  // namespace
}  // namespace rasterdrv

using namespace rasterdrv;

extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE module, DWORD reason, LPVOID) {
  // Other reasons, such as thread attach, leave the saved handle alone.
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

// Both entry names end in the same code, so the handle is saved whichever one the library is
// linked to start at.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return DllEntryPoint(module, reason, reserved);
}

extern "C" BOOL APIENTRY DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  // The returns inside leave only the lambda; the guard passes the value on as the export's
  // result.
  return qwin::Guarded<BOOL>("DrvQueryDriverInfo", FALSE, [&]() -> BOOL {
    if (mode != DRVQUERY_USERMODE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // The size is reported even when the call then fails, so a null buffer with a valid needed
    // pointer yields 4 along with ERROR_INSUFFICIENT_BUFFER.
    if (needed) *needed = sizeof(DWORD);
    if (!buffer || size < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    *static_cast<DWORD*>(buffer) = TRUE;  // the driver runs in user mode
    return TRUE;
  });
}

extern "C" BOOL APIENTRY DrvEnableDriver(ULONG engine_version, ULONG size, DRVENABLEDATA* data) {
  return qwin::Guarded<BOOL>("DrvEnableDriver", FALSE, [&]() -> BOOL {
    // An engine older than the table's version is refused before data is looked at or any library
    // is touched.
    if (engine_version < kDriverVersion) {
      SetLastError(ERROR_BAD_DRIVER_LEVEL);
      return FALSE;
    }
    if (size < 12 || !data) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    data->iDriverVersion = kDriverVersion;
    data->c = static_cast<ULONG>(std::size(kDriverFunctions));
    // DRVENABLEDATA wants a non-const pointer, hence the cast. GDI gets the static table itself,
    // not a copy, so the table must last as long as the driver is loaded.
    data->pdrvfn = const_cast<DRVFN*>(kDriverFunctions);
    // On failure the binding has already emptied itself, so there is nothing to undo.
    if (!BindEngServices(g_module)) return FALSE;
    // Without colorpipe the driver is not enabled.
    if (!LoadColorpipe()) {
      // GDI doesn't call DrvDisableDriver for a driver that failed to enable, so the services
      // bound just above must be released here.
      UnbindEngServices();
      return FALSE;
    }
    return TRUE;
  });
}

extern "C" VOID APIENTRY DrvDisableDriver() {
  qwin::GuardedVoid("DrvDisableDriver", [&] {
    // Without a loaded colorpipe this does nothing but return FALSE, which is ignored here.
    FreeColorpipe();
    UnbindEngServices();
  });
}
