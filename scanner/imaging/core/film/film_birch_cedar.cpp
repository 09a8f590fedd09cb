// Film frames in the strip holder (one strip or three positive windows)
// and the 4 x 5 holder (three strips or two positive windows): the holder
// is recognised by its opaque parts, then the frames are found per kind.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/film/film_internal.h"

namespace pix {
namespace {

using film::Box;

// Checks that the expected holder lies in the scan by the darkness of its opaque parts, then finds
// the frames by one of three methods. Frames does the shared work: it tests the arguments, has
// FindFilmArea recognise the holder and measure the negative film area, and hands over to
// StripDown, StripsAcross or PositiveWindows. The strip methods fit a regular frame pitch to a
// brightness profile, while the window method measures each opening by itself. The enum values
// index kOpaqueParts and kMost, so their order must match both tables.
enum Kind { kBirchNegative = 0, kBirchPositive = 1, kCedarNegative = 2, kCedarPositive = 3 };

// These replace ScanEdge's default limits when the film area of the 4 x 5 negative holder is
// measured.
constexpr int kCedarRed = 20, kCedarWhite = 245;
constexpr float kStripFrameBright = 100.0f;  // a kept strip frame is darker
constexpr float kCedarFrameBright = 90.0f;
// A positive window with a mean above this is taken as having no film in it.
constexpr float kEmptyWindow = 230.0f;
constexpr int kCedarStripStep = 80;  // 1/50 inch between the strips

// Single-precision constants, so that 50 dpi gives 65 x 43 pixel frames.
constexpr float kUnit = 0.02f;
constexpr float kPitchInches = 1.49f;
// In units of 1/50 inch, like the holder boxes.
constexpr int kFrameLength = 66, kFrameWidth = 44;

struct Call {
  // Held by reference, so the image view must outlive the Call.
  const pixrec::ImageView& img;
  std::int32_t dpi;
  double k() const { return dpi * 0.02; }
};

// The holder's opaque parts are dark; the film area of the negative kinds.
bool FindFilmArea(const Call& c, ImageRect& area, int kind) {
  const film::OpaqueParts& o = film::kOpaqueParts[kind];
  // One part brighter than its table's limit is enough to turn the holder down.
  for (int i = 0; i < o.count; ++i)
    if (RegionMean(c.img, film::ScaledRect(o.parts[i], c.k(), o.rounded), false, 0) > o.darkest) return false;
  if (kind == kBirchNegative) {
    const ImageRect across = film::ScaledRect(film::kBirchWindowAcross, c.k(), true);
    const ImageRect down = film::ScaledRect(film::kBirchWindowDown, c.k(), true);
    // An edge that is not found comes back negative and is stored as it is; the answer is still
    // true. For positive kinds the area is left untouched.
    area = ImageRect{ScanEdge(c.img, across, 0), ScanEdge(c.img, down, 2), ScanEdge(c.img, across, 1),
                     ScanEdge(c.img, down, 3)};
  } else if (kind == kCedarNegative) {
    const ImageRect across = film::ScaledRect(film::kCedarWindowAcross, c.k(), true);
    const ImageRect down = film::ScaledRect(film::kCedarWindowDown, c.k(), true);
    area = ImageRect{ScanEdge(c.img, across, 0, kEdgeRatio, kCedarRed, kCedarWhite),
                     ScanEdge(c.img, down, 2, kEdgeRatio, kCedarRed, kCedarWhite),
                     ScanEdge(c.img, across, 1, kEdgeRatio, kCedarRed, kCedarWhite),
                     ScanEdge(c.img, down, 3, kEdgeRatio, kCedarRed, kCedarWhite)};
  }
  return true;
}

struct StripScale {
  float pitch;
  std::int32_t length, width;
};
StripScale ScaleOf(std::int32_t dpi) {
  // kUnit as a float is slightly under 0.02, so at 50 dpi the length is 65.99..., cut to 65, and
  // the width 43.99..., cut to 43. Replacing it with the double 0.02 would change the frame sizes.
  return StripScale{static_cast<float>(dpi * static_cast<double>(kPitchInches)),
                    static_cast<std::int32_t>(dpi * static_cast<double>(kUnit) * kFrameLength),
                    static_cast<std::int32_t>(dpi * static_cast<double>(kUnit) * kFrameWidth)};
}

// Halves go up for negative values too: -2.5 becomes -2, where std::round would give -3.
std::int32_t Rounded(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// One strip down the holder: frames across its middle, kept where dark.
int StripDown(const Call& c, const ImageRect& area, film::FrameSink& sink) {
  if (area.left < 0 || area.top < 0 || area.right < 0 || area.bottom < 0) return 0;
  ImageRect r = area;
  // Each scan works on the rectangle as narrowed by the one before, so the order matters: the ends
  // are found first, then the sides between them.
  if ((r.top = ScanEdge(c.img, r, 6)) < 0 || (r.bottom = ScanEdge(c.img, r, 7)) < 0 || r.bottom - r.top <= 1) return 0;
  if ((r.left = ScanEdge(c.img, r, 4)) < 0 || (r.right = ScanEdge(c.img, r, 5)) < 0 || r.right - r.left <= 1) return 0;
  std::vector<float> profile(static_cast<std::size_t>(r.bottom - r.top + 1));
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const std::int32_t y = r.top + static_cast<std::int32_t>(i);
    profile[i] = RegionMean(c.img, ImageRect{r.left, y, r.right, y}, false, 0);
  }
  const StripScale s = ScaleOf(c.dpi);
  const double p = s.pitch;
  const std::int32_t x0 = (r.left + r.right - s.width) / 2, x1 = (r.left + r.right + s.width) / 2;
  // The folded profile gives the phase of the frame pattern. Stepping back and then once forward
  // lands on the first centre at or after the strip's top. At 50 dpi the pitch is 74.5; with top
  // 100 and a phase of 60 the centre is 122.75, goes back to 48.25 and returns to 122.75.
  double centre = r.top + film::FoldFloat(profile, s.pitch) - p / 2;
  while (centre >= r.top) centre -= p;
  for (centre += p; centre < r.bottom && !sink.Full(); centre += p) {
    // The frame is cut off at the strip's ends: centre 122.75 with length 65 would start at 90 and
    // is moved to 100. Such a shortened frame is still kept if it is dark enough.
    const ImageRect frame{x0, std::max(Rounded(centre - s.length / 2.0), r.top), x1,
                          std::min(Rounded(centre + s.length / 2.0), r.bottom)};
    if (RegionMean(c.img, frame, false, 0) < kStripFrameBright) sink.Add(frame);
  }
  return sink.count();
}

// Three strips across the holder, the later two a fixed step below the first.
int StripsAcross(const Call& c, const ImageRect& area, film::FrameSink& sink) {
  // Multiplying before dividing keeps the fraction of 80 / 50: 75 dpi gives 120 lines. The 64-bit
  // product cannot overflow at a high dpi.
  const std::int32_t step = static_cast<std::int32_t>(std::int64_t{c.dpi} * kCedarStripStep / 50);
  const StripScale s = ScaleOf(c.dpi);
  const double p = s.pitch;
  for (int strip = 0; strip < 3; ++strip) {
    // The film area is drawn in by one pixel on each side and moved down by whole steps. A strip
    // whose edges are not found is skipped and the next one is still tried.
    ImageRect r{area.left + 1, area.top + 1 + strip * step, area.right - 1, area.bottom - 1 + strip * step};
    if ((r.left = ScanEdge(c.img, r, 4)) < 0 || (r.right = ScanEdge(c.img, r, 5)) < 0 || r.right - r.left <= 1)
      continue;
    if ((r.top = ScanEdge(c.img, r, 6)) < 0 || (r.bottom = ScanEdge(c.img, r, 7)) < 0 || r.bottom - r.top <= 1)
      continue;
    // Each column's value-mode mean, as RegionMean gives it.
    const std::vector<std::uint64_t> sums = film::ColumnSums(c.img, r);
    const double bytes = 3.0 * (r.bottom - r.top + 1);
    std::vector<float> profile(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) profile[i] = static_cast<float>(static_cast<double>(sums[i]) / bytes);
    double centre = r.left + film::FoldFloat(profile, s.pitch) - p / 2;
    while (centre >= r.left) centre -= p;  // the first centre lies before the strip
    // Unlike StripDown, this begins with the centre before the strip, as that frame may reach into
    // it.
    for (; centre < r.right && !sink.Full(); centre += p) {
      const ImageRect frame{std::max(Rounded(centre - s.length / 2.0), r.left), (r.top + r.bottom - s.width) / 2,
                            std::min(Rounded(centre + s.length / 2.0), r.right), (r.top + r.bottom + s.width) / 2};
      // The size is tested before the mean because clamping can leave a sliver or even a reversed
      // frame: with left 100, centre 48.25 and length 65, the left side becomes 100 and the right
      // side 81.
      if (IsFrameBigEnough(frame, s.length, s.width) && RegionMean(c.img, frame, false, 0) < kCedarFrameBright)
        sink.Add(frame);
    }
  }
  return sink.count();
}

bool Within(std::int32_t v, const std::int16_t (&range)[2], double k) {
  // Both ends of the range count as inside, after truncation to pixels.
  return v >= film::TruncScaled(range[0], k) && v <= film::TruncScaled(range[1], k);
}

// Positive windows: each measured frame is widened to the layout its edges
// vote for.
int PositiveWindows(const Call& c, const film::PositiveWindow* windows, int count, film::FrameSink& sink) {
  const double k = c.k();
  for (int w = 0; w < count && !sink.Full(); ++w) {
    const film::PositiveWindow& t = windows[w];
    const ImageRect sides = film::ScaledRect(t.sides, k, false);
    const std::int32_t L = ScanEdge(c.img, sides, 0), R = ScanEdge(c.img, sides, 1);
    // A window with a missing or crossed edge is left out without affecting the others.
    if (L < 0 || R < 0 || R < L) continue;
    const std::int32_t T = ScanEdge(c.img, film::ScaledRect(t.top, k, false), 2);
    const std::int32_t B = ScanEdge(c.img, film::ScaledRect(t.bottom, k, false), 3);
    if (T < 0 || B < 0 || B < T) continue;
    // Each of the four edges gives a layout one vote. Layout 0 also needs a left or right edge
    // among its votes, and layout 1 a top or bottom one, so top and bottom alone cannot choose
    // layout 0. A tie widens nothing.
    int votes[2] = {};
    bool sideA = false, endB = false;
    for (int layout = 0; layout < 2; ++layout) {
      const bool l = Within(L, t.left[layout], k), r = Within(R, t.right[layout], k);
      const bool u = Within(T, t.upper[layout], k), d = Within(B, t.lower[layout], k);
      votes[layout] = l + r + u + d;
      if (layout == 0) sideA = l || r;
      if (layout == 1) endB = u || d;
    }
    // One pixel inside the measured edges, so the window's rim stays out of the mean.
    ImageRect frame{L + 1, T + 1, R - 1, B - 1};
    if (RegionMean(c.img, frame, false, 0) > kEmptyWindow) continue;
    int widen = -1;
    if (votes[0] > votes[1] && sideA) widen = 0;
    if (votes[1] > votes[0] && endB) widen = 1;
    if (widen >= 0) {
      const ImageRect box = film::ScaledRect(t.frame[widen], k, false);
      // Sides only move outwards. With L = 100 a box starting at 96 gives 96, while one starting
      // at 100 or later leaves the measured 101.
      frame = ImageRect{box.left < L ? box.left : L + 1, box.top < T ? box.top : T + 1,
                        box.right > R ? box.right : R - 1, box.bottom > B ? box.bottom : B - 1};
    }
    sink.Add(frame);
  }
  return sink.count();
}

std::int32_t Frames(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                    std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp, int kind) {
  // Bad arguments answer -2 like the other holders: a code such as 4 would
  // read as four frames.
  const bool birch = kind == kBirchNegative || kind == kBirchPositive;
  pixrec::ImageView img{};
  if (frames == nullptr || dpi <= 0 || bottomUp > 1 ||
      !film::MakeImage(image, bytesPerLine, width, height, bottomUp == 1, img))
    return -2;
  // Only a minimum size is asked for: at 300 dpi the strip holder needs 425 pixels across and the
  // 4 x 5 holder 1200 x 1500.
  if (img.width < std::trunc(dpi * (birch ? 1.418 : 4.0)) || img.height < std::trunc(dpi * (birch ? 8.27 : 5.0)))
    return -2;
  const Call c{img, dpi};
  ImageRect area{-1, -1, -1, -1};
  // An unrecognised holder gives 0, the same answer as a holder with no frames in it.
  if (!FindFilmArea(c, area, kind)) return 0;
  static constexpr int kMost[] = {pixrec::kFramesNegativeBirch, pixrec::kFramesPositiveBirch,
                                  pixrec::kFramesNegativeCedar, pixrec::kFramesPositiveCedar};
  // The limit comes from the kind and not from the caller, so the frames array must have room for
  // kMost[kind] entries.
  film::FrameSink sink(frames, kMost[kind]);
  switch (kind) {
    case kBirchNegative: return StripDown(c, area, sink);
    case kCedarNegative: return StripsAcross(c, area, sink);
    case kBirchPositive: return PositiveWindows(c, film::kBirchWindows, 3, sink);
    default: return PositiveWindows(c, film::kCedarWindows, 2, sink);
  }
}

}  // namespace

// AutoRegionEntry calls this and the three functions below through one function pointer type, so
// their parameter lists must stay alike.
std::int32_t NegativeFramesBirch(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  return Frames(image, bytesPerLine, width, height, dpi, frames, bottomUp, kBirchNegative);
}
std::int32_t PositiveFramesBirch(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  return Frames(image, bytesPerLine, width, height, dpi, frames, bottomUp, kBirchPositive);
}
std::int32_t NegativeFramesCedar(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  return Frames(image, bytesPerLine, width, height, dpi, frames, bottomUp, kCedarNegative);
}
std::int32_t PositiveFramesCedar(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                 std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp) {
  return Frames(image, bytesPerLine, width, height, dpi, frames, bottomUp, kCedarPositive);
}

}  // namespace pix
