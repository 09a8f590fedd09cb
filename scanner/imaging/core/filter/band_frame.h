// What the band filters (neighbourhood filters, descreen) share: their
// arguments and checks, and the area a call works on, in band mode a band of
// the image and in rectangle mode a rectangle taken as an image of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/base/image_geometry.h"
#include "shared/image_process_info.h"

namespace pix {

// One call's arguments, as the band exports take them.
struct FilterBand {
  const std::uint8_t* src;
  std::uint8_t* dst;  // may be src
  std::uint32_t bytesPerLine;
  std::uint32_t width;
  std::uint32_t lines;    // of this band; in rectangle mode of the image
  std::uint8_t bottomUp;  // 1 = bottom-up buffers
  std::uint8_t position;  // pixrec::BAND_*, BAND_RECT for rectangle mode
  std::uint8_t* history;  // the filter's history lines; band mode only
  const ImageRect* rect;  // rectangle mode; null = the whole image
};

// 11 null buffer, or null history in band mode; 9 bytes per line, lines or
// width 0; 13 a position above BAND_RECT, or lines shorter than their
// pixels; 0 when the call may go on.
std::uint8_t CheckBandFilter(const FilterBand& band, std::uint32_t bpp);

inline bool StartsImage(std::uint8_t position) {
  return position == pixrec::BAND_FIRST || position == pixrec::BAND_SINGLE;
}

// The lines of a call's area in image order, from its left column.
struct Area {
  LineWalk src{nullptr, 0, 0, false};
  LineWalk dst{nullptr, 0, 0, false};
  std::uint32_t width = 0;    // pixels
  std::uint32_t lines = 0;    // source lines
  std::uint32_t outputs = 0;  // output lines
};

// The area of a filter whose output lags `lookAhead` lines behind its
// input: a band (which gives that many lines less when it starts the image)
// or the rectangle (null: the whole image) put in order and inside the
// image. False for a rectangle of `lookAhead` pixels or less either way,
// which leaves the filter nothing to work on.
bool CallArea(const FilterBand& band, std::uint32_t bpp, std::uint32_t lookAhead, Area* area);

// The colour pixels of a window ranked by the luminance key (3 red + 6
// green + blue) / 10, red the first byte of a pixel top-down and the third
// bottom-up: columns x + first .. x + last of each line. Of equal keys the
// earlier in the window (lines in order, then columns right) ranks lower.
// `ranked` receives the pixels' addresses, the lowest key first; returns
// their count (at most 16).
int RankByLuminance(const std::uint8_t* const* lines, int lineCount, std::ptrdiff_t x, int first, int last,
                    bool bottomUp, const std::uint8_t** ranked);

}  // namespace pix
