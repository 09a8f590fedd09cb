// Binding of the GDI engine services by name.
#include "printer/render/eng_services.h"

#include <cwchar>

namespace rasterdrv {
namespace {

// Keeps one shared table of engine functions, found by name in gdi32.dll or, failing that, in a
// gdiengine.dll beside the driver. BindEngServices fills it completely or leaves it empty, and the
// drawing code reads it through Eng(). It must be bound before any service is called.
EngServices g_eng;
// Set only when gdiengine.dll was loaded. The gdi32.dll handle comes without a reference of its
// own, so it is never stored here or freed.
HMODULE g_standin = nullptr;

// A null module or a missing name stores null and returns false, which ends the chain in
// BindEngServices.
template <typename T>
bool Bind(HMODULE module, const char* name, T* slot) {
  FARPROC p = module ? GetProcAddress(module, name) : nullptr;
  *slot = reinterpret_cast<T>(reinterpret_cast<void*>(p));
  return p != nullptr;
}

HMODULE LoadStandIn(HMODULE driver_module) {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(driver_module, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut short, so its folder can't be relied on.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  WCHAR* slash = wcsrchr(path, L'\\');
  if (!slash) return nullptr;
  const WCHAR kName[] = L"gdiengine.dll";
  // The name takes 14 characters with its terminator, so the folder with its last backslash may
  // have at most 246 of the 260.
  if (static_cast<size_t>(slash + 1 - path) + sizeof kName / sizeof(WCHAR) > MAX_PATH) return nullptr;
  wcscpy(slash + 1, kName);
  return LoadLibraryW(path);
}

}  // namespace

bool BindEngServices(HMODULE driver_module) {
  HMODULE gdi = GetModuleHandleW(L"gdi32.dll");
  // GDI of Windows exports the services to user-mode printer drivers.
  bool in_gdi = gdi && GetProcAddress(gdi, "EngCreateBitmap");
  if (!in_gdi && !g_standin) g_standin = LoadStandIn(driver_module);
  HMODULE module = in_gdi ? gdi : g_standin;
  EngServices& e = g_eng;
  bool ok = Bind(module, "EngCreateBitmap", &e.CreateBitmap) &&
            Bind(module, "EngDeleteSurface", &e.DeleteSurface) &&
            Bind(module, "EngAssociateSurface", &e.AssociateSurface) &&
            Bind(module, "EngMarkBandingSurface", &e.MarkBandingSurface) &&
            Bind(module, "EngEraseSurface", &e.EraseSurface) &&
            Bind(module, "EngLockSurface", &e.LockSurface) &&
            Bind(module, "EngUnlockSurface", &e.UnlockSurface) &&
            Bind(module, "EngCheckAbort", &e.CheckAbort) &&
            Bind(module, "EngCreatePalette", &e.CreatePalette) &&
            Bind(module, "EngBitBlt", &e.BitBlt) &&
            Bind(module, "EngStretchBlt", &e.StretchBlt) &&
            Bind(module, "EngStretchBltROP", &e.StretchBltROP) &&
            Bind(module, "EngCopyBits", &e.CopyBits) && Bind(module, "EngPaint", &e.Paint) &&
            Bind(module, "EngTextOut", &e.TextOut) &&
            Bind(module, "EngStrokePath", &e.StrokePath) &&
            Bind(module, "EngFillPath", &e.FillPath) &&
            Bind(module, "EngStrokeAndFillPath", &e.StrokeAndFillPath) &&
            Bind(module, "EngAlphaBlend", &e.AlphaBlend) &&
            Bind(module, "EngGradientFill", &e.GradientFill) &&
            Bind(module, "EngPlgBlt", &e.PlgBlt) &&
            Bind(module, "EngTransparentBlt", &e.TransparentBlt);
  // The chain stops at the first missing name with earlier slots already set; this empties them
  // and frees the library.
  if (!ok) UnbindEngServices();
  return ok;
}

void UnbindEngServices() {
  g_eng = EngServices{};
  if (g_standin) {
    FreeLibrary(g_standin);
    g_standin = nullptr;
  }
}

// The reference stays valid across unbinding, but the pointers in it are then null.
const EngServices& Eng() { return g_eng; }

}  // namespace rasterdrv
