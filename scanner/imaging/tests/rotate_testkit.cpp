// Pictures and right-angle mapping for the rotation tests.
#include "scanner/imaging/tests/rotate_testkit.h"

#include <cmath>

#include "shared/image_process_info.h"

namespace rotate_test {

// Holds test images in the three pixel formats and addresses them in image order, whatever their
// order in memory. Row turns an image row into an address, and At, Set and BandStart go through
// it, so bottomUp is dealt with there alone; Pattern and Smooth fill pictures through Set. The
// constructor computes the stride before sizing the buffer, which relies on `stride` being
// declared ahead of `bytes`. Positions are not range-checked.
Picture::Picture(std::uint8_t t, std::uint32_t w, std::uint32_t h, bool up, std::uint8_t fill)
    : type(t),
      width(w),
      height(h),
      stride(static_cast<std::uint32_t>(t == pixrec::PIXEL_BW     ? pixrec::LineBytesBW(w)
                                        : t == pixrec::PIXEL_GRAY ? pixrec::LineBytesGray(w)
                                                                  : pixrec::LineBytesColor(w))),
      bottomUp(up),
      bytes(std::size_t{stride} * h, fill) {}

std::uint8_t* Picture::Row(std::uint32_t y) { return bytes.data() + std::size_t{bottomUp ? height - 1 - y : y} * stride; }

const std::uint8_t* Picture::Row(std::uint32_t y) const {
  return bytes.data() + std::size_t{bottomUp ? height - 1 - y : y} * stride;
}

int Picture::Channels() const { return type == pixrec::PIXEL_COLOR ? 3 : 1; }

int Picture::At(std::uint32_t x, std::uint32_t y, int c) const {
  const std::uint8_t* r = Row(y);
  // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1. The channel is ignored here.
  if (type == pixrec::PIXEL_BW) return (r[x / 8] >> (7 - x % 8)) & 1;
  return r[x * Channels() + c];
}

void Picture::Set(std::uint32_t x, std::uint32_t y, int c, int v) {
  std::uint8_t* r = Row(y);
  if (type == pixrec::PIXEL_BW) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    // Changes one bit and keeps the other seven pixels of the byte.
    r[x / 8] = static_cast<std::uint8_t>(v ? r[x / 8] | mask : r[x / 8] & ~mask);
    return;
  }
  r[x * Channels() + c] = static_cast<std::uint8_t>(v);
}

Picture Pattern(std::uint8_t type, std::uint32_t width, std::uint32_t height, bool bottomUp, std::uint32_t seed) {
  Picture p(type, width, height, bottomUp);
  std::uint32_t s = seed * 2654435761u + 1;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < p.Channels(); ++c) {
        s = s * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the upper half is used.
        const std::uint32_t r = s >> 16;
        // 10 + r % 231 spans 10 to 240.
        p.Set(x, y, c, type == pixrec::PIXEL_BW ? static_cast<int>(r & 1) : static_cast<int>(10 + r % 231));
      }
  return p;
}

Picture Smooth(std::uint8_t type, std::uint32_t width, std::uint32_t height, bool bottomUp) {
  Picture p(type, width, height, bottomUp);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < p.Channels(); ++c) {
        const double v = 120 + 100 * std::sin(0.05 * x + 0.03 * y + c) * std::cos(0.02 * y - 0.04 * x);
        p.Set(x, y, c, type == pixrec::PIXEL_BW ? (v > 120 ? 1 : 0) : static_cast<int>(v));
      }
  return p;
}

// A quarter turn gives an H x W result. For a 4 x 3 source at 90 degrees pixel (0, 0) lands at (2,
// 0), the top right corner, so the turn is clockwise.
void MapRight(int angle, std::uint32_t W, std::uint32_t H, std::uint32_t x, std::uint32_t y, std::uint32_t* X,
              std::uint32_t* Y) {
  switch (angle) {
    case 90:
      *X = H - 1 - y;
      *Y = x;
      break;
    case 180:
      *X = W - 1 - x;
      *Y = H - 1 - y;
      break;
    case 270:
      *X = y;
      *Y = W - 1 - x;
      break;
    default:
      *X = x;
      *Y = y;
  }
}

// In a bottom-up picture later rows have lower addresses: with height 10, rows 2 to 4 are stored
// rows 7 to 5, so the band starts at image row 4. `lines` must be at least 1 and the band must lie
// in the picture.
const std::uint8_t* BandStart(const Picture& p, std::uint32_t first, std::uint32_t lines) {
  return p.Row(p.bottomUp ? first + lines - 1 : first);
}

}  // namespace rotate_test
