// RotateAngleColor and RotateAngleGray: run searches along the area's second
// rows and columns, and a line test over the corner's cut-off triangle.
#include "scanner/imaging/core/base/angle_math.h"
#include "scanner/imaging/core/crop/tilt_angle.h"

#include <algorithm>
#include <cmath>

#include "shared/image_view.h"

namespace pix {
namespace {

// The area's pixels (area coordinates, image order) as document or ground.
class Area {
 public:
  Area(const pixrec::ImageView& image, std::uint8_t threshold, const ImageRect& r, int bpp)
      : image_(image), threshold_(threshold), r_(r), bpp_(bpp), w(r.right - r.left + 1), h(r.bottom - r.top + 1) {}

  bool Document(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = image_.Row(r_.top + y) + static_cast<std::size_t>(r_.left + x) * bpp_;
    for (int c = 0; c < bpp_; ++c)
      if (p[c] >= threshold_) return true;
    return false;
  }

  // Walks `length` pixels from (x, y) by (dx, dy), staying inside the area:
  // the index of the third consecutive document pixel, or -1.
  std::int32_t Third(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, std::int32_t length) const {
    int run = 0;
    for (std::int32_t k = 0; k < length; ++k, x += dx, y += dy) {
      if (x < 0 || y < 0 || x >= w || y >= h) break;
      run = Document(x, y) ? run + 1 : 0;
      if (run == 3) return k;
    }
    return -1;
  }
  // The run search: the third pixel's index, or the walk's full length.
  std::int32_t Run(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, std::int32_t length) const {
    const std::int32_t k = Third(x, y, dx, dy, length);
    return k < 0 ? length : k;
  }

  // The line test over rows first..last: column(y) per row; three
  // consecutive document pixels fail it.
  template <typename Column>
  bool LineClear(std::int32_t first, std::int32_t last, Column column) const {
    int run = 0;
    for (std::int32_t y = first; y <= last; ++y) {
      const std::int32_t x = std::clamp(column(y), 0, w - 1);
      run = y >= 0 && y < h && Document(x, y) ? run + 1 : 0;
      if (run == 3) return false;
    }
    return true;
  }

 private:
  pixrec::ImageView image_;
  std::uint8_t threshold_;
  ImageRect r_;
  int bpp_;

 public:
  const std::int32_t w, h;
};

std::int32_t Trunc(double v) { return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }
double Slope(double rise, double run) { return run == 0.0 ? 0.0 : rise / run; }
double AsinOf(double a, double b) { return Asin(a / std::sqrt(a * a + b * b)); }

// The first corner that qualifies, in radians; 0 when none does.
double CornerAngle(const Area& a) {
  const std::int32_t W = a.w, H = a.h;
  const std::int32_t j = a.Run(0, 1, 1, 0, W), l = a.Run(1, 1, 0, 1, H);
  if (j >= 4 && l >= 4) {
    const double k = Slope(j - 4, l - 4);
    // With l = 4 the test is the single pixel (0, 0), which cannot fail it.
    const bool clear =
        l == 4 || a.LineClear(0, l - 4, [&](std::int32_t y) { return std::max(0, Trunc((j - 4) - k * y)); });
    if (clear) return AsinOf(l - 2, j - 2);
  }
  const std::int32_t tn = a.Third(W - 1, 1, -1, 0, W - 1);
  const std::int32_t n = tn < 0 ? 0 : W - 1 - tn;
  const std::int32_t o = a.Run(W - 2, 0, 0, 1, H);
  if (o >= 4 && n + 1 < W - 3) {
    const double k = Slope(W - n - 4, o - 4);
    if (a.LineClear(0, o - 4, [&](std::int32_t y) { return std::min(W - 1, Trunc(n + 4 + k * y)); }))
      return AsinOf(W - n - 3, o - 2);
  }
  const std::int32_t v = a.Run(0, H - 2, 1, 0, W);
  const std::int32_t tm = a.Third(1, H - 2, 0, -1, H - 1);
  const std::int32_t m = tm < 0 ? 0 : H - 1 - tm;
  if (m + 1 < H - 3 && v >= 4) {
    const std::int32_t b0 = m + 4;
    const double k = Slope(v - 4, H - b0);
    if (a.LineClear(b0, H - 1, [&](std::int32_t y) { return std::min(v - 4, Trunc(k * (y - b0))); }))
      return AsinOf(v - 2, H - m - 3);
  }
  const std::int32_t tn2 = a.Third(W - 1, H - 2, -1, 0, W - 1);
  const std::int32_t n2 = tn2 < 0 ? 0 : W - 1 - tn2;
  const std::int32_t tm2 = a.Third(W - 2, H - 2, 0, -1, H - 1);
  const std::int32_t m2 = tm2 < 0 ? 0 : H - 1 - tm2;
  if (m2 + 1 >= H - 3 || n2 + 1 >= W - 3) return 0.0;
  const std::int32_t d0 = m2 + 4;
  const double k = Slope(W - n2 - 4, H - d0);
  if (!a.LineClear(d0, H - 1, [&](std::int32_t y) { return std::min(W - 1, Trunc(n2 + 4 + k * (H - 1 - y))); }))
    return 0.0;
  return AsinOf(H - m2 - 3, W - n2 - 3);
}

}  // namespace

float RotateAngle(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                  bool bottomUp, std::uint8_t threshold, const ImageRect* area, int bytesPerPixel) {
  if (image == nullptr || width == 0 || height == 0 || width > (1u << 29) || height > (1u << 29) ||
      bytesPerLine < static_cast<std::uint64_t>(bytesPerPixel) * width)
    return 0.0f;
  const auto maxX = static_cast<std::int32_t>(width - 1), maxY = static_cast<std::int32_t>(height - 1);
  ImageRect r = area != nullptr ? *area : ImageRect{0, 0, maxX, maxY};
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  if (r.right < 0 || r.bottom < 0 || r.left > maxX || r.top > maxY) return 0.0f;
  r = ImageRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, maxX), std::min(r.bottom, maxY)};
  if (r.right - r.left + 1 < 5 || r.bottom - r.top + 1 < 5) return 0.0f;
  const pixrec::ImageView picture{image, bytesPerLine, width, height, bottomUp};
  const double deg = CornerAngle(Area(picture, threshold, r, bytesPerPixel)) * 57.2957805;
  return static_cast<float>(deg > 45 ? deg + 270 : deg);
}

}  // namespace pix
