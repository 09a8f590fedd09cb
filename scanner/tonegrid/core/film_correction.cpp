// The automatic film colour correction and its RGB/HSV conversions.
#include "scanner/tonegrid/core/film_correction.h"

#include <algorithm>
#include <cstring>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid {
namespace {

// R midpoint (x, y), gamma bounds R and B; by mode 2, 3, 4.
constexpr FilmCorrectionStrength kStrength[3] = {{132, 124, 0.95f, 1.05f}, {140, 116, 0.91f, 1.1f},
                                                 {148, 108, 0.83f, 1.2f}};
// Brightness weights of R, G, B.
constexpr std::uint64_t kWeight[3] = {3, 6, 1};
// Ranges of s and v worth stretching.
constexpr double kSmallestRange = 1.0 / (1 << 23), kLargestRange = 0.9999999;

using Bytes = std::uint8_t[256];

inline Hsv HsvOf(int r, int g, int b) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = mx - mn;
  Hsv out{0, mx == 0 ? 0 : l / mx, mx / 255.0};
  if (out.s == 0) return out;
  double h;
  if (r == mx)
    h = (g - b) / l;
  else if (g == mx)
    h = (b - r) / l + 2;
  else
    h = (r - g) / l + 4;
  h /= 6;
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  out.h = h;
  return out;
}

inline void RgbOf(const Hsv& hsv, int out[3]) {
  const double v = hsv.v, s = hsv.s;
  double rgb[3] = {v, v, v};
  if (s != 0) {
    double x = 6 * hsv.h;
    if (x == 6) x = 0;
    const int i = std::clamp(static_cast<int>(x), 0, 5);
    const double f = x - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    std::copy(table[i], table[i] + 3, rgb);
  }
  for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(255 * rgb[c]);
}


// A table the maker would write, read as GetTable reads it with 8 bits.
template <typename Line>
void SampleBytes(const TableSet& set, const Line& line, std::uint8_t out[256]) {
  const int shift = set.depth - 8;
  for (std::uint32_t j = 0; j < 256; ++j) out[j] = static_cast<std::uint8_t>(line.At(j << shift) * 256u / set.entries);
}

struct Counts {
  std::uint32_t count[3][256];
  std::uint64_t sum[3][256];  // new levels summed per input level
};

// The pixel's complementary colour without black: (c, m, y) and k.
struct Cmy {
  int c[3];
  int k;
};
Cmy Complement(const Bytes curve[3], const std::uint8_t* bgr) {
  const int in[3] = {bgr[2], bgr[1], bgr[0]};
  Cmy out;
  for (int ch = 0; ch < 3; ++ch) out.c[ch] = 255 - curve[ch][in[ch]];
  out.k = std::min({out.c[0], out.c[1], out.c[2]});
  for (int& v : out.c) v -= out.k;
  return out;
}

struct Range {
  double low = 1, high = 0;
  void Add(double x) {
    low = std::min(low, x);
    high = std::max(high, x);
  }
  double Span() const { return high - low; }
  bool Worth() const { return Span() > kSmallestRange && Span() < kLargestRange; }
};

template <typename Visit>
void ForEachWorkPixel(const std::uint8_t* work, std::int32_t bytesPerLine, std::int32_t cols, std::int32_t rows,
                      Visit visit) {
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* p = work + static_cast<std::ptrdiff_t>(y) * bytesPerLine;
    for (std::int32_t x = 0; x < cols; ++x, p += 3) visit(p);
  }
}

// Per input level of each channel: how many pixels and the new levels the
// stretched saturation and value give them.
void CountNewLevels(const std::uint8_t* work, std::int32_t bytesPerLine, std::int32_t cols, std::int32_t rows,
                    const Bytes curve[3], Counts* counts) {
  // Saturation and value do not depend on the hue: the first pass skips it.
  Range s, v;
  ForEachWorkPixel(work, bytesPerLine, cols, rows, [&](const std::uint8_t* p) {
    const Cmy cmy = Complement(curve, p);
    const int mx = std::max({cmy.c[0], cmy.c[1], cmy.c[2]}), mn = std::min({cmy.c[0], cmy.c[1], cmy.c[2]});
    s.Add(mx == 0 ? 0 : static_cast<double>(mx - mn) / mx);
    v.Add(mx / 255.0);
  });
  const bool stretchS = s.Worth(), stretchV = v.Worth();
  std::memset(counts, 0, sizeof *counts);
  // Neighbouring pixels often repeat: the last one's new levels are kept.
  std::uint32_t lastPixel = ~0u;
  int level[3] = {};
  ForEachWorkPixel(work, bytesPerLine, cols, rows, [&](const std::uint8_t* p) {
    const int in[3] = {p[2], p[1], p[0]};
    const std::uint32_t pixel = static_cast<std::uint32_t>(in[0] | in[1] << 8 | in[2] << 16);
    if (pixel != lastPixel) {
      lastPixel = pixel;
      if (stretchS || stretchV) {
        const Cmy cmy = Complement(curve, p);
        Hsv hsv = HsvOf(cmy.c[0], cmy.c[1], cmy.c[2]);
        if (stretchS) hsv.s = (hsv.s - s.low) / s.Span();
        if (stretchV) hsv.v = (hsv.v - v.low) / v.Span();
        int back[3];
        RgbOf(hsv, back);
        for (int c = 0; c < 3; ++c) level[c] = 255 - std::min(255, cmy.k + back[c]);
      } else {
        // Without a stretch the new levels are the curves' own.
        for (int c = 0; c < 3; ++c) level[c] = curve[c][in[c]];
      }
    }
    for (int c = 0; c < 3; ++c) {
      ++counts->count[c][in[c]];
      counts->sum[c][in[c]] += static_cast<std::uint64_t>(level[c]);
    }
  });
}

struct Levels {
  int low, high;
};

// Input levels cutting `n` pixels off either end, kept apart.
Levels CutLevels(const std::uint32_t* count, std::uint64_t n) {
  Levels l{0, 255};
  std::uint64_t sum = 0;
  while (l.low < 255 && (sum += count[l.low]) <= n) ++l.low;
  sum = 0;
  int trailing = 0;
  while (trailing < 254 && (sum += count[255 - trailing]) <= n) ++trailing;
  l.high = 255 - trailing;
  if (l.high - l.low <= 1) {
    if (l.low >= 3) l.low -= 2;
    if (l.high < 253) l.high += 2;
  }
  return l;
}

// The per-channel curves for gamma factor k: through (i, L[mean new level
// at i]) for every counted input level i, with L the channel's level table
// for k (read as bytes).
struct Fit {
  const TableSet& set;
  const Counts& counts;
  Levels levels[3];
  float gamma[3];

  void Curve(int c, double k, SplineCurve* out) const {
    std::uint8_t level[256];
    LevelLine line;
    if (PrepareLevel(set, LevelArgs{levels[c].low, levels[c].high, 0, 255, k * gamma[c]}, Units::kLevels8, &line))
      SampleBytes(set, line, level);
    else
      TableToBytes(set, set.Table(kLevel + c), level);  // a refused level table stays as it is
    ToneCurvePoint points[256];
    int n = 0;
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t count = counts.count[c][i];
      if (count == 0) continue;
      const std::uint64_t mean = std::min<std::uint64_t>(255, (counts.sum[c][i] + count / 2) / count);
      points[n++] = {i, level[mean]};
    }
    PrepareCurve(set, n, points, Units::kLevels8, out);
  }

  // Weighted brightness of the counted pixels through the curves of k.
  std::uint64_t Brightness(double k, SplineCurve curves[3]) const {
    std::uint64_t total = 0;
    for (int c = 0; c < 3; ++c) {
      Curve(c, k, &curves[c]);
      std::uint8_t bytes[256];
      SampleBytes(set, curves[c], bytes);
      std::uint64_t sum = 0;
      for (int i = 0; i < 256; ++i) sum += static_cast<std::uint64_t>(bytes[i]) * counts.count[c][i];
      total += kWeight[c] * sum;
    }
    return total;
  }
};

// The gamma factor whose curves keep the weighted brightness of the input.
double MatchBrightness(const Fit& fit, SplineCurve curves[3]) {
  std::uint64_t target = 0;
  for (int c = 0; c < 3; ++c) {
    std::uint64_t sum = 0;
    for (int i = 0; i < 256; ++i) sum += static_cast<std::uint64_t>(i) * fit.counts.count[c][i];
    target += kWeight[c] * sum;
  }
  double k = 1.0;
  std::uint64_t t = fit.Brightness(k, curves);
  if (t > target) {
    do {
      k -= 0.05;
      t = fit.Brightness(k, curves);
    } while (k > 0.2 && t > target);
  } else if (t < target) {
    do {
      k += 0.05;
      t = fit.Brightness(k, curves);
    } while (k < 5.0 && t < target);
  }
  return k;
}

// The rectangle as a bottom-up B, G, R image.
void CopyWork(const pixrec::ImageView& image, const ImageRect& r, std::uint8_t* work, std::int32_t bytesPerLine) {
  const std::int32_t cols = r.right - r.left + 1, rows = r.bottom - r.top + 1;
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint8_t* src = image.Row(r.top + y) + 3 * static_cast<std::ptrdiff_t>(r.left);
    std::uint8_t* dst = work + static_cast<std::ptrdiff_t>(rows - 1 - y) * bytesPerLine;
    if (image.bottomUp) {
      std::memcpy(dst, src, 3 * static_cast<std::size_t>(cols));
      continue;
    }
    for (std::int32_t x = 0; x < cols; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
}

}  // namespace

Hsv RgbToHsv(int r, int g, int b) { return HsvOf(r, g, b); }

void HsvToRgb(const Hsv& hsv, int out[3]) { RgbOf(hsv, out); }

const FilmCorrectionStrength& StrengthOf(int mode) {
  if (mode == 2) return kStrength[0];
  if (mode == 3) return kStrength[1];
  return kStrength[2];
}

std::int32_t CorrectFilmColor(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, int mode) {
  if (!image.Holds(3)) return 0;
  const ImageRect r = ClipRect(&rect, image);
  const std::int64_t cols = static_cast<std::int64_t>(r.right) - r.left + 1;
  const std::int64_t rows = static_cast<std::int64_t>(r.bottom) - r.top + 1;
  if (cols < 5 || rows < 5) return 0;
  const std::int32_t bytesPerLine = static_cast<std::int32_t>((3 * cols + 3) & ~std::int64_t{3});
  HeapBytes work, curveTable;
  if (!work.Allocate(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(rows)) ||
      !curveTable.Allocate(2 * static_cast<std::size_t>(set.entries)))
    return 0;
  CopyWork(image, r, work.data(), bytesPerLine);

  InitTable(set, TID_COMBINED);
  CombineOneTable(set, kChainFilm);
  PrepareNegativeScanCurves(set);
  ConvertImage8(set, work.data(), bytesPerLine, static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows), 1);

  const FilmCorrectionStrength& strength = StrengthOf(mode);
  const ToneCurvePoint mids[3][3] = {{{0, 0}, {strength.midX, strength.midY}, {255, 255}},
                                     {{0, 0}, {128, 128}, {255, 255}},
                                     {{0, 0}, {strength.midY, strength.midX}, {255, 255}}};
  Bytes curve[3];
  for (int c = 0; c < 3; ++c) {
    SplineCurve spline;
    PrepareCurve(set, 3, mids[c], Units::kLevels8, &spline);
    SampleBytes(set, spline, curve[c]);
  }
  Counts counts;
  CountNewLevels(work.data(), bytesPerLine, static_cast<std::int32_t>(cols), static_cast<std::int32_t>(rows), curve,
                 &counts);
  work.Reset();

  const std::uint64_t n = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(0.001 * cols * rows));
  Fit fit{set, counts, {}, {strength.gammaR, 1.0f, strength.gammaB}};
  for (int c = 0; c < 3; ++c) fit.levels[c] = CutLevels(counts.count[c], n);
  SplineCurve curves[3];
  MatchBrightness(fit, curves);

  // The new curves in table units after the film tables.
  std::uint16_t* table = reinterpret_cast<std::uint16_t*>(curveTable.data());
  for (int c = 0; c < 3; ++c) {
    curves[c].Fill(table);
    std::uint16_t* film = set.Table(kFilmCombined + c);
    for (std::uint32_t i = 0; i <= set.max; ++i) film[i] = table[film[i]];
  }
  return 1;
}

}  // namespace tonegrid
