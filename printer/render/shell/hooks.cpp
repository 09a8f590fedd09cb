// Drawing calls GDI makes on the banding surface: checked, then passed on to
// the engine unchanged, except that stretching in black-on-white mode is
// done in halftone mode (colour photographs would lose their colours).
#include "printer/render/shell/ddi.h"
#include "printer/render/shell/eng_services.h"
#include "printer/render/shell/pdev.h"
#include "shared/win/export_guard.h"

namespace rasterdrv {
namespace {

// Passes GDI's drawing calls on the banding surface to the engine services bound at driver enable.
// Each entry runs inside qwin::Guarded, lets CheckSurface test the destination, then calls the
// matching member of Eng(), so a refused surface or an aborted job ends in FALSE before the engine
// is reached. The pixels land in the band bitmap, which DrvNextBand later sends out. StretchMode
// serves the two stretch entries: BLACKONWHITE becomes HALFTONE, while another mode, such as
// COLORONCOLOR, comes back unchanged.
ULONG StretchMode(ULONG mode) { return mode == BLACKONWHITE ? HALFTONE : mode; }

}  // namespace

BOOL APIENTRY DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* org,
                            LINEATTRS* la, MIX mix) {
  return qwin::Guarded<BOOL>("DrvStrokePath", FALSE, [&]() -> BOOL {
    // The returned device is only tested, not used, since the engine works from the surface. The
    // call still matters: it also polls for an abort, so a cancelled job stops at its next drawing
    // call.
    if (!CheckSurface(pso)) return FALSE;
    return Eng().StrokePath(pso, ppo, pco, pxo, pbo, org, la, mix);
  });
}

BOOL APIENTRY DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* stroke,
                                   LINEATTRS* la, BRUSHOBJ* fill, POINTL* org, MIX mix, FLONG options) {
  return qwin::Guarded<BOOL>("DrvStrokeAndFillPath", FALSE, [&]() -> BOOL {
    if (!CheckSurface(pso)) return FALSE;
    // The stroke brush goes before the line attributes and the fill brush after them. Both are
    // BRUSHOBJ pointers, so swapping them would compile and paint the outline with the fill.
    return Eng().StrokeAndFillPath(pso, ppo, pco, pxo, stroke, la, fill, org, mix, options);
  });
}

BOOL APIENTRY DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix,
                          FLONG options) {
  return qwin::Guarded<BOOL>("DrvFillPath", FALSE, [&]() -> BOOL {
    if (!CheckSurface(pso)) return FALSE;
    return Eng().FillPath(pso, ppo, pco, pbo, org, mix, options);
  });
}

BOOL APIENTRY DrvBitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rdst,
                        POINTL* psrc, POINTL* pmask, BRUSHOBJ* pbo, POINTL* pbrush, ROP4 rop4) {
  return qwin::Guarded<BOOL>("DrvBitBlt", FALSE, [&]() -> BOOL {
    // Only the destination is checked. The source can be a bitmap that is not this driver's, or
    // null when the raster operation reads no source, so the same test on it would refuse valid
    // calls.
    if (!CheckSurface(dst)) return FALSE;
    return Eng().BitBlt(dst, src, mask, pco, pxlo, rdst, psrc, pmask, pbo, pbrush, rop4);
  });
}

BOOL APIENTRY DrvStretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                            COLORADJUSTMENT* pca, POINTL* htorg, RECTL* rdst, RECTL* rsrc, POINTL* pmask, ULONG mode) {
  return qwin::Guarded<BOOL>("DrvStretchBlt", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    // Only the mode is rewritten. The colour adjustment and the halftone origin go through as
    // given, and they matter once the mode is HALFTONE.
    return Eng().StretchBlt(dst, src, mask, pco, pxlo, pca, htorg, rdst, rsrc, pmask, StretchMode(mode));
  });
}

BOOL APIENTRY DrvCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rdst, POINTL* psrc) {
  return qwin::Guarded<BOOL>("DrvCopyBits", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    return Eng().CopyBits(dst, src, pco, pxlo, rdst, psrc);
  });
}

BOOL APIENTRY DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* org, MIX mix) {
  return qwin::Guarded<BOOL>("DrvPaint", FALSE, [&]() -> BOOL {
    if (!CheckSurface(pso)) return FALSE;
    return Eng().Paint(pso, pco, pbo, org, mix);
  });
}

BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* extra, RECTL* opaque,
                         BRUSHOBJ* fore, BRUSHOBJ* back, POINTL* org, MIX mix) {
  return qwin::Guarded<BOOL>("DrvTextOut", FALSE, [&]() -> BOOL {
    if (!CheckSurface(pso)) return FALSE;
    return Eng().TextOut(pso, pstro, pfo, pco, extra, opaque, fore, back, org, mix);
  });
}

BOOL APIENTRY DrvAlphaBlend(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rdst, RECTL* rsrc,
                            BLENDOBJ* blend) {
  return qwin::Guarded<BOOL>("DrvAlphaBlend", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    return Eng().AlphaBlend(dst, src, pco, pxlo, rdst, rsrc, blend);
  });
}

BOOL APIENTRY DrvGradientFill(SURFOBJ* dst, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* vertex, ULONG nvertex, PVOID mesh,
                              ULONG nmesh, RECTL* extents, POINTL* dither, ULONG mode) {
  return qwin::Guarded<BOOL>("DrvGradientFill", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    // The type of the mesh elements depends on the mode, rectangles or triangles, which is why
    // mesh is an untyped pointer with its own count.
    return Eng().GradientFill(dst, pco, pxlo, vertex, nvertex, mesh, nmesh, extents, dither, mode);
  });
}

BOOL APIENTRY DrvStretchBltROP(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               COLORADJUSTMENT* pca, POINTL* htorg, RECTL* rdst, RECTL* rsrc, POINTL* pmask, ULONG mode,
                               BRUSHOBJ* pbo, DWORD rop4) {
  return qwin::Guarded<BOOL>("DrvStretchBltROP", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    // Uses the same mode mapping as DrvStretchBlt, so an image looks alike whether or not it comes
    // with a raster operation.
    return Eng().StretchBltROP(dst, src, mask, pco, pxlo, pca, htorg, rdst, rsrc, pmask, StretchMode(mode), pbo, rop4);
  });
}

BOOL APIENTRY DrvPlgBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                        POINTL* org, POINTFIX* pptfx, RECTL* rsrc, POINTL* pmask, ULONG mode) {
  return qwin::Guarded<BOOL>("DrvPlgBlt", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    // The mode goes on as received here. The destination is given by corner points in fixed-point
    // coordinates, not by a rectangle.
    return Eng().PlgBlt(dst, src, mask, pco, pxlo, pca, org, pptfx, rsrc, pmask, mode);
  });
}

BOOL APIENTRY DrvTransparentBlt(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* rdst, RECTL* rsrc,
                                ULONG trans, ULONG reserved) {
  return qwin::Guarded<BOOL>("DrvTransparentBlt", FALSE, [&]() -> BOOL {
    if (!CheckSurface(dst)) return FALSE;
    // The transparent colour is in the source surface's format, so it is passed on without going
    // through pxlo.
    return Eng().TransparentBlt(dst, src, pco, pxlo, rdst, rsrc, trans, reserved);
  });
}

}  // namespace rasterdrv
