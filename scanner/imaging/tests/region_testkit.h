// Pictures for the region detection tests, made by code: member maps of
// turned rectangles, and 24-bit previews (white pages with photographs or
// text, negative strips, mounted slides) top-down RGB or bottom-up BGR.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/image_process_info.h"

namespace region_test {

using Bytes = std::vector<std::uint8_t>;

// A w x h member map holding a rw x rh rectangle centred on (cx, cy) and
// turned by `degrees` counterclockwise as displayed (its top edge rising to
// the right for a positive angle).
Bytes TurnedRectMap(int w, int h, double cx, double cy, double rw, double rh, double degrees);

struct Picture {
  std::uint32_t width, lines, bytesPerLine;
  bool bottomUp;
  Bytes data;

  Picture(std::uint32_t width, std::uint32_t lines, std::uint8_t fill = 255);
  // Pixel (x, y) in image order, channels red, green, blue.
  void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  const std::uint8_t* Pixel(int x, int y) const;
  // The same picture as the scan dialog holds a preview: bottom-up BGR,
  // lines padded to 4 bytes.
  Picture AsDib() const;
};

enum class Content { kColour, kGray, kText };

// A photograph (or a text block) filling the rectangle, turned by
// `degrees` about its centre as TurnedRectMap turns.
void PaintPhoto(Picture& p, const ImageRect& r, Content content, double degrees = 0.0);

// A vertical (or horizontal) 35 mm negative strip at `dpi`: a dark-orange
// base, frames of 24 x 35.5 mm at a 37.85 mm pitch starting `startMm` from
// the strip's end, `blank` the index of an unexposed frame (-1 none).
Picture NegativeStrip(std::uint32_t width, std::uint32_t lines, int dpi, int frames, int blank, bool horizontal,
                      ImageRect* strip);
// A mounted slide: a bright holder opening with a 23.5 x 35.4 mm picture.
Picture MountedSlide(std::uint32_t width, std::uint32_t lines, int dpi, ImageRect* picture);

inline int Mm(double mm, int dpi) { return static_cast<int>(mm * dpi / 25.4 + 0.5); }

}  // namespace region_test
