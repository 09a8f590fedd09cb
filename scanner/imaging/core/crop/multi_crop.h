// Multi-crop: photographs lying side by side on the glass, found as
// 8-connected components of marked pixels and returned as box lists that
// the library owns.
#pragma once

#include <cstdint>

#include "shared/crop_lists.h"
#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace pix {

// Pictures are 24-bit views (shared/image_view.h); `MultiCropImage` is the
// name the benchmarks give them.
using MultiCropImage = pixrec::ImageView;

// Elements from the C heap (null when it refuses); the Del functions free
// one and answer its successor (null for null).
RectListElement* NewRectElement(const ImageRect& box);
RectListElement* DelRectElement(RectListElement* element);
AutoCropRectListElement* NewAutoCropElement();
AutoCropRectListElement* DelAutoCropElement(AutoCropRectListElement* element);

// Flags of AutoMultiCropColor.
enum MultiCropFlags : std::uint8_t { kMultiSeveral = 0x01, kMultiTilt = 0x02 };

// The number of boxes (the list in *head, the last found first), 0 with a
// null head for none, -1 for bad arguments (a null or non-empty head among
// them), the head then untouched. A working buffer the heap refuses: 0.
std::int32_t GetMultiCropRectColor(const MultiCropImage& picture, RectListElement** head, const ImageRect* rect,
                                   std::uint8_t levelLimit, std::uint8_t spreadLimit, float gamma);
std::int32_t GetMultiCropRectColorEx(const MultiCropImage& picture, RectListElement** head, const ImageRect* rect,
                                     std::uint8_t gradientLimit, std::int32_t dpi);
std::int32_t AutoMultiCropColor(const MultiCropImage& picture, AutoCropRectListElement** head, std::uint8_t flags,
                                const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi);

}  // namespace pix
