// Film strips cut into frames by the pitch of the gaps between them: the
// method of the 5 x 7 holder (strips across or along) and the 8 x 10 holder.
#include <algorithm>
#include <array>
#include <cmath>

#include "scanner/imaging/core/film/film_internal.h"

namespace pix::film {
namespace {

// A rectangle in strip terms: a along the frames, b across the strip.
struct Span {
  std::int32_t a0, b0, a1, b1;
};

ImageRect ToImage(const Span& s, bool along) {
  return along ? ImageRect{s.b0, s.a0, s.b1, s.a1} : ImageRect{s.a0, s.b0, s.a1, s.b1};
}

// Edge modes as lying across: the along case turns columns into rows.
int Mode(int acrossMode, bool along) {
  constexpr int kAlong[] = {2, 3, 0, 1, 6, 7, 4, 5};
  return along ? kAlong[acrossMode] : acrossMode;
}

// The strip's film rectangle, or false when an edge is not found.
bool FindStrip(const pixrec::ImageView& img, const StripSearch& search, bool along, Span& s) {
  const std::int32_t a0 = ScanEdge(img, search.majorStart, Mode(0, along));
  const std::int32_t a1 = ScanEdge(img, search.majorEnd, Mode(1, along));
  const std::int32_t b0 = ScanEdge(img, search.minorStart, Mode(2, along));
  const std::int32_t b1 = ScanEdge(img, search.minorEnd, Mode(3, along));
  if (a0 < 0 || a1 < 0 || b0 < 0 || b1 < 0) return false;
  s = Span{a0 + 1, b0 + 1, a1 - 1, b1 - 1};
  // Then past any clear leader, each inside the rectangle as it stands.
  std::int32_t* edges[] = {&s.a0, &s.a1, &s.b0, &s.b1};
  for (int i = 0; i < 4; ++i) {
    const std::int32_t e = ScanEdge(img, ToImage(s, along), Mode(4 + i, along));
    if (e < 0) return false;
    *edges[i] = e;
  }
  return true;
}

// Truncated mean byte of each line across the band, along the strip.
std::vector<std::int32_t> Profile(const pixrec::ImageView& img, const Span& s, bool along) {
  const auto n = static_cast<std::size_t>(s.a1 - s.a0 + 1);
  const std::uint64_t bytes = static_cast<std::uint64_t>(s.b1 - s.b0 + 1) * 3;
  std::vector<std::uint64_t> sums;
  if (along) {
    sums.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto y = s.a0 + static_cast<std::int32_t>(i);
      sums[i] = SumBytes(img, ImageRect{s.b0, y, s.b1, y}).sum;
    }
  } else {
    sums = ColumnSums(img, ToImage(s, false));
  }
  std::vector<std::int32_t> profile(n);
  for (std::size_t i = 0; i < n; ++i) profile[i] = static_cast<std::int32_t>(sums[i] / bytes);
  return profile;
}

}  // namespace

void FramesOfStrip(const pixrec::ImageView& img, const StripSearch& search, const StripForm& form, FrameSink& sink) {
  Span s{};
  if (!FindStrip(img, search, form.along, s)) return;
  const std::int32_t d = s.b1 - s.b0;
  if (d + 1 < form.band) return;
  // Keep a band of exactly `band` lines, nudged toward the brighter side.
  const Span first{s.a0, s.b0, s.a1, s.b0}, last{s.a0, s.b1, s.a1, s.b1};
  const bool lastBrighter =
      RegionMean(img, ToImage(last, form.along), false, 0) > RegionMean(img, ToImage(first, form.along), false, 0);
  s.b0 += lastBrighter ? (d - form.band + 1) / 2 : (d - form.band + 2) / 2;
  s.b1 = s.b0 + form.band - 1;

  const int g = FoldInteger(Profile(img, s, form.along), form.pitch);
  const double p = form.pitch;
  const double half = form.length / 2.0;
  double c = s.a0 + g - p / 2;  // a frame centre, half a pitch from the brightest gap
  while (c >= s.a0) c -= p;
  for (c += p; c <= s.a1 && !sink.Full(); c += p) {
    const Span frame{std::max(static_cast<std::int32_t>(std::floor(c - half + 0.5)), s.a0), s.b0,
                     std::min(static_cast<std::int32_t>(std::floor(c + half + 0.5)), s.a1), s.b1};
    sink.Add(ToImage(frame, form.along));
  }
}

int StripsLie(float u, float v) {
  if ((u < kEdgeRatio && v < kEdgeRatio) || (u > kEdgeRatio && v > kEdgeRatio)) return -1;
  return u >= v ? 1 : 0;
}

}  // namespace pix::film

namespace pix {

std::int32_t NegativeFrames5x7(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  using namespace film;
  pixrec::ImageView img{};
  if (!AcceptCall(image, bytesPerLine, width, height, dpi, frames, bottomUp, 5, 7, img)) return -2;
  const Strips5x7& t = kStrips5x7;
  const double k = dpi * 0.02;
  // The holder's dark span from the top and from the bottom.
  const ImageRect holder{0, 0, 5 * dpi - 1, 7 * dpi - 1};
  const std::int32_t o = ScanEdge(img, holder, 8);
  const std::int32_t e = ScanEdge(img, holder, 9);
  if (o < 0 || e < 0 || e - o < RoundScaled(t.spanLow, k) || e - o > RoundScaled(t.spanHigh, k)) return -1;

  // Lying along, x and y exchange places.
  auto exchanged = [](const Box& b) { return std::array<std::int16_t, 4>{b[1], b[0], b[3], b[2]}; };
  float u = 0, v = 0;
  for (const Box& bar : t.acrossBars) {
    u = std::max(u, RegionMean(img, ScaledRect(bar, k, true, o), true, kEdgeRed));
    v = std::max(v, RegionMean(img, ScaledRect(exchanged(bar).data(), k, true, o), true, kEdgeRed));
  }
  const int lie = StripsLie(u, v);
  if (lie < 0) return -1;
  const bool along = lie == 1;

  FrameSink sink(frames, pixrec::kFramesNegative5x7);
  const StripForm form{along, RoundScaled(t.stripWidth, k), static_cast<float>(t.pitch * k),
                       RoundScaled(t.frameLength, k)};
  for (const auto& boxes : t.strips) {
    auto at = [&](int i) { return ScaledRect(along ? exchanged(boxes[i]).data() : boxes[i], k, true, o); };
    FramesOfStrip(img, StripSearch{at(0), at(1), at(2), at(3)}, form, sink);
  }
  return sink.count();
}

}  // namespace pix
