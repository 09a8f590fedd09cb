// Halftoned lines of the shared synthetic test page for a print mode: a
// simple ink split and an ordered dither stand in for the colour conversion
// and the halftone engine, so that tests and benchmarks feed rasterpack a
// fixed, photo-like page of dots.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/testpage/testpage.h"

namespace rptest {

class DotPage {
 public:
  // `rows` page rows of `page` (cut to the page's height) for a mode of
  // `planes` inks (1, 3, 4 or 6), `linesPerRow` lines per row and `dotsPerPixel` dots per
  // pixel (1, 2, 4 or 8) in lines of `lineBytes` bytes per plane; pixels
  // beyond the page's width stay white.
  DotPage(const testpage::PageFormat& page, int planes, int linesPerRow, int dotsPerPixel, int lineBytes, int rows);

  int rows() const { return rows_; }
  int lineBytes() const { return lineBytes_; }
  int planes() const { return planes_; }

  // Line j of page row y (planes one after the other). False when it has no
  // dot; else first and end are its first byte with a dot and one past the last.
  bool Line(int y, int j, std::uint8_t* out, int* first, int* end) const;

 private:
  testpage::PageFormat page_;
  int planes_, linesPerRow_, dotsPerPixel_, lineBytes_, rows_;
  int slots_;  // pixels across a line, white beyond the page's width
  // The dots of one pixel in its byte, by line modulo 16, plane, byte
  // parity, the pixel's place in the byte and its ink value: a line costs a
  // look-up per pixel instead of a comparison per dot.
  std::vector<std::uint8_t> bits_;
  mutable int cachedRow_ = -1;
  mutable std::vector<std::uint8_t> rgb_;
  mutable std::vector<std::uint8_t> inks_;  // the cached row's ink values, plane after plane
};

}  // namespace rptest
