// The measurements of the film holder routines: means, edge scans, frame
// size test, best window sums, template scaling and the pitch folds.
#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/film/film_internal.h"

namespace pix {
namespace {

// The direction decides which of several passing lines is returned, since a scan stops at the
// first. The result is an image coordinate whichever way the walk goes, never a distance from the
// start.
enum class Walk : std::uint8_t { kColumnsForward, kColumnsBack, kRowsForward, kRowsBack };
enum class Score : std::uint8_t { kRedAbove, kWhiteBytes };

// walk, what is counted, whether the first line scoring above the ratio
// (else below it) is the edge
struct EdgeMode {
  Walk walk;
  Score score;
  bool above;
};
// Callers pass the index as a plain number, so the order of rows is fixed. The strip code swaps 0
// with 2, 1 with 3, 4 with 6 and 5 with 7 for strips lying along, and the negative 5 x 7 routine
// uses 8 and 9.
constexpr EdgeMode kEdgeModes[] = {
    {Walk::kColumnsForward, Score::kRedAbove, true},     // 0
    {Walk::kColumnsBack, Score::kRedAbove, true},        // 1
    {Walk::kRowsForward, Score::kRedAbove, true},        // 2
    {Walk::kRowsBack, Score::kRedAbove, true},           // 3
    {Walk::kColumnsForward, Score::kWhiteBytes, false},  // 4
    {Walk::kColumnsBack, Score::kWhiteBytes, false},     // 5
    {Walk::kRowsForward, Score::kWhiteBytes, false},     // 6
    {Walk::kRowsBack, Score::kWhiteBytes, false},        // 7
    {Walk::kRowsForward, Score::kRedAbove, false},       // 8
    {Walk::kRowsBack, Score::kRedAbove, false},          // 9
    {Walk::kColumnsForward, Score::kRedAbove, false},    // 10
    {Walk::kColumnsBack, Score::kRedAbove, false},       // 11
    {Walk::kColumnsBack, Score::kRedAbove, false},       // 12
    {Walk::kColumnsForward, Score::kRedAbove, false},    // 13
};

// What one pixel adds to its line's count.
template <Score kScore>
std::uint32_t Counted(const std::uint8_t* px, int red, int t1, int t2) {
  // The red score adds at most 1 per pixel, the white score up to 3, one for each byte above t2.
  if constexpr (kScore == Score::kRedAbove) return px[red] > t1 ? 1u : 0u;
  return static_cast<std::uint32_t>((px[0] > t2) + (px[1] > t2) + (px[2] > t2));
}

// Both tests are strict, so a score equal to the ratio is no edge either way. The divisor is
// pixels, not bytes: with 100 pixels and ratio 0.1, a white mode passes at 9 or fewer white bytes
// out of 300, and a red mode looking above passes from 11 pixels.
bool Passes(std::uint32_t count, std::uint32_t pixels, const EdgeMode& m, float ratio) {
  const float s = static_cast<float>(count) / static_cast<float>(pixels);
  return m.above ? s > ratio : s < ratio;
}

// Columns are counted a block at a time in the walk's direction, row by
// row inside the block, so that an edge near the start reads little.
constexpr std::int32_t kColumnBlock = 32;

template <Score kScore>
std::int32_t ScanColumns(const pixrec::ImageView& img, const ImageRect& r, const EdgeMode& m, float ratio, int t1,
                         int t2) {
  const int red = img.RedOffset();
  const auto pixels = static_cast<std::uint32_t>(r.bottom - r.top + 1);
  const bool forward = m.walk == Walk::kColumnsForward;
  std::uint32_t counts[kColumnBlock];
  for (std::int32_t done = 0; done < r.right - r.left + 1; done += kColumnBlock) {
    const std::int32_t n = std::min(kColumnBlock, r.right - r.left + 1 - done);
    // Walking back, blocks are taken from the right edge but each is still read left to right. For
    // columns 0 to 69 the blocks start at 38, 6 and 0, with 32, 32 and 6 columns.
    const std::int32_t first = forward ? r.left + done : r.right - done - n + 1;
    std::fill(counts, counts + n, 0u);
    for (std::int32_t y = r.top; y <= r.bottom; ++y) {
      const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(first) * 3;
      for (std::int32_t i = 0; i < n; ++i, px += 3) counts[i] += Counted<kScore>(px, red, t1, t2);
    }
    for (std::int32_t i = 0; i < n; ++i) {
      // Inside a block the counts are tested in walk order, so the first pass is the nearest to
      // the start of the walk, also across block borders.
      const std::int32_t at = forward ? i : n - 1 - i;
      if (Passes(counts[at], pixels, m, ratio)) return first + at;
    }
  }
  return -1;
}

// A row lies together in memory, so each one is counted and tested by itself and the scan ends
// without reading the rows beyond the edge.
template <Score kScore>
std::int32_t ScanRows(const pixrec::ImageView& img, const ImageRect& r, const EdgeMode& m, float ratio, int t1,
                      int t2) {
  const int red = img.RedOffset();
  const auto pixels = static_cast<std::uint32_t>(r.right - r.left + 1);
  const std::int32_t n = r.bottom - r.top + 1;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t y = m.walk == Walk::kRowsForward ? r.top + i : r.bottom - i;
    const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(r.left) * 3;
    std::uint32_t count = 0;
    for (std::uint32_t x = 0; x < pixels; ++x, px += 3) count += Counted<kScore>(px, red, t1, t2);
    if (Passes(count, pixels, m, ratio)) return y;
  }
  return -1;
}

// Byte sums and counts of a span, in blocks whose 32-bit totals cannot
// overflow (which lets them run in vector lanes).
constexpr std::size_t kSumBlock = 1 << 16;

// A full block adds at most 65536 x 255 = 16711680, far inside 32 bits; only the running total
// needs 64.
std::uint64_t SumSpan(const std::uint8_t* p, std::size_t n) {
  std::uint64_t total = 0;
  for (std::size_t done = 0; done < n; done += kSumBlock) {
    const std::size_t m = std::min(kSumBlock, n - done);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < m; ++i) sum += p[done + i];
    total += sum;
  }
  return total;
}

std::uint64_t CountAbove(const std::uint8_t* p, std::size_t n, int threshold) {
  // Without this return, a threshold of 255 would give 256 below, which wraps to 0 as a byte and
  // would count every byte instead of none.
  if (threshold >= 255) return 0;
  // A negative threshold becomes t = 0, which every byte meets; threshold 15 becomes t = 16.
  const auto t = static_cast<std::uint8_t>(std::max(threshold, -1) + 1);  // above threshold: at least t
  std::uint64_t total = 0;
  for (std::size_t done = 0; done < n; done += kSumBlock) {
    const std::size_t m = std::min(kSumBlock, n - done);
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < m; ++i) count += p[done + i] >= t ? 1u : 0u;
    total += count;
  }
  return total;
}

}  // namespace

// Edges are inclusive, hence width - 1 and height - 1. The rectangle is changed even when the
// result is false, so it must not be used after that.
bool ClipToImage(const pixrec::ImageView& img, ImageRect& r) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = static_cast<std::int32_t>(std::min<std::int64_t>(r.right, img.width - 1));
  r.bottom = static_cast<std::int32_t>(std::min<std::int64_t>(r.bottom, img.height - 1));
  return r.left <= r.right && r.top <= r.bottom;
}

// The mean covers only the part inside the image. It runs from 0 to 255, or from 0 to 1 in count
// mode, so -1 compares below every real result.
float RegionMean(const pixrec::ImageView& img, ImageRect r, bool countMode, int threshold) {
  if (!ClipToImage(img, r)) return -1.0f;
  std::uint64_t sum = 0;
  const std::size_t span = static_cast<std::size_t>(r.right - r.left + 1) * 3;
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(r.left) * 3;
    sum += countMode ? CountAbove(px, span, threshold) : SumSpan(px, span);
  }
  const std::uint64_t bytes =
      static_cast<std::uint64_t>(r.right - r.left + 1) * static_cast<std::uint64_t>(r.bottom - r.top + 1) * 3;
  if (countMode) return static_cast<float>(sum) / static_cast<float>(bytes);
  return static_cast<float>(static_cast<double>(sum) / static_cast<double>(bytes));
}

// The mode is checked before the clipping, so a bad mode gives -2 even for a rectangle outside the
// image. Scores are fractions of the clipped line, not of the one asked for.
std::int32_t ScanEdge(const pixrec::ImageView& img, ImageRect r, int mode, float ratio, int t1, int t2) {
  if (mode < 0 || mode >= static_cast<int>(std::size(kEdgeModes))) return -2;
  if (!ClipToImage(img, r)) return -1;
  const EdgeMode& m = kEdgeModes[mode];
  const bool red = m.score == Score::kRedAbove;
  if (m.walk == Walk::kColumnsForward || m.walk == Walk::kColumnsBack)
    return red ? ScanColumns<Score::kRedAbove>(img, r, m, ratio, t1, t2)
               : ScanColumns<Score::kWhiteBytes>(img, r, m, ratio, t1, t2);
  return red ? ScanRows<Score::kRedAbove>(img, r, m, ratio, t1, t2)
             : ScanRows<Score::kWhiteBytes>(img, r, m, ratio, t1, t2);
}

// The differences are one less than the inclusive sizes, and the halves are rounded down: a = 100
// needs right - left of 50, which is 51 columns.
int IsFrameBigEnough(const ImageRect& r, std::int32_t a, std::int32_t b) {
  return r.right >= r.left && r.bottom >= r.top && r.right - r.left >= a / 2 && r.bottom - r.top >= b / 2 ? 1 : 0;
}

// Sliding the window down by whole rows and right by whole columns makes the cost independent of
// the window's size. Only a strictly larger sum replaces the best, so ties keep the upper, then
// the left position.
std::uint64_t FindMaxWindowSum(const std::uint32_t* values, std::int32_t rowLength, std::int32_t rows,
                               std::int32_t windowWidth, std::int32_t windowHeight, WindowPos& position) {
  if (windowWidth <= 0 || windowHeight <= 0 || windowWidth > rowLength || windowHeight > rows) return 0;
  const auto len = static_cast<std::size_t>(rowLength);
  // Column sums of the window's rows, moved down one row at a time.
  std::vector<std::uint64_t> columns(len, 0);
  for (std::int32_t y = 0; y < windowHeight; ++y)
    for (std::size_t x = 0; x < len; ++x) columns[x] += values[static_cast<std::size_t>(y) * len + x];
  std::uint64_t best = 0;
  for (std::int32_t y = 0;; ++y) {
    std::uint64_t sum = 0;
    for (std::int32_t x = 0; x < windowWidth; ++x) sum += columns[static_cast<std::size_t>(x)];
    if (sum > best) best = sum, position = WindowPos{0, y};
    for (std::int32_t x = 1; x + windowWidth <= rowLength; ++x) {
      sum += columns[static_cast<std::size_t>(x + windowWidth - 1)];
      sum -= columns[static_cast<std::size_t>(x - 1)];
      if (sum > best) best = sum, position = WindowPos{x, y};
    }
    // The last window must leave here, before the next row is fetched: with 10 rows and a height
    // of 4, y = 6 would otherwise read row 10.
    if (y + windowHeight >= rows) break;
    const std::uint32_t* leaving = values + static_cast<std::size_t>(y) * len;
    const std::uint32_t* entering = values + static_cast<std::size_t>(y + windowHeight) * len;
    // The difference may wrap below zero in unsigned arithmetic, but adding it still gives the
    // exact column sum.
    for (std::size_t x = 0; x < len; ++x) columns[x] += entering[x] - static_cast<std::uint64_t>(leaving[x]);
  }
  return best;
}

namespace film {

// img is written only when all checks pass. Lines may be longer than their pixels, as with padded
// rows.
bool MakeImage(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
               bool bottomUp, pixrec::ImageView& img) {
  if (image == nullptr || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  if (bytesPerLine < std::uint64_t{3} * width) return false;
  img = pixrec::ImageView{image, bytesPerLine, width, height, bottomUp};
  return true;
}

bool AcceptCall(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height,
                std::int32_t dpi, const ImageRect* frames, std::uint8_t bottomUp, int inchesWide, int inchesHigh,
                pixrec::ImageView& img) {
  if (frames == nullptr || dpi < 1 || !MakeImage(image, bytesPerLine, width, height, bottomUp != 0, img)) return false;
  // The products are 64-bit because dpi has no upper check. Passing also bounds dpi by the image's
  // sides, so a caller can form 7 * dpi in 32 bits. For 5 x 7 inches at 300 dpi the least size is
  // 1500 x 2100.
  return img.width >= std::int64_t{inchesWide} * dpi && img.height >= std::int64_t{inchesHigh} * dpi;
}

namespace {
// Converting a double outside the integer's range is undefined, so the value is held first. The
// limit also leaves room to add an image offset without overflow.
std::int32_t Held(double v) {
  constexpr double kLimit = 1 << 30;
  if (!(v > -kLimit)) return -(1 << 30);  // NaN too
  if (v > kLimit) return 1 << 30;
  return static_cast<std::int32_t>(v);
}
}  // namespace

// Halves go upward, also for negative offsets: with k = 1.5, 5 gives 8 and -5 gives -7, while
// truncation gives 7 and -7.
std::int32_t RoundScaled(double v, double k) { return Held(std::floor(v * k + 0.5)); }
std::int32_t TruncScaled(double v, double k) { return Held(std::trunc(v * k)); }

// dy is in pixels and is added after scaling, so it must not be in template units.
ImageRect ScaledRect(const std::int16_t* box, double k, bool rounded, std::int32_t dy) {
  auto s = [&](std::int16_t v) { return rounded ? RoundScaled(v, k) : TruncScaled(v, k); };
  return ImageRect{s(box[0]), s(box[1]) + dy, s(box[2]), s(box[3]) + dy};
}

// A rectangle outside the image leaves bytes at 0, which callers must test before dividing.
ByteSum SumBytes(const pixrec::ImageView& img, ImageRect r) {
  ByteSum s;
  if (!ClipToImage(img, r)) return s;
  const std::size_t span = static_cast<std::size_t>(r.right - r.left + 1) * 3;
  for (std::int32_t y = r.top; y <= r.bottom; ++y)
    s.sum += SumSpan(img.Row(y) + static_cast<std::size_t>(r.left) * 3, span);
  s.bytes = static_cast<std::uint64_t>(r.right - r.left + 1) * static_cast<std::uint64_t>(r.bottom - r.top + 1) * 3;
  return s;
}

// Nothing is clipped here, so the caller must pass a rectangle inside the image. Entry 0 belongs
// to column r.left.
std::vector<std::uint64_t> ColumnSums(const pixrec::ImageView& img, const ImageRect& r) {
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(r.right - r.left + 1), 0);
  for (std::int32_t y = r.top; y <= r.bottom; ++y) {
    const std::uint8_t* px = img.Row(y) + static_cast<std::size_t>(r.left) * 3;
    for (std::uint64_t& s : sums) s += static_cast<std::uint32_t>(px[0] + px[1] + px[2]), px += 3;
  }
  return sums;
}

namespace {

// The profile at x, linearly between its neighbours; the last sample stands
// in for the one past the profile (its weight is 0 unless x is fractional).
template <typename T>
float Interpolated(const std::vector<T>& p, double x) {
  // x must lie from 0 to below the profile's size, and the profile must not be empty. For samples
  // 10 and 20, x = 0.25 gives 12.5.
  const auto k = static_cast<std::size_t>(x);
  const float d = static_cast<float>(x - static_cast<double>(k));
  const std::size_t next = std::min(k + 1, p.size() - 1);
  return (1.0f - d) * static_cast<float>(p[k]) + d * static_cast<float>(p[next]);
}

}  // namespace

// The result is an offset from the profile's start, where the strip code takes the brightest gap
// to lie. Truncated means make near-equal phases tie, and the earliest wins; a pitch below 1 has
// no phases and gives 0.
int FoldInteger(const std::vector<std::int32_t>& profile, float pitch) {
  if (profile.empty()) return 0;
  const double p = pitch;
  const double last = static_cast<double>(profile.size()) - 1;
  // Phases past the profile sum nothing: the first largest lies before them.
  const auto phases = std::min<double>(std::trunc(p), static_cast<double>(profile.size()));
  std::int64_t best = -1;
  int g = 0;
  for (int j = 0; j < static_cast<int>(phases); ++j) {
    std::int64_t sum = 0, count = 0;
    // Each position is computed anew from j, so rounding errors don't build up over many pitches.
    for (double x = j; x <= last; x = j + static_cast<double>(++count) * p)
      sum += static_cast<std::int64_t>(Interpolated(profile, x));
    // Phases can differ in their number of samples, so means are compared, not sums: 10 samples at
    // pitch 4 give phase 0 three samples and phase 2 only two.
    const std::int64_t mean = count > 0 ? sum / count : 0;
    if (mean > best) best = mean, g = j;
  }
  return g;
}

int FoldFloat(const std::vector<float>& profile, float pitch) {
  const double p = pitch;
  if (p <= 1.0 || profile.empty()) return 0;
  const auto n = static_cast<double>(profile.size());
  // Rounding up tries one more phase than the integer form when the pitch is fractional: 4.5 gives
  // phases 0 to 4, there only 0 to 3.
  const auto phases = std::min<double>(std::ceil(p), n);
  float best = -1.0f;
  int g = 0;
  for (int j = 0; j < static_cast<int>(phases); ++j) {
    double sum = 0;
    std::int64_t count = 0;
    // The bound is n, not the last index, so a position such as n - 0.5 still counts and takes the
    // last sample's value.
    for (double x = j; x < n; x = j + static_cast<double>(++count) * p) sum += Interpolated(profile, x);
    const float mean = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    if (mean > best) best = mean, g = j;
  }
  return g;
}

}  // namespace film
}  // namespace pix
