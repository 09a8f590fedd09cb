// Dot page: ink split and ordered dither of the shared test page.
#include "printer/rasterpack/tests/dot_page.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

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

// Ink amounts 0..255 of one pixel.
template <int planes>
void Inks(const std::uint8_t* rgb, int* ink) {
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

// A row's ink amounts, plane after plane `stride` apart; white pixels take
// none.
template <int planes>
void RowInks(const std::uint8_t* rgb, int pixels, std::size_t stride, std::uint8_t* inks) {
  for (int x = 0; x < pixels; ++x, rgb += 3) {
    if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255) continue;
    int ink[planes];
    Inks<planes>(rgb, ink);
    for (int p = 0; p < planes; ++p) inks[p * stride + x] = static_cast<std::uint8_t>(ink[p]);
  }
}

// One plane of a line: byte b holds `perByte` pixels, each a look-up in the
// table of its place and of the byte's parity.
// Widens [*lo, *hi) to the plane's bytes with dots.
template <int perByte>
void DitherPlane(const std::uint8_t* values, const std::uint8_t* even, const std::uint8_t* odd, int lineBytes,
                 std::uint8_t* out, int* lo, int* hi) {
  int first = -1, last = -1;
  auto dither = [&](int b, const std::uint8_t* table) {
    const std::uint8_t* v = values + static_cast<std::size_t>(b) * perByte;
    unsigned bits = 0;
    for (int s = 0; s < perByte; ++s) bits |= table[s * 256 + v[s]];
    out[b] = static_cast<std::uint8_t>(bits);
    if (bits) {
      if (first < 0) first = b;
      last = b;
    }
  };
  int b = 0;
  for (; b + 1 < lineBytes; b += 2) {
    dither(b, even);
    dither(b + 1, odd);
  }
  if (b < lineBytes) dither(b, even);
  if (first >= 0) {
    *lo = std::min(*lo, first);
    *hi = std::max(*hi, last + 1);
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
      rows_(std::min(rows, page.height)),
      slots_(lineBytes * 8 / std::max(1, dotsPerPixel)) {
  if (planes != 1 && planes != 3 && planes != 4 && planes != 6) throw std::invalid_argument("planes must be 1, 3, 4 or 6");
  if (dotsPerPixel != 1 && dotsPerPixel != 2 && dotsPerPixel != 4 && dotsPerPixel != 8)
    throw std::invalid_argument("dots per pixel must be 1, 2, 4 or 8");
  // Dot i of line n on plane p is set where the pixel's ink, scaled to
  // about half of full coverage at most (an inkjet's dots overlap), is
  // above threshold [(n + 5p) mod 16][(i + 3p) mod 16]; a byte's dots are
  // i mod 16 = 0..7 or 8..15 by its parity.
  const Bayer& bayer = Matrix();
  const int perByte = 8 / dotsPerPixel;
  bits_.assign(static_cast<std::size_t>(16) * planes * 2 * perByte * 256, 0);
  std::uint8_t* t = bits_.data();
  for (int n = 0; n < 16; ++n)
    for (int p = 0; p < planes; ++p)
      for (int parity = 0; parity < 2; ++parity)
        for (int s = 0; s < perByte; ++s, t += 256)
          for (int ink = 0; ink < 256; ++ink) {
            const int v = ink * 140 / 255;
            unsigned bits = 0;
            for (int i = 0; i < dotsPerPixel; ++i) {
              const int k = s * dotsPerPixel + i;  // the dot's place in its byte
              if (v > bayer.t[(n + 5 * p) & 15][(8 * parity + k + 3 * p) & 15]) bits |= 0x80u >> k;
            }
            t[ink] = static_cast<std::uint8_t>(bits);
          }
}

bool DotPage::Line(int y, int j, std::uint8_t* out, int* first, int* end) const {
  const int pixels = std::min(page_.width, slots_);
  // The ink values of a row are made once for all its lines.
  if (y != cachedRow_) {
    rgb_.resize(3 * static_cast<std::size_t>(page_.width));
    testpage::RenderRowRGB(page_, y, rgb_.data());
    inks_.assign(static_cast<std::size_t>(planes_) * slots_, 0);
    const std::size_t stride = static_cast<std::size_t>(slots_);
    switch (planes_) {
      case 1: RowInks<1>(rgb_.data(), pixels, stride, inks_.data()); break;
      case 3: RowInks<3>(rgb_.data(), pixels, stride, inks_.data()); break;
      case 4: RowInks<4>(rgb_.data(), pixels, stride, inks_.data()); break;
      default: RowInks<6>(rgb_.data(), pixels, stride, inks_.data()); break;
    }
    cachedRow_ = y;
  }
  const int perByte = 8 / dotsPerPixel_;
  const std::size_t tableBytes = static_cast<std::size_t>(perByte) * 256;
  const int n = (y * linesPerRow_ + j) & 15;
  int lo = lineBytes_, hi = 0;
  for (int p = 0; p < planes_; ++p) {
    const std::uint8_t* values = inks_.data() + static_cast<std::size_t>(p) * slots_;
    const std::uint8_t* even = bits_.data() + (static_cast<std::size_t>(n) * planes_ + p) * 2 * tableBytes;
    std::uint8_t* plane = out + static_cast<std::size_t>(p) * lineBytes_;
    switch (perByte) {
      case 1: DitherPlane<1>(values, even, even + tableBytes, lineBytes_, plane, &lo, &hi); break;
      case 2: DitherPlane<2>(values, even, even + tableBytes, lineBytes_, plane, &lo, &hi); break;
      case 4: DitherPlane<4>(values, even, even + tableBytes, lineBytes_, plane, &lo, &hi); break;
      default: DitherPlane<8>(values, even, even + tableBytes, lineBytes_, plane, &lo, &hi); break;
    }
  }
  *first = lo;
  *end = hi;
  return hi > 0;
}

}  // namespace rptest
