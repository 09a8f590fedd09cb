// An EMF+ player over GDI: draws the records of a metafile that GDI+
// recorded (the sheets of pageexport, the watermark of overlay) onto a DC,
// since Wine's GDI+ records EMF+ dual metafiles without their GDI records
// and plays them back empty. Covers what those metafiles hold: objects
// (brush, pen, font, image of a metafile or bitmap), world and page
// transforms, clip rectangles, DrawImage, DrawImagePoints, DrawString,
// DrawDriverString, DrawRects, FillRects; anything else is passed over with a
// debug line. Text alpha is blended against white (GDI draws opaque text).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/emfplus/emfplus_reader.h"

namespace emfplay {

// Plays `metafile` on `dc` (put into GM_ADVANCED) with `base` as the
// transform from the metafile's world to the DC's device space. The DC's
// transform and clip are restored afterwards.
void PlayEmfPlus(HDC dc, const emfplus::Metafile& metafile, const XFORM& base);

// Plays any enhanced metafile's bytes: EMF+ records through PlayEmfPlus
// (when it holds any), otherwise its GDI records with PlayEnhMetaFile
// mapped onto {0, 0, width, height}. False when the bytes are no metafile.
bool PlayMetafileBytes(HDC dc, const std::vector<std::uint8_t>& bytes, int width, int height);

XFORM Identity();
// a then b (a point goes through a first).
XFORM Then(const XFORM& a, const XFORM& b);

}  // namespace emfplay
