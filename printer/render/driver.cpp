// Entry points of the graphics driver and its table of driver functions.
#include <windows.h>
#include <winddi.h>

#include <iterator>

#include "printer/render/colorpipe_calls.h"
#include "printer/render/ddi.h"
#include "printer/render/eng_services.h"

namespace rasterdrv {
namespace {

// Answers GDI's first calls to the driver and hands it the table of functions for later calls. The
// module handle saved at process attach is used by DrvEnableDriver to bind the engine services,
// after which colorpipe is loaded; both must succeed for the driver to be enabled.
// DrvDisableDriver releases the two in reverse order.
HMODULE g_module = nullptr;

constexpr ULONG kDriverVersion = 0x20000;

// Passing through void* turns any function type into the table's generic PFN, so the compiler
// doesn't compare a function with its index; each row must pair them correctly.
template <typename F>
PFN Fn(F f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void*>(f));
}

// slot  platform index                 function
const DRVFN kDriverFunctions[] = {
    {INDEX_DrvDisableDriver, Fn(::DrvDisableDriver)},
    {INDEX_DrvEnablePDEV, Fn(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Fn(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Fn(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Fn(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Fn(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Fn(DrvDisableSurface)},
    {INDEX_DrvStartBanding, Fn(DrvStartBanding)},
    {INDEX_DrvNextBand, Fn(DrvNextBand)},
    {INDEX_DrvStrokePath, Fn(DrvStrokePath)},
    {INDEX_DrvStrokeAndFillPath, Fn(DrvStrokeAndFillPath)},
    {INDEX_DrvFillPath, Fn(DrvFillPath)},
    {INDEX_DrvBitBlt, Fn(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Fn(DrvStretchBlt)},
    {INDEX_DrvCopyBits, Fn(DrvCopyBits)},
    {INDEX_DrvPaint, Fn(DrvPaint)},
    {INDEX_DrvTextOut, Fn(DrvTextOut)},
    {INDEX_DrvSendPage, Fn(DrvSendPage)},
    {INDEX_DrvStartPage, Fn(DrvStartPage)},
    {INDEX_DrvStartDoc, Fn(DrvStartDoc)},
    {INDEX_DrvEndDoc, Fn(DrvEndDoc)},
    {INDEX_DrvAlphaBlend, Fn(DrvAlphaBlend)},
    {INDEX_DrvGradientFill, Fn(DrvGradientFill)},
    {INDEX_DrvStretchBltROP, Fn(DrvStretchBltROP)},
    {INDEX_DrvPlgBlt, Fn(DrvPlgBlt)},
    {INDEX_DrvTransparentBlt, Fn(DrvTransparentBlt)},
};
// Adding or removing a row means changing this number too.
static_assert(std::size(kDriverFunctions) == 26, "GDI is told of 26 driver functions");

}  // namespace
}  // namespace rasterdrv

using namespace rasterdrv;

extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

// Forwards to DllEntryPoint, so the module handle is saved whichever of the two names is the
// library's entry point.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return DllEntryPoint(module, reason, reserved);
}

extern "C" BOOL APIENTRY DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (mode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Written before the buffer test, so a caller can pass a null buffer to learn the size and then
  // call again.
  if (needed) *needed = sizeof(DWORD);
  if (!buffer || size < sizeof(DWORD)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD*>(buffer) = TRUE;  // the driver runs in user mode
  return TRUE;
}

extern "C" BOOL APIENTRY DrvEnableDriver(ULONG engine_version, ULONG size, DRVENABLEDATA* data) {
  if (engine_version < kDriverVersion) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  if (size < 12 || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The table is filled in before the libraries are bound, so its contents count only when the
  // function returns TRUE.
  data->iDriverVersion = kDriverVersion;
  data->c = static_cast<ULONG>(std::size(kDriverFunctions));
  data->pdrvfn = const_cast<DRVFN*>(kDriverFunctions);
  // BindEngServices clears its own partial work on failure, so nothing needs undoing here, unlike
  // in the colorpipe branch below.
  if (!BindEngServices(g_module)) return FALSE;
  // Without colorpipe the driver is not enabled.
  if (!LoadColorpipe()) {
    UnbindEngServices();
    return FALSE;
  }
  return TRUE;
}

extern "C" VOID APIENTRY DrvDisableDriver() {
  FreeColorpipe();
  UnbindEngServices();
}
