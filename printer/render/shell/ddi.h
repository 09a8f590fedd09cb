// The driver functions GDI reaches through the function table.
#pragma once

#include <windows.h>
#include <winddi.h>

namespace rasterdrv {

// Device (pdev.cpp).
DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR log_address, ULONG patterns, HSURF* pattern_surfaces,
                              ULONG caps_size, GDIINFO* caps, ULONG devinfo_size, DEVINFO* devinfo, HDEV hdev,
                              LPWSTR device_name, HANDLE printer);
// GDI calls this once the device is set up and hands over its own HDEV, the handle that engine
// services such as EngAssociateSurface ask for.
VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev);
// Called when the DEVMODE changes within a document. Both devices exist at this point, so the
// running job's state can move to the new one before the old one is disabled.
BOOL APIENTRY DrvResetPDEV(DHPDEV old_pdev, DHPDEV new_pdev);

// Surface and document (surface.cpp).
HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev);
// Comes before DrvDisablePDEV for the same device.
VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev);
// From here on the calls get a SURFOBJ; its dhpdev member leads back to the value DrvEnablePDEV
// returned.
BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR doc_name, DWORD job_id);
// flags contains ED_ABORTDOC when the document is cancelled.
BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG flags);
BOOL APIENTRY DrvStartPage(SURFOBJ* pso);
BOOL APIENTRY DrvSendPage(SURFOBJ* pso);
BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL* origin);
// Ends the current band and reports the next origin; -1 in both coordinates tells GDI the page is
// done. A banding surface gets this call in place of DrvSendPage.
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL* origin);

// Drawing, passed on to the engine (hooks.cpp).
BOOL APIENTRY DrvStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX);
// The first brush strokes the outline and the second fills the inside.
BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*,
                                   MIX, FLONG);
BOOL APIENTRY DrvFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG);
// The surfaces are target, source and mask, in that order; source and mask may be null when the
// ROP4 needs neither.
BOOL APIENTRY DrvBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*, BRUSHOBJ*, POINTL*,
                        ROP4);
BOOL APIENTRY DrvStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                            RECTL*, POINTL*, ULONG);
BOOL APIENTRY DrvCopyBits(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*);
BOOL APIENTRY DrvPaint(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX);
BOOL APIENTRY DrvTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX);
BOOL APIENTRY DrvAlphaBlend(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*);
BOOL APIENTRY DrvGradientFill(SURFOBJ*, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*, POINTL*, ULONG);
BOOL APIENTRY DrvStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*,
                               RECTL*, POINTL*, ULONG, BRUSHOBJ*, DWORD);
BOOL APIENTRY DrvPlgBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, POINTFIX*, RECTL*,
                        POINTL*, ULONG);
BOOL APIENTRY DrvTransparentBlt(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG);

}  // namespace rasterdrv
