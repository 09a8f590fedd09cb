// Stand-in for the GDI engine services a user-mode printer driver calls
// (Wine's GDI has none): surfaces and banding, association and hooks,
// palettes, the abort check and the drawing calls the driver passes on.
#include <windows.h>
#include <winddi.h>

#include <map>
#include <new>

#include "platform/gdiengine/gdiengine.h"
#include "platform/gdiengine/raster_ops.h"
#include "shared/win/export_guard.h"

namespace {

// Provides the Eng* calls of a printer driver on 24-bit bitmaps held in ordinary memory.
// EngCreateBitmap makes a Surface whose address serves as the handle, and EngLockSurface gives out
// the SURFOBJ inside it. Drawing calls check format and arguments, reduce the clip to one
// rectangle and pass views of the pixels to the gdiengine raster routines; what they cannot do
// fails with ERROR_NOT_SUPPORTED. The host must bind a device with GdiEngBindDevice before the
// driver can associate a surface with it. The device map is shared under g_lock, and the abort
// flag is read and written with interlocked calls.
constexpr ULONG kSurfaceMagic = 0x46525553;  // "SURF"

// The SURFOBJ lies inside this object, so pointers from EngLockSurface are valid only until
// EngDeleteSurface.
struct Surface {
  ULONG magic = kSurfaceMagic;
  SURFOBJ so{};
  FLONG hooks = 0;
  bool banding = false;
  // Set only when the pixels were allocated here; null means that the caller supplied them and
  // keeps ownership.
  void* owned_bits = nullptr;
};

struct Palette {
  ULONG mode;
};

// Guards g_devices. DllMain sets up both, so they exist before an export can be called.
CRITICAL_SECTION g_lock;
std::map<HDEV, DHPDEV>* g_devices = nullptr;
LONG g_abort = 0;

// The tag is read through the handle, so a non-null handle must point to a live Surface; null and
// a wrong tag give null.
Surface* FromHandle(HSURF h) {
  auto* s = reinterpret_cast<Surface*>(h);
  return (s && s->magic == kSurfaceMagic) ? s : nullptr;
}

// A true result also means that pso and pvScan0 are not null, which ViewOf relies on.
bool Is24(const SURFOBJ* so) { return so && so->iBitmapFormat == BMF_24BPP && so->pvScan0; }

// Starts at the top scan line with a signed stride, so top-down and bottom-up bitmaps need no
// separate treatment.
gdiengine::View ViewOf(SURFOBJ* so) {
  return {static_cast<std::uint8_t*>(so->pvScan0), so->sizlBitmap.cx, so->sizlBitmap.cy, so->lDelta};
}

gdiengine::Rect R(const RECTL& r) { return {r.left, r.top, r.right, r.bottom}; }

// The clip region: its bounds when it is a rectangle, the whole surface when
// trivial. Complex regions are not drawn by the host programs.
bool ClipRect(SURFOBJ* so, CLIPOBJ* pco, gdiengine::Rect* out) {
  gdiengine::Rect all = {0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    *out = all;
    return true;
  }
  // Intersecting with the surface keeps a clip larger than the bitmap from reaching past its
  // pixels.
  if (pco->iDComplexity == DC_RECT) {
    *out = gdiengine::Intersect(all, R(pco->rclBounds));
    return true;
  }
  // `out` is not written on this path, so callers must stop when the result is false.
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

BOOL NotSupported() {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

// ROP4 codes the host programs use.
constexpr ROP4 kSrcCopy = 0xCCCC, kPatCopy = 0xF0F0, kBlackness = 0x0000, kWhiteness = 0xFFFF;

}  // namespace

extern "C" {

HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  if (iFormat != BMF_24BPP || sizl.cx <= 0 || sizl.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A positive lWidth is taken as the stride in bytes. Otherwise rows are rounded up to 4 bytes: a
  // width of 5 needs 15 and gets (15 + 3) / 4 * 4 = 16.
  LONG stride = lWidth > 0 ? lWidth : (3 * sizl.cx + 3) / 4 * 4;
  auto* s = new (std::nothrow) Surface;
  if (!s) return nullptr;
  SIZE_T bytes = static_cast<SIZE_T>(stride) * static_cast<SIZE_T>(sizl.cy);
  if (!pvBits) {
    // Pages from VirtualAlloc start zeroed, so a new bitmap is black; bits passed in are left as
    // they are.
    pvBits = s->owned_bits = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!pvBits) {
      // The error code is set after the delete, so freeing the object cannot overwrite it.
      delete s;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  SURFOBJ& so = s->so;
  so.hsurf = reinterpret_cast<HSURF>(s);
  so.sizlBitmap = sizl;
  so.cjBits = static_cast<ULONG>(bytes);
  so.pvBits = pvBits;
  so.iBitmapFormat = BMF_24BPP;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = (fl & BMF_TOPDOWN) ? BMF_TOPDOWN : 0;
  if (fl & BMF_TOPDOWN) {
    so.pvScan0 = pvBits;
    so.lDelta = stride;
  } else {
    // Bottom-up rows: the top line is last in memory and the stride is negative. With stride 16
    // and height 10, pvScan0 is at byte 144 and the bottom line at byte 0.
    so.pvScan0 = static_cast<BYTE*>(pvBits) + static_cast<SIZE_T>(stride) * (sizl.cy - 1);
    so.lDelta = -stride;
  }
  return reinterpret_cast<HBITMAP>(s);
}

BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
  Surface* s = FromHandle(hsurf);
  if (!s) return FALSE;
  // Pixels supplied by the caller are not freed.
  if (s->owned_bits) VirtualFree(s->owned_bits, 0, MEM_RELEASE);
  s->magic = 0;
  delete s;
  return TRUE;
}

// No lock count is kept, so repeated locks return the same pointer and EngUnlockSurface has
// nothing to undo.
SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
  Surface* s = FromHandle(hsurf);
  return s ? &s->so : nullptr;
}

VOID APIENTRY EngUnlockSurface(SURFOBJ*) {}

BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  Surface* s = FromHandle(hsurf);
  if (!s) return FALSE;
  EnterCriticalSection(&g_lock);
  auto it = g_devices->find(hdev);
  // The handle is copied out under the lock, so the iterator is not used after the lock is
  // released.
  DHPDEV dhpdev = it == g_devices->end() ? nullptr : it->second;
  LeaveCriticalSection(&g_lock);
  if (!dhpdev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Written only once the device is found; a failed call leaves the surface as it was.
  s->so.hdev = hdev;
  s->so.dhpdev = dhpdev;
  s->hooks = flHooks;
  return TRUE;
}

BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf) {
  Surface* s = FromHandle(hsurf);
  if (!s) return FALSE;
  // Only records the mark, which the host reads back through GdiEngSurfaceInfo.
  s->banding = true;
  return TRUE;
}

BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!Is24(pso) || !prcl) return FALSE;
  gdiengine::FillRect(ViewOf(pso), R(*prcl), iColor);
  return TRUE;
}

// Comparing with 0 and exchanging for 0 changes nothing; it serves as an atomic read of the flag.
// The flag is one for the process, whatever surface is passed.
BOOL APIENTRY EngCheckAbort(SURFOBJ*) { return InterlockedCompareExchange(&g_abort, 0, 0) != 0; }

HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG, ULONG*, FLONG, FLONG, FLONG) {
  auto* p = new (std::nothrow) Palette{iMode};
  return reinterpret_cast<HPALETTE>(p);
}

// A null handle is harmless to delete and is reported as FALSE.
BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
  delete reinterpret_cast<Palette*>(hpal);
  return hpal != nullptr;
}

BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclTrg,
                        POINTL* pptlSrc, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  if (!Is24(psoTrg) || !prclTrg) return NotSupported();
  gdiengine::Rect clip;
  if (!ClipRect(psoTrg, pco, &clip)) return FALSE;
  // Used by the fills. The copy takes the whole target and the clip separately, because the source
  // point belongs to the unclipped corner: with target left 10, clip left 15 and source x 0, pixel
  // 15 must come from source x 5.
  gdiengine::Rect r = gdiengine::Intersect(R(*prclTrg), clip);
  // Each code handled repeats one ternary operation in both bytes, so the result does not depend
  // on a mask and the mask argument goes unnamed.
  switch (rop4) {
    case kSrcCopy:
      if (!Is24(psoSrc) || !pptlSrc) return NotSupported();
      gdiengine::CopyRect(ViewOf(psoTrg), R(*prclTrg), clip, ViewOf(psoSrc), pptlSrc->x, pptlSrc->y);
      return TRUE;
    case kPatCopy:
      // An iSolidColor of 0xFFFFFFFF marks a brush that is not a solid colour, for which there is
      // no single value to fill with.
      if (!pbo || pbo->iSolidColor == 0xFFFFFFFF) return NotSupported();
      gdiengine::FillRect(ViewOf(psoTrg), r, pbo->iSolidColor);
      return TRUE;
    case kBlackness:
      gdiengine::FillRect(ViewOf(psoTrg), r, 0x000000);
      return TRUE;
    case kWhiteness:
      gdiengine::FillRect(ViewOf(psoTrg), r, 0xFFFFFF);
      return TRUE;
    default:
      return NotSupported();
  }
}

BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*,
                            POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode) {
  if (!Is24(psoDest) || !Is24(psoSrc) || !prclDest || !prclSrc) return NotSupported();
  gdiengine::Rect clip;
  if (!ClipRect(psoDest, pco, &clip)) return FALSE;
  // Both rectangles go in whole, with the clip apart, so that clipping does not alter the scale.
  // HALFTONE turns the last argument on; other modes are treated alike.
  gdiengine::StretchRect(ViewOf(psoDest), R(*prclDest), clip, ViewOf(psoSrc), R(*prclSrc), iMode == HALFTONE);
  return TRUE;
}

BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                               POINTL* pptlMask, ULONG iMode, BRUSHOBJ*, DWORD rop4) {
  // With a plain source copy the brush plays no part, so the call can go to EngStretchBlt without
  // it.
  if (rop4 != kSrcCopy) return NotSupported();
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclDest,
                          POINTL* pptlSrc) {
  if (!Is24(psoDest) || !Is24(psoSrc) || !prclDest || !pptlSrc) return NotSupported();
  gdiengine::Rect clip;
  if (!ClipRect(psoDest, pco, &clip)) return FALSE;
  // The same copy as the source-copy case of EngBitBlt, with the target again left unclipped.
  gdiengine::CopyRect(ViewOf(psoDest), R(*prclDest), clip, ViewOf(psoSrc), pptlSrc->x, pptlSrc->y);
  return TRUE;
}

BOOL APIENTRY EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX) {
  if (!Is24(pso) || !pbo || pbo->iSolidColor == 0xFFFFFFFF) return NotSupported();
  gdiengine::Rect clip;
  if (!ClipRect(pso, pco, &clip)) return FALSE;
  // Paints the clip itself, so a null or trivial clip object fills the whole surface.
  gdiengine::FillRect(ViewOf(pso), clip, pbo->iSolidColor);
  return TRUE;
}

BOOL APIENTRY EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex,
                              PVOID pMesh, ULONG nMesh, RECTL*, POINTL*, ULONG ulMode) {
  // The mesh is read as GRADIENT_RECT entries, so triangle mode, whose entries differ, is refused
  // here.
  if (!Is24(psoDest) || !pVertex || !pMesh || (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V))
    return NotSupported();
  gdiengine::Rect clip;
  if (!ClipRect(psoDest, pco, &clip)) return FALSE;
  auto* rects = static_cast<GRADIENT_RECT*>(pMesh);
  auto colour = [](const TRIVERTEX& v) {
    // Vertex channels are 16 bits wide and their high byte is kept, with red lowest. Red 0xFF00,
    // green 0x8000 and blue 0 give 0x0080FF.
    return static_cast<std::uint32_t>((v.Red >> 8) | ((v.Green >> 8) << 8) | ((v.Blue >> 8) << 16));
  };
  for (ULONG i = 0; i < nMesh; ++i) {
    // Checked per entry before the vertices are used; rectangles drawn before a bad index stay
    // drawn.
    if (rects[i].UpperLeft >= nVertex || rects[i].LowerRight >= nVertex) return FALSE;
    const TRIVERTEX& a = pVertex[rects[i].UpperLeft];
    const TRIVERTEX& b = pVertex[rects[i].LowerRight];
    gdiengine::GradientRect(ViewOf(psoDest), {a.x, a.y, b.x, b.y}, clip, colour(a), colour(b),
                            ulMode == GRADIENT_FILL_RECT_V);
  }
  return TRUE;
}

// This call and the six after it touch none of their arguments and just report that the operation
// is not supported.
BOOL APIENTRY EngTransparentBlt(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG) {
  return NotSupported();
}
BOOL APIENTRY EngAlphaBlend(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*) {
  return NotSupported();
}
BOOL APIENTRY EngPlgBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, POINTFIX*,
                        RECTL*, POINTL*, ULONG) {
  return NotSupported();
}
BOOL APIENTRY EngTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return NotSupported();
}
BOOL APIENTRY EngStrokePath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX) {
  return NotSupported();
}
BOOL APIENTRY EngFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG) { return NotSupported(); }
BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*,
                                   MIX, FLONG) {
  return NotSupported();
}

// ---- Host side: what GDI itself would know ----

BOOL WINAPI GdiEngBindDevice(HDEV hdev, DHPDEV dhpdev) {
  EnterCriticalSection(&g_lock);
  // Inserting into the map can throw. The guard wraps just the map work, which leaves the release
  // of the lock outside it.
  BOOL ok = qwin::Guarded<BOOL>("GdiEngBindDevice", FALSE, [&] {
    // A null DHPDEV removes the binding, so later EngAssociateSurface calls for that device fail;
    // surfaces already associated keep their copy.
    if (dhpdev)
      (*g_devices)[hdev] = dhpdev;
    else
      g_devices->erase(hdev);
    return TRUE;
  });
  LeaveCriticalSection(&g_lock);
  return ok;
}

// Stays in force until set again; reading it does not clear it.
VOID WINAPI GdiEngSetAbort(BOOL abort) { InterlockedExchange(&g_abort, abort ? 1 : 0); }

BOOL WINAPI GdiEngSurfaceInfo(HSURF hsurf, FLONG* hooks, BOOL* banding) {
  Surface* s = FromHandle(hsurf);
  if (!s) return FALSE;
  // Either output pointer may be null when the caller does not need that value.
  if (hooks) *hooks = s->hooks;
  if (banding) *banding = s->banding;
  return TRUE;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_lock);
    g_devices = new std::map<HDEV, DHPDEV>;
  } else if (reason == DLL_PROCESS_DETACH) {
    // The map goes before the lock that guards it, the reverse of the setup. Thread notifications
    // do nothing.
    delete g_devices;
    DeleteCriticalSection(&g_lock);
  }
  return TRUE;
}
