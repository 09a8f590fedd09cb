// Binding of the GDI engine services by name.
#include "printer/render/shell/eng_services.h"

#include <cwchar>

#include "shared/win/proc_lookup.h"

namespace rasterdrv {
namespace {

// Finds the engine functions by name and keeps them in one table shared through Eng(). The source
// is gdi32.dll when it exports EngCreateBitmap, otherwise the library LoadStandIn returns, which
// is null unless Q_TEST_SWITCHES is defined. Binding is all or nothing: one missing name empties
// the whole table. DrvEnableDriver binds it and DrvDisableDriver clears it.
EngServices g_eng;
HMODULE g_standin = nullptr;

#ifdef Q_TEST_SWITCHES
// The engine stand-in beside the driver, for Wine's GDI, which has no
// engine services; a shipped driver never loads a library of another name.
HMODULE LoadStandIn(HMODULE driver_module) {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(driver_module, path, MAX_PATH);
  // GetModuleFileNameW returns the buffer size when it had to cut the path, so that case is
  // refused along with plain failure.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  WCHAR* slash = wcsrchr(path, L'\\');
  if (!slash) return nullptr;
  const WCHAR kName[] = L"gdiengine.dll";
  // Counts the folder with its backslash plus 14 characters for the name and terminator: 246 + 14
  // = 260 just fits, 247 does not.
  if (static_cast<size_t>(slash + 1 - path) + sizeof kName / sizeof(WCHAR) > MAX_PATH) return nullptr;
  wcscpy(slash + 1, kName);
  return LoadLibraryW(path);
}
#else
// With no library to fall back on, binding fails when gdi32.dll lacks the services, and the driver
// is then not enabled.
HMODULE LoadStandIn(HMODULE) { return nullptr; }
#endif

}  // namespace

bool BindEngServices(HMODULE driver_module) {
  HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
  // GDI of Windows exports the services to user-mode printer drivers.
  bool in_gdi = qwin::ProcAddress<decltype(&EngCreateBitmap)>(gdi, "EngCreateBitmap") != nullptr;
  // A library kept from an earlier call is used again, so a repeated bind doesn't take a second
  // reference that UnbindEngServices would not release.
  if (!in_gdi && !g_standin) g_standin = LoadStandIn(driver_module);
  HMODULE module = in_gdi ? gdi : g_standin;
  EngServices& e = g_eng;
  bool ok = qwin::BindProc(module, "EngCreateBitmap", e.CreateBitmap) &&
            qwin::BindProc(module, "EngDeleteSurface", e.DeleteSurface) &&
            qwin::BindProc(module, "EngAssociateSurface", e.AssociateSurface) &&
            qwin::BindProc(module, "EngMarkBandingSurface", e.MarkBandingSurface) &&
            qwin::BindProc(module, "EngEraseSurface", e.EraseSurface) &&
            qwin::BindProc(module, "EngLockSurface", e.LockSurface) &&
            qwin::BindProc(module, "EngUnlockSurface", e.UnlockSurface) &&
            qwin::BindProc(module, "EngCheckAbort", e.CheckAbort) &&
            qwin::BindProc(module, "EngCreatePalette", e.CreatePalette) &&
            qwin::BindProc(module, "EngBitBlt", e.BitBlt) &&
            qwin::BindProc(module, "EngStretchBlt", e.StretchBlt) &&
            qwin::BindProc(module, "EngStretchBltROP", e.StretchBltROP) &&
            qwin::BindProc(module, "EngCopyBits", e.CopyBits) && qwin::BindProc(module, "EngPaint", e.Paint) &&
            qwin::BindProc(module, "EngTextOut", e.TextOut) &&
            qwin::BindProc(module, "EngStrokePath", e.StrokePath) &&
            qwin::BindProc(module, "EngFillPath", e.FillPath) &&
            qwin::BindProc(module, "EngStrokeAndFillPath", e.StrokeAndFillPath) &&
            qwin::BindProc(module, "EngAlphaBlend", e.AlphaBlend) &&
            qwin::BindProc(module, "EngGradientFill", e.GradientFill) &&
            qwin::BindProc(module, "EngPlgBlt", e.PlgBlt) &&
            qwin::BindProc(module, "EngTransparentBlt", e.TransparentBlt);
  // A failed chain leaves the slots before the missing name filled; clearing them keeps callers
  // from seeing half a table.
  if (!ok) UnbindEngServices();
  return ok;
}

// The table is emptied before the library is freed, so no slot points into unloaded code. Calling
// it again is harmless, as the handle is null by then.
void UnbindEngServices() {
  g_eng = EngServices{};
  if (g_standin) {
    FreeLibrary(g_standin);
    g_standin = nullptr;
  }
}

const EngServices& Eng() { return g_eng; }

}  // namespace rasterdrv
