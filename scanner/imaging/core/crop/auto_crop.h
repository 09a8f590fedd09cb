// Automatic crop: the box and tilt of one document lying on a dark ground in
// a colour preview, in three forms (plain, with a limit rectangle, and with
// a fitted rectangle and the document's own size).
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace pix {

// Pictures are 24-bit views (shared/image_view.h); `CropImage` is the name
// the benchmarks give them.
using CropImage = pixrec::ImageView;

// What a crop found: all zeros when nothing; the plain box with angle 0
// when the tilt could not be told; otherwise the tilt in degrees (a
// counterclockwise turn t gives t, a clockwise one 360 - t). `second` is the
// document's own size centred on it (Pro only; the box when there is no tilt).
struct CropResult {
  ImageRect box{0, 0, 0, 0};
  float angle = 0.0f;
  ImageRect second{0, 0, 0, 0};
};

// A null area is the whole picture; an area reaching outside the picture is
// held inside it, and one with no pixel inside finds nothing. A null limit is
// the whole picture.
CropResult AutoCropColor(const CropImage& picture, const ImageRect* area);
CropResult AutoCropColorEx(const CropImage& picture, const ImageRect* area, const ImageRect* limit);
CropResult AutoCropColorPro(const CropImage& picture, const ImageRect* area, const ImageRect* limit);

}  // namespace pix
