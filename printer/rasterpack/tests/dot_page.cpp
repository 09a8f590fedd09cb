// Dot page: ink split and ordered dither of the shared test page.
#include "printer/rasterpack/tests/dot_page.h"

#include <algorithm>
#include <cstring>

namespace rptest {
namespace {

// 16 x 16 Bayer thresholds 0..255.
struct Bayer {
  std::uint8_t t[16][16];
  Bayer() {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int v = 0;
        for (int bit = 0; bit < 4; ++bit) {
          int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
          v |= ((xb ^ yb) << (2 * (3 - bit) + 1)) | (yb << (2 * (3 - bit)));
        }
        t[y][x] = static_cast<std::uint8_t>(v);
      }
  }
};

const Bayer& Matrix() {
  static const Bayer b;
  return b;
}

void Inks(int planes, const std::uint8_t* rgb, int* ink) {
  const int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
  const int k = std::min(c, std::min(m, y));
  auto dark = [](int v) { return v < 128 ? 0 : 2 * v - 255; };
  auto light = [](int v) { return v < 128 ? 2 * v : 2 * (255 - v) + 1; };
  switch (planes) {
    case 1: ink[0] = (c * 77 + m * 150 + y * 29) >> 8; break;
    case 3: ink[0] = c, ink[1] = m, ink[2] = y; break;
    case 4: ink[0] = c - k, ink[1] = m - k, ink[2] = y - k, ink[3] = k; break;
    default:
      ink[0] = dark(c - k), ink[1] = dark(m - k), ink[2] = y - k, ink[3] = k;
      ink[4] = light(c - k), ink[5] = light(m - k);
      break;
  }
}

}  // namespace

DotPage::DotPage(const testpage::PageFormat& page, int planes, int linesPerRow, int dotsPerPixel, int lineBytes,
                 int rows)
    : page_(page),
      planes_(planes),
      linesPerRow_(linesPerRow),
      dotsPerPixel_(dotsPerPixel),
      lineBytes_(lineBytes),
      rows_(std::min(rows, page.height)) {}

bool DotPage::Line(int y, int j, std::uint8_t* out, int* first, int* end) const {
  std::memset(out, 0, static_cast<std::size_t>(planes_) * lineBytes_);
  const int dots = lineBytes_ * 8;
  const int pixels = std::min(page_.width, dots / dotsPerPixel_);
  // The ink values of a row are made once for all its lines.
  if (y != cachedRow_) {
    std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(page_.width));
    testpage::RenderRowRGB(page_, y, rgb.data());
    inks_.assign(static_cast<std::size_t>(planes_) * pixels, 0);
    for (int x = 0; x < pixels; ++x) {
      int ink[6];
      Inks(planes_, &rgb[3 * static_cast<std::size_t>(x)], ink);
      // About half of full coverage at most: an inkjet's dots overlap.
      for (int p = 0; p < planes_; ++p) inks_[static_cast<std::size_t>(p) * pixels + x] = static_cast<std::uint8_t>(ink[p] * 140 / 255);
    }
    cachedRow_ = y;
  }
  const Bayer& bayer = Matrix();
  const int line = y * linesPerRow_ + j;
  for (int p = 0; p < planes_; ++p) {
    const std::uint8_t* values = inks_.data() + static_cast<std::size_t>(p) * pixels;
    const std::uint8_t* thresholds = bayer.t[(line + 5 * p) & 15];
    std::uint8_t* plane = out + static_cast<std::size_t>(p) * lineBytes_;
    for (int x = 0; x < pixels; ++x) {
      const int v = values[x];
      if (v == 0) continue;
      for (int i = 0; i < dotsPerPixel_; ++i) {
        const int dot = x * dotsPerPixel_ + i;
        if (v > thresholds[(dot + 3 * p) & 15]) plane[dot >> 3] |= static_cast<std::uint8_t>(0x80 >> (dot & 7));
      }
    }
  }
  int lo = lineBytes_, hi = 0;
  for (int p = 0; p < planes_; ++p) {
    const std::uint8_t* plane = out + static_cast<std::size_t>(p) * lineBytes_;
    for (int b = 0; b < lineBytes_; ++b)
      if (plane[b]) {
        lo = std::min(lo, b);
        break;
      }
    for (int b = lineBytes_ - 1; b >= 0; --b)
      if (plane[b]) {
        hi = std::max(hi, b + 1);
        break;
      }
  }
  *first = lo;
  *end = hi;
  return hi > 0;
}

}  // namespace rptest
