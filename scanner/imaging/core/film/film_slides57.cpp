// Mounted slides in the 5 x 7 holder: six positions in two columns, each
// found by its mount edge and centred by the light beside it; the film
// window's brighter sides tell landscape from portrait.
#include "scanner/imaging/core/film/film_internal.h"

namespace pix {
namespace {

using film::Box;
using film::ByteSum;
using film::SumBytes;

constexpr int kHalfLevel = 128;
constexpr int kDarkHolder = 10;
constexpr int kWindowLow = 10, kWindowHigh = 250;
constexpr int kLitByte = 10;

// Mean byte rounded half up; -1 for nothing inside the image.
std::int64_t RoundedMean(const ByteSum& s) {
  if (s.bytes == 0) return -1;
  return static_cast<std::int64_t>((2 * s.sum + s.bytes) / (2 * s.bytes));
}
std::int64_t TruncMean(const ByteSum& s) { return s.bytes == 0 ? -1 : static_cast<std::int64_t>(s.sum / s.bytes); }

struct Placed {
  const pixrec::ImageView& img;
  double k;
  std::int32_t S(std::int16_t v) const { return film::RoundScaled(v, k); }
  ImageRect At(const Box& b, std::int32_t cx, std::int32_t cy) const {
    return ImageRect{cx + S(b[0]), cy + S(b[1]), cx + S(b[2]), cy + S(b[3])};
  }
};

// The mount edge: the column where the walk first changes between dark and
// bright (the last bright column when it turns dark); -1 for no change.
std::int32_t MountEdge(const Placed& p, std::int32_t x0, std::int32_t y0) {
  const Box& e = film::kSlides5x7.edgeSearch;
  const std::int32_t top = y0 + p.S(e[1]), bottom = y0 + p.S(e[3]);
  int state = -1;
  for (std::int32_t x = x0 + p.S(e[0]); x <= x0 + p.S(e[2]); ++x) {
    const std::int64_t v = RoundedMean(SumBytes(p.img, ImageRect{x, top, x, bottom}));
    if (v < 0) return -1;
    const int bright = v >= kHalfLevel ? 1 : 0;
    if (state >= 0 && bright != state) return bright ? x : x - 1;
    state = bright;
  }
  return -1;
}

// The slide's vertical centre from the bright rows of the strip beside the
// mount edge; -1 when there are none.
std::int32_t VerticalCentre(const Placed& p, std::int32_t from, std::int32_t to, std::int32_t y0) {
  const film::Slides5x7& t = film::kSlides5x7;
  auto value = [&](std::int32_t y) { return RoundedMean(SumBytes(p.img, ImageRect{from, y, to, y})); };
  const std::int32_t first = y0 + p.S(t.sideTop), last = y0 + p.S(t.sideBottom);
  std::int32_t top = -1, bottom = -1;
  for (std::int32_t y = first; y <= last && top < 0; ++y)
    if (value(y) > kHalfLevel) top = y;
  for (std::int32_t y = last; y >= first && bottom < 0; --y)
    if (value(y) > kHalfLevel) bottom = y;
  if (top < 0 || bottom < 0) return -1;
  return value(bottom) >= value(top) ? (top + bottom + 1) / 2 : (top + bottom) / 2;
}

// The brightest side probe (1 left, 2 right, 3 above, 4 below), the first of
// equals; by lit bytes when every side is dark.
int BrightestSide(const Placed& p, std::int32_t cx, std::int32_t cy) {
  std::int64_t mean[5] = {}, lit[5] = {};
  for (int i = 1; i <= 4; ++i) {
    ImageRect r = p.At(film::kSlides5x7.probes[i], cx, cy);
    mean[i] = TruncMean(SumBytes(p.img, r));
    if (!ClipToImage(p.img, r)) continue;
    for (std::int32_t y = r.top; y <= r.bottom; ++y) {
      const std::uint8_t* px = p.img.Row(y) + static_cast<std::size_t>(r.left) * 3;
      for (std::int32_t b = 0; b < (r.right - r.left + 1) * 3; ++b) lit[i] += px[b] >= kLitByte ? 1 : 0;
    }
  }
  int g = 1;
  for (int i = 2; i <= 4; ++i)
    if (mean[i] > mean[g]) g = i;
  if (mean[g] >= kLitByte) return g;
  g = 1;
  for (int i = 2; i <= 4; ++i)
    if (lit[i] > lit[g]) g = i;
  return g;
}

}  // namespace

std::int32_t PositiveFrames5x7(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  pixrec::ImageView img{};
  if (!film::AcceptCall(image, bytesPerLine, width, height, dpi, frames, bottomUp, 5, 7, img)) return -2;
  const film::Slides5x7& t = film::kSlides5x7;
  const Placed p{img, dpi * 0.02};
  for (const Box& d : t.dividers)
    if (TruncMean(SumBytes(img, film::ScaledRect(d, p.k, true))) > kDarkHolder) return -1;

  film::FrameSink sink(frames, pixrec::kFramesPositive5x7);
  for (int k = 0; k < 6; ++k) {
    const bool leftColumn = k < 3;
    const std::int32_t x0 = p.S(t.starts[k][0]), y0 = p.S(t.starts[k][1]);
    const std::int32_t f = MountEdge(p, x0, y0);
    if (f < 0) continue;
    const std::int32_t cy = leftColumn ? VerticalCentre(p, f + p.S(t.sideFrom), f + p.S(t.sideTo), y0)
                                       : VerticalCentre(p, f - p.S(t.sideTo), f - p.S(t.sideFrom), y0);
    if (cy < 0) continue;
    const std::int32_t cx = f + p.S(leftColumn ? t.centreOffset : static_cast<std::int16_t>(-t.centreOffset));
    const std::int64_t centre = TruncMean(SumBytes(img, p.At(t.probes[0], cx, cy)));
    if (centre < kWindowLow || centre > kWindowHigh) continue;
    const int g = BrightestSide(p, cx, cy);
    sink.Add(p.At(g == 1 || g == 2 ? t.landscape : t.portrait, cx, cy));
  }
  return sink.count();
}

}  // namespace pix
