// The film histogram (R, G, B) and the map histogram (R, G, B, luminance)
// of a table set, counted from 24-bit images.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

void ResetTPOHistogram(TableSet& set);
void ResetMapHistogram(TableSet& set);
// Channel 0..2 (film) or 0..3 (map); any other channel gives channel 0.
std::uint32_t* GetTPOHistogram(TableSet& set, std::int32_t channel);
std::uint32_t* GetMapHistogram(TableSet& set, std::int32_t channel);

// Reset, then count the clipped rectangle. Mode 0 counts every pixel; any
// other mode counts the inverted values of the pixels whose R lies within
// the 2 % clip points of the rectangle's R values below 255.
void StatistTPOHistogram(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, std::int32_t mode);
// Reset, then count the clipped rectangle; one-channel images (colour
// false) have one byte per pixel, which counts into all four.
void StatistMapHistogram(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, bool colour);

struct ClipPoints {
  int low, high;
};
// The levels where a 256-entry histogram's share `share` of counts is cut
// off at either end (low 0..255, high 1..255).
ClipPoints HistogramClipPoints(const std::uint32_t* histogram, double share);

}  // namespace tonegrid
