// The GDI engine services the driver calls, bound by name when the driver is
// enabled: from gdi32.dll where GDI provides them, else (in the trees that
// run tests only) from the engine stand-in that sits beside the driver.
#pragma once

#include <windows.h>
#include <winddi.h>

namespace rasterdrv {

struct EngServices {
  decltype(&EngCreateBitmap) CreateBitmap;
  decltype(&EngDeleteSurface) DeleteSurface;
  decltype(&EngAssociateSurface) AssociateSurface;
  decltype(&EngMarkBandingSurface) MarkBandingSurface;
  decltype(&EngEraseSurface) EraseSurface;
  decltype(&EngLockSurface) LockSurface;
  decltype(&EngUnlockSurface) UnlockSurface;
  decltype(&EngCheckAbort) CheckAbort;
  decltype(&EngCreatePalette) CreatePalette;
  decltype(&EngBitBlt) BitBlt;
  decltype(&EngStretchBlt) StretchBlt;
  decltype(&EngStretchBltROP) StretchBltROP;
  decltype(&EngCopyBits) CopyBits;
  decltype(&EngPaint) Paint;
  decltype(&EngTextOut) TextOut;
  decltype(&EngStrokePath) StrokePath;
  decltype(&EngFillPath) FillPath;
  decltype(&EngStrokeAndFillPath) StrokeAndFillPath;
  decltype(&EngAlphaBlend) AlphaBlend;
  decltype(&EngGradientFill) GradientFill;
  decltype(&EngPlgBlt) PlgBlt;
  decltype(&EngTransparentBlt) TransparentBlt;
};

// Binds every service; false when one is missing in both places.
bool BindEngServices(HMODULE driver_module);
void UnbindEngServices();
const EngServices& Eng();

}  // namespace rasterdrv
