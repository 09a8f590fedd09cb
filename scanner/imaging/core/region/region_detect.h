// Photo, text and film region detection over a 24-bit preview: the working
// data of one call, the region finder, the film strip and slide cutters
// and the whole call with its merging, offsets and order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/region/region_list.h"
#include "shared/auto_detect_info.h"
#include "shared/image_process_info.h"

namespace pix {

// The search rectangle copied top-down (rows of exactly 3 cw bytes, the
// picture's byte order), and for film the mask of the tone-mapped red
// channel, 0 out of range and near the holder's open areas.
struct WorkingData {
  HeapArray<std::uint8_t> image;
  HeapArray<std::uint8_t> mask;
  std::int32_t cw = 0, ch = 0;
  bool negative = false, positive = false;
  std::int32_t dpi = 0;  // after any halving
  float ppmm = 0.0f;
  // Row extents of the region being classified: first and last column per row.
  HeapArray<std::int32_t> first, last;

  bool film() const { return negative || positive; }
  std::size_t rowBytes() const { return 3 * static_cast<std::size_t>(cw); }
  const std::uint8_t* Row(std::int32_t y) const { return image.get() + static_cast<std::size_t>(y) * rowBytes(); }
  std::uint8_t Mask(std::int32_t x, std::int32_t y) const {
    return mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)];
  }
};

// The edge thresholds by 3 x 3 level, from the edge base.
void EdgeThresholds(std::uint8_t edgeBase, bool film, bool positive, std::uint32_t thr[256]);

// Builds the working data of a picture's search rectangle (top-down rows;
// `bottomUp` pictures are read from their last memory row); false without memory.
bool BuildWorkingData(const std::uint8_t* picture, std::size_t bytesPerLine, std::uint32_t lines, bool bottomUp,
                      const ImageRect& rect, std::uint8_t flags, std::int32_t dpi, WorkingData* wd);

// Regions of the working image pushed in front of `out`; false without memory.
bool FindRegions(WorkingData& wd, std::uint8_t flags, std::uint8_t edgeBase, RegionList* out);

// The film cutters: frames of the candidates added in front of `out`.
bool CutNegativeFrames(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out);
bool FitPositiveSlides(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out);

// The whole detection: the number of regions in *head, 0 for none (also
// without memory, the head then null), -1 for bad arguments (a head that
// was not null on entry is left as it was).
std::int32_t AutoDetectInfoColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t lines, RegionElement** head, std::uint8_t dib, std::uint8_t flags,
                                 const ImageRect* rect, std::uint8_t edgeBase, std::int32_t dpi);

// Pixels per millimetre at a resolution, in single precision.
inline float PixelsPerMm(std::int32_t dpi) { return static_cast<float>(dpi) * 0.03937008f; }
// x, cut toward zero, and x + 0.5 cut; held inside the 32-bit range (any
// resolution is taken, and lengths beyond a picture only find nothing).
inline std::int32_t Cut(double x) {
  if (!(x > -2147483648.0)) return x != x ? 0 : INT32_MIN;
  return x >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(x);
}
inline std::int32_t RoundHalf(double x) { return Cut(x + 0.5); }

}  // namespace pix
