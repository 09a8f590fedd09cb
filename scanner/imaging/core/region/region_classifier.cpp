// The region classifier shared by the region detection and the document
// type export: tone mapping, chromatic clusters, occupied tones, three
// thresholds and the flat mid-tone areas.
#include "scanner/imaging/core/region/region_classifier.h"

#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/region/region_internal.h"

namespace pix {
namespace {

// Cubic toe for inputs below 32, shared by both curve forms. Once scaled it reaches about 63.92 at
// j = 32, where the 2/3 power curve takes over at the same value, so the table has no step there:
// 31 gives 62 and 32 gives 63.
double ToeCurve(int j) { return 91035.0 * j - 596.0625 * j * j - 6.7734 * j * j * j; }

// Marks the chromatic pixels and the intensity level of every pixel.
void MeasurePixels(const std::uint8_t* mapped, std::size_t n, const ClassifierForm& form, std::uint8_t* chroma,
                   std::uint8_t* level, std::uint64_t* chromatic) {
  // Tabulated once, so the pow in ChromaLimit runs per level and not per pixel.
  double limit[256];
  for (int k = 0; k < 256; ++k) limit[k] = ChromaLimit(k);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = mapped + 3 * i;
    const int s = p[0] + p[1] + p[2];
    const int mn = std::min({p[0], p[1], p[2]});
    double intensity, sat;
    // Both branches compute the same quantities, but their rounding can differ in the last bits,
    // and the truncation to a level below can turn that into a different level. Black gets
    // saturation 1.0 to avoid dividing by zero.
    if (form.intensityByConstant) {
      intensity = s * 0.00130718954248366;
      sat = intensity != 0 ? 1.0 - (mn * 0.00392156862745098) / intensity : 1.0;
    } else {
      intensity = s / 765.0;
      sat = intensity != 0 ? 1.0 - (mn / 255.0) / intensity : 1.0;
    }
    const int k = std::min(255, static_cast<int>(intensity * 255.0));
    level[i] = static_cast<std::uint8_t>(k);
    // For (200, 100, 100) the intensity is 0.523, the level 133 and the saturation 0.25, above the
    // limit of 0.195, so the pixel is chromatic. The strict comparison keeps levels up to 31 out,
    // since their limit is 1.0 and saturation cannot exceed it.
    chroma[i] = sat > limit[k] ? 1 : 0;
    count += chroma[i];
  }
  *chromatic = count;
}

// Whether the chromatic pixels form enough 2 x 2 clusters in short runs.
bool HasColourStructure(const std::uint8_t* chroma, std::uint32_t w, std::uint32_t h, std::uint8_t* marks) {
  std::fill(marks, marks + static_cast<std::size_t>(w) * h, 0);
  auto at = [&](std::uint32_t x, std::uint32_t y) { return chroma[static_cast<std::size_t>(y) * w + x]; };
  std::uint64_t c1 = 0, c3 = 0;
  // The bounds are written as sums because w and h are unsigned: h - 3 would wrap for a tiny
  // region. Clusters touching the outermost pixels are not counted.
  for (std::uint32_t y = 1; y + 3 <= h; ++y)
    for (std::uint32_t x = 1; x + 3 <= w; ++x)
      if (at(x, y) && at(x + 1, y) && at(x, y + 1) && at(x + 1, y + 1)) {
        marks[static_cast<std::size_t>(y) * w + x] = 1;
        ++c1;
      }
  auto mark = [&](std::uint32_t x, std::uint32_t y) { return marks[static_cast<std::size_t>(y) * w + x] != 0; };
  for (std::uint32_t y = 1; y + 4 <= h; ++y)
    for (std::uint32_t x = 1; x + 4 <= w; ++x) {
      if (!mark(x, y)) continue;
      // Each mark can start up to three runs of three marks: rightwards, downwards and diagonally.
      // A 4 x 4 chromatic block well inside the region gives 9 marks and 3 + 3 + 1 = 7 runs, which
      // passes the lower bar of more than 3.
      c3 += (mark(x + 1, y) && mark(x + 2, y)) + (mark(x, y + 1) && mark(x, y + 2)) +
            (mark(x + 1, y + 1) && mark(x + 2, y + 2));
    }
  return c1 < 10 ? c3 > 3 : c3 > 12;
}

// The between-class variance threshold of bins [0, bins) over the
// thresholds 0..tmax: the first best score wins; 0 when none is scored.
int Threshold(const std::uint64_t* hist, int bins, int tmax, const ClassifierForm& form) {
  // n is the pixel count and m the sum of the levels; w0 and m0 below are the same for bins 0..t,
  // so each threshold is scored in one pass.
  double n = 0, m = 0;
  for (int i = 0; i < bins; ++i) {
    n += static_cast<double>(hist[i]);
    m += static_cast<double>(i) * static_cast<double>(hist[i]);
  }
  float bestF = -1.0f;
  double bestD = -1.0;
  int best = 0;
  double w0 = 0, m0 = 0;
  for (int t = 0; t <= tmax && t < bins; ++t) {
    w0 += static_cast<double>(hist[t]);
    m0 += static_cast<double>(t) * static_cast<double>(hist[t]);
    // An empty lower class is skipped and an empty upper class ends the search, as it stays empty
    // for larger t. This also keeps the divisions by n, w0 and w1 away from zero when the
    // histogram is empty.
    if (w0 < 1) continue;
    const double w1 = n - w0;
    if (w1 < 1) break;
    // d * d / (w0 * w1) equals the between-class variance. For bins {2, 0, 2}, t = 0 gives d = 2
    // and score 1; t = 1 scores the same and does not replace it, so the result is 0.
    const double d = w0 * m / n - m0;
    const double score =
        form.scoreAsProduct ? d * d / (w0 * static_cast<double>(static_cast<float>(w1))) : d * d / w0 / w1;
    // With floatBest, a gain too small to show in single precision leaves the earlier threshold in
    // place.
    const bool better = form.floatBest ? static_cast<float>(score) > bestF : score > bestD;
    if (better) {
      bestF = static_cast<float>(score);
      bestD = score;
      best = t;
    }
  }
  return best;
}

// Positions whose 3 x 3 neighbourhood lies wholly in class 1 or wholly in
// class 2, and whether at least three 2 x 2 blocks of them exist.
void CountFlatAreas(const std::uint8_t* cls, std::uint32_t w, std::uint32_t h, std::uint8_t* marks,
                    std::uint64_t* uniform, bool* blocks) {
  std::fill(marks, marks + static_cast<std::size_t>(w) * h, 0);
  auto at = [&](std::uint32_t x, std::uint32_t y) { return cls[static_cast<std::size_t>(y) * w + x]; };
  std::uint64_t u = 0;
  for (std::uint32_t y = 1; y + 2 <= h; ++y)
    for (std::uint32_t x = 1; x + 2 <= w; ++x) {
      const std::uint8_t c = at(x, y);
      // Class 0, the tones outside the two middle bands, never counts as flat.
      if (c == 0) continue;
      bool same = true;
      for (int dy = -1; dy <= 1 && same; ++dy)
        for (int dx = -1; dx <= 1 && same; ++dx) same = at(x + dx, y + dy) == c;
      if (!same) continue;
      marks[static_cast<std::size_t>(y) * w + x] = 1;
      ++u;
    }
  auto mark = [&](std::uint32_t x, std::uint32_t y) { return marks[static_cast<std::size_t>(y) * w + x] != 0; };
  int b = 0;
  // Stopping early is harmless because b is only compared with 2 and u is already complete.
  // Neighbouring marks share pixels, so a block of four lies in a single class. A 5 x 5 patch of
  // one class gives 3 x 3 marks and 4 blocks; a 4 x 4 patch gives only one.
  for (std::uint32_t y = 1; y + 3 <= h && b <= 2; ++y)
    for (std::uint32_t x = 1; x + 3 <= w; ++x)
      b += mark(x, y) && mark(x + 1, y) && mark(x, y + 1) && mark(x + 1, y + 1);
  *uniform = u;
  *blocks = b > 2;
}

// Runs from the cheapest exit to the costliest: colour, then a narrow or two-ended histogram as
// line art, then flat areas. The three scratch buffers must each hold w * h bytes.
int ClassifyTones(const std::uint8_t* mapped, std::uint32_t w, std::uint32_t h, const ClassifierForm& form,
                  std::uint8_t* chroma, std::uint8_t* level, std::uint8_t* marks) {
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::uint64_t chromatic = 0;
  MeasurePixels(mapped, n, form, chroma, level, &chromatic);
  // A 2 x 2 cluster needs four chromatic pixels, so fewer cannot pass and the scan is skipped.
  if (chromatic > 3 && HasColourStructure(chroma, w, h, marks)) return pixrec::ADK_COLOR;

  std::uint64_t hist[256] = {};
  for (std::size_t i = 0; i < n; ++i) ++hist[level[i]];
  int lo = 0, hi = 255;
  while (lo < 255 && hist[lo] == 0) ++lo;
  while (hi > 0 && hist[hi] == 0) --hi;
  if (hi - lo < 10) return pixrec::ADK_LINEART;
  // With levels from 20 to 220, q is 50 and the ends are 20..69 and 171..220. More than nine
  // tenths of the pixels there means two-tone content.
  const int q = (hi - lo) / 4;
  std::uint64_t ends = 0;
  for (int i = 0; i < q; ++i) ends += hist[lo + i] + hist[hi - i];
  if (ends > 9 * static_cast<std::uint64_t>(n) / 10) return pixrec::ADK_LINEART;

  const int t1 = Threshold(hist, 256, 254, form);
  // t0 splits the bins below t1 and t2 those from t1 up; the latter search counts from zero, hence
  // the added t1. When t1 is below 2 no threshold is tried and t0 is 0.
  const int t0 = Threshold(hist, t1, t1 - 2, form);
  const int t2 = t1 + Threshold(hist + t1, 256 - t1, 254 - t1, form);
  std::uint8_t* cls = chroma;  // no longer needed as a chroma map
  for (std::size_t i = 0; i < n; ++i) {
    const int k = level[i];
    // With thresholds 60, 120 and 190, levels 60..119 become class 1, 120..189 class 2 and the
    // rest 0.
    cls[i] = (k >= t0 && k < t1) ? 1 : (k >= t1 && k < t2) ? 2 : 0;
  }
  std::uint64_t uniform = 0;
  bool blocks = false;
  CountFlatAreas(cls, w, h, marks, &uniform, &blocks);
  return uniform > static_cast<std::uint64_t>(n) / 500 && blocks ? pixrec::ADK_GRAY : pixrec::ADK_LINEART;
}

}  // namespace

// The two curve forms describe the same curve with constants of different precision. Values are
// truncated, not rounded, so merging the forms could shift single entries.
void BuildToneTable(ToneForm form, std::uint8_t table[256]) {
  for (int j = 0; j < 256; ++j) {
    double v;
    if (form == ToneForm::kIdentity) {
      v = j;
    } else if (form == ToneForm::kRegionCurve) {
      v = j < 32 ? ToeCurve(j) * 6.030862941101084e-8 * 509.33507095
                 : 255.0 * std::pow(j * static_cast<double>(0.003921569f), 2.0 / 3.0);
    } else {
      v = j < 32 ? ToeCurve(j) * 509.33507095 / (255.0 * 255.0 * 255.0) : 255.0 * std::pow(j / 255.0, 2.0 / 3.0);
    }
    table[j] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
  }
}

double ChromaLimit(int level) {
  if (level <= 31) return 1.0;
  if (level <= 127) return std::pow((128 - level) * 0.009375, 4) + 0.1;
  return (255 - level) * 0.00078125 + 0.1;
}

int ClassifyTones(const std::uint8_t* mapped, std::uint32_t w, std::uint32_t h, const ClassifierForm& form) {
  const std::uint64_t n = static_cast<std::uint64_t>(w) * h;
  HeapArray<std::uint8_t> chroma, level, marks;
  if (!chroma.Allocate(n) || !level.Allocate(n) || !marks.Allocate(n)) return kClassifierNoMemory;
  return ClassifyTones(mapped, w, h, form, chroma.get(), level.get(), marks.get());
}

// first and last are indexed by image row, not by row within the box, and must be filled for every
// row of the clamped box.
int ClassifyRegion(const std::uint8_t* image, std::size_t rowBytes, std::int32_t cw, std::int32_t ch, ImageRect box,
                   const std::int32_t* first, const std::int32_t* last, bool negative) {
  box.right = std::min(box.right, cw - 1);
  box.bottom = std::min(box.bottom, ch - 1);
  box.left = std::max(box.left, 0);
  box.top = std::max(box.top, 0);
  if (box.right < box.left || box.bottom < box.top) return pixrec::ADK_LINEART;
  const auto w = static_cast<std::uint32_t>(box.right - box.left + 1);
  const auto h = static_cast<std::uint32_t>(box.bottom - box.top + 1);
  HeapArray<std::uint8_t> mapped;
  if (!mapped.Allocate(3ull * w * h)) return kClassifierNoMemory;
  std::uint8_t tone[256];
  BuildToneTable(negative ? ToneForm::kIdentity : ToneForm::kRegionCurve, tone);
  for (std::uint32_t r = 0; r < h; ++r) {
    const std::int32_t y = box.top + static_cast<std::int32_t>(r);
    // Clipping the span to the box keeps the output index inside the row; a span that ends before
    // it starts copies nothing.
    const std::int32_t x0 = std::max(first[y], box.left), x1 = std::min(last[y], box.right);
    const std::uint8_t* in = image + static_cast<std::size_t>(y) * rowBytes;
    std::uint8_t* out = mapped.get() + 3ull * r * w;
    for (std::int32_t x = x0; x <= x1; ++x)
      for (int c = 0; c < 3; ++c) out[3 * (x - box.left) + c] = tone[in[3 * x + c]];
  }
  return ClassifyTones(mapped.get(), w, h, kRegionForm);
}

int AutoTypeClass(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
                  const ImageRect* area, std::uint8_t bottomUp) {
  if (src == nullptr || width == 0 || lines == 0 || bytesPerLine < 3ull * width) return 0;
  ImageRect r = area != nullptr
                    ? *area
                    : ImageRect{0, 0, static_cast<std::int32_t>(width - 1), static_cast<std::int32_t>(lines - 1)};
  // The corners are ordered before clamping, since clamping works on each side separately.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  // A region reaching outside the picture is read only where it overlaps it.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  // The comparison is made in signed 64 bits, so a negative right edge stays negative and the area
  // is then rejected as empty.
  r.right = std::min<std::int64_t>(r.right, width - 1);
  r.bottom = std::min<std::int64_t>(r.bottom, lines - 1);
  if (r.left > r.right || r.top > r.bottom) return 0;
  const auto w = static_cast<std::uint32_t>(r.right - r.left + 1);
  const auto h = static_cast<std::uint32_t>(r.bottom - r.top + 1);
  HeapArray<std::uint8_t> mapped;
  if (!mapped.Allocate(3ull * w * h)) return kClassifierNoMemory;
  std::uint8_t tone[256];
  BuildToneTable(ToneForm::kTypeCurve, tone);
  // The const_cast only serves the constructor's parameter type; the lines are just read here.
  const LineWalk walk(const_cast<std::uint8_t*>(src), bytesPerLine, lines, bottomUp == 1);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* in = walk[static_cast<std::size_t>(r.top) + y] + 3ull * static_cast<std::uint32_t>(r.left);
    std::uint8_t* out = mapped.get() + 3ull * y * w;
    for (std::uint32_t i = 0; i < 3 * w; ++i) out[i] = tone[in[i]];
  }
  return ClassifyTones(mapped.get(), w, h, kTypeForm);
}

}  // namespace pix
