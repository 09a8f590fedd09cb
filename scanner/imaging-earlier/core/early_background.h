// The earlier build's background removal: the paper level measured in a
// strip near the end of the page, and pixels brighter than a threshold
// stretched so that level becomes white.
#pragma once

#include <cstdint>

#include "shared/image_view.h"

namespace pixcore {

// The source is read top-down whatever its bottom-up flag; gray lines are
// `width` bytes whatever its bytes per line, colour lines its bytes per line
// of blue, green, red pixels. The destination has the source's lines and may
// be its buffer. Mode 0 takes the brightest sample block as the paper, any
// other mode the darkest not below the threshold. A paper level of 0 copies
// the pixels unchanged; nothing happens for a null buffer, a size of 0 or
// colour lines shorter than their pixels.
void RemoveBackgroundGray(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold,
                          std::uint32_t mode);
void RemoveBackgroundColor(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold,
                           std::uint32_t mode);

namespace background {

// Single-precision HLS, each in 0..1 (hue in turns).
struct Hls {
  float h, l, s;
};
Hls ToHls(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Channels x 255, truncated: out[0] red, out[1] green, out[2] blue.
void FromHls(const Hls& hls, std::uint8_t out[3]);

// The stretch alone, with a paper level of 1 to 255.
void ApplyGray(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold, int reference);
void ApplyColor(const pixrec::ImageView& source, std::uint8_t* dst, std::int32_t threshold, int reference);

}  // namespace background
}  // namespace pixcore
