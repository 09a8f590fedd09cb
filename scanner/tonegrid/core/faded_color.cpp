// The faded-colour analysis: block variation, the most varied third's
// histograms, a stretch per channel and gammas that close the gaps between
// the channel means.
#include "scanner/tonegrid/core/faded_color.h"

#include <algorithm>
#include <utility>

#include "scanner/tonegrid/core/power_curve.h"
#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid {
namespace {

constexpr ToneLevelRecord kNeutralRecord = {0, 255, 0, 255, 1.0f};
constexpr double kGammaStep = 0.05;

struct Block {
  std::int64_t key;  // n x sum(x^2) - sum(x)^2 of the most varied plane
  std::int32_t index;
};

// The rectangle's pixels in image order (top row first), R, G, B.
struct Area {
  const pixrec::ImageView& image;
  std::int32_t left, top;
  void Pixel(std::int32_t x, std::int32_t y, int rgb[3]) const {
    const std::uint8_t* p = image.Row(top + y) + 3 * static_cast<std::ptrdiff_t>(left + x);
    rgb[0] = p[image.RedOffset()];
    rgb[1] = p[1];
    rgb[2] = p[image.BlueOffset()];
  }
};

// The block's variation: the sample variance of its most varied plane,
// scaled by n (n - 1) so that it stays an exact integer.
std::int64_t BlockKey(const Area& area, std::int32_t x0, std::int32_t y0, int g) {
  std::int64_t sum[3] = {}, squares[3] = {};
  for (int y = 0; y < g; ++y)
    for (int x = 0; x < g; ++x) {
      int rgb[3];
      area.Pixel(x0 + x, y0 + y, rgb);
      for (int c = 0; c < 3; ++c) {
        sum[c] += rgb[c];
        squares[c] += rgb[c] * rgb[c];
      }
    }
  const std::int64_t n = static_cast<std::int64_t>(g) * g;
  std::int64_t key = 0;
  for (int c = 0; c < 3; ++c) key = std::max(key, n * squares[c] - sum[c] * sum[c]);
  return key;
}

struct Cut {
  int lo, hi;
};

// Levels where `n` counts are cut off at either end, kept apart.
Cut CutLevels(const Histogram64& h, std::uint64_t n) {
  Cut cut{255, 0};
  std::uint64_t sum = 0;
  for (int i = 0; i < 256; ++i)
    if ((sum += h.count[i]) >= n) {
      cut.lo = i;
      break;
    }
  sum = 0;
  for (int i = 255; i >= 0; --i)
    if ((sum += h.count[i]) >= n) {
      cut.hi = i;
      break;
    }
  if (cut.lo == cut.hi && cut.lo < 128) cut.hi += 2;
  if (cut.lo == cut.hi && cut.lo > 127) cut.lo -= 2;
  return cut;
}

// Counts up to lo move to level 4, from hi on to 255, between them in
// proportion.
Histogram64 Stretch(const Histogram64& h, Cut cut) {
  Histogram64 out;
  for (int i = 0; i < 256; ++i) {
    int to;
    if (i <= cut.lo)
      to = 4;
    else if (i >= cut.hi)
      to = 255;
    else
      to = 4 + 251 * (i - cut.lo) / (cut.hi - cut.lo);
    out.count[to] += h.count[i];
  }
  return out;
}

// The distance a channel may keep from the middle mean, from the gap on its
// side (own) and the other gap.
double Allowance(double own, double other) {
  if (std::max(own, other) < 6) return 4.0;
  if (own > other) return own - 6;
  if (own > 15) return own - 10;
  return own >= 5 ? 5.0 : 4.0;
}

struct ChannelMean {
  double mean;
  int c;
};

// Lifts the darkest channel and lowers the brightest towards the middle.
void BalanceGammas(const Histogram64 h[3], double total, double gamma[3]) {
  ChannelMean m[3];
  for (int c = 0; c < 3; ++c) m[c] = {h[c].Mean(total), c};
  std::stable_sort(m, m + 3, [](const ChannelMean& a, const ChannelMean& b) { return a.mean < b.mean; });
  const double low = m[0].mean, middle = m[1].mean, high = m[2].mean;
  if (middle - low < 60 && high - middle < 60 && high - low < 68) {
    const double g1 = middle - low, g2 = high - middle;
    const double l1 = Allowance(g1, g2), l2 = Allowance(g2, g1);
    double& lift = gamma[m[0].c];
    for (double mean = low; lift < 3.3 && middle - mean > l1;) {
      lift += kGammaStep;
      mean = h[m[0].c].MeanUnderGamma(lift, total);
    }
    double& lower = gamma[m[2].c];
    for (double mean = high; lower > 0.5 && mean - middle > l2;) {
      lower -= kGammaStep;
      mean = h[m[2].c].MeanUnderGamma(lower, total);
    }
  }
  if (high < 130)
    for (int c = 0; c < 3; ++c) gamma[c] *= 1.2;
}

}  // namespace

bool FadedBlockLayout(std::int32_t w, std::int32_t h, FadedBlocks* out) {
  if (w < 5 || h < 5) return false;
  const std::int32_t margin = (std::min(w, h) + 9) / 10;
  const std::int32_t innerW = w - 2 * margin, innerH = h - 2 * margin;
  const int g = std::clamp((std::min(innerW, innerH) + 160) / 30, 8, 20);
  const int rows = innerH / g, columns = innerW / g;
  if (rows <= 0 || columns <= 0) return false;
  const std::int64_t count = static_cast<std::int64_t>(rows) * columns;
  const std::int64_t first = count * 67 / 100;
  *out = {margin, g, rows, columns, static_cast<int>(first),
          static_cast<int>((count - first) * g * g / 100)};
  return true;
}

bool AnalyseFadedColor(const pixrec::ImageView& image, const ImageRect& rect, ToneLevelRecord records[4]) {
  if (!image.Holds(3)) return false;
  const ImageRect r = ClipRect(&rect, image);
  FadedBlocks layout;
  if (RectEmpty(r) || !FadedBlockLayout(r.right - r.left, r.bottom - r.top, &layout)) return false;
  const Area area{image, r.left, r.top};
  const int g = layout.blockSize;
  const std::int32_t count = layout.rows * layout.columns;
  HeapBytes memory;
  if (!memory.Allocate(sizeof(Block) * static_cast<std::size_t>(count))) return false;
  Block* blocks = reinterpret_cast<Block*>(memory.data());
  for (std::int32_t b = 0; b < count; ++b)
    blocks[b] = {BlockKey(area, layout.margin + b % layout.columns * g, layout.margin + b / layout.columns * g, g),
                 b};
  // Equal keys keep their order.
  std::sort(blocks, blocks + count, [](const Block& a, const Block& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
  Histogram64 h[3];
  for (std::int32_t s = layout.firstCounted; s < count; ++s) {
    const std::int32_t x0 = layout.margin + blocks[s].index % layout.columns * g;
    const std::int32_t y0 = layout.margin + blocks[s].index / layout.columns * g;
    for (int y = 0; y < g; ++y)
      for (int x = 0; x < g; ++x) {
        int rgb[3];
        area.Pixel(x0 + x, y0 + y, rgb);
        for (int c = 0; c < 3; ++c) ++h[c].count[rgb[c]];
      }
  }
  Cut cuts[3];
  Histogram64 stretched[3];
  for (int c = 0; c < 3; ++c) {
    cuts[c] = CutLevels(h[c], static_cast<std::uint64_t>(layout.cutCount));
    stretched[c] = Stretch(h[c], cuts[c]);
  }
  double gamma[3] = {1, 1, 1};
  BalanceGammas(stretched, static_cast<double>(stretched[0].Total()), gamma);
  for (int c = 0; c < 3; ++c)
    records[c] = {static_cast<std::uint16_t>(cuts[c].lo), static_cast<std::uint16_t>(cuts[c].hi), 0, 255,
                  static_cast<float>(gamma[c])};
  records[kMaster] = kNeutralRecord;
  return true;
}

void MakeFadedTables(TableSet& set, const ToneLevelRecord records[4]) {
  for (int c = 0; c < 4; ++c) {
    const ToneLevelRecord& l = records[c];
    MakeFadedColorTable(set, LevelArgs{l.inputLow, l.inputHigh, l.outputLow, l.outputHigh, l.gamma}, c);
  }
}

}  // namespace tonegrid
