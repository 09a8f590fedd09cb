// The working data of one detection: the search rectangle copied top-down,
// near-black and near-white crushed on reflective scans; for film the
// trimmed red range, the tone map, the mask and the holder's open areas.
#include <algorithm>

#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/core/region/region_internal.h"

namespace pix {
namespace {

// The red range of film pixels (held in the mask until it is mapped), trimmed by 2 % of its count at either end.
void TrimmedRange(const WorkingData& wd, int* lo, int* hi) {
  // Levels outside the incoming lo..hi are not counted, so the 2 % refers to the pixels inside it.
  // With none inside, lo climbs to hi and the range shrinks to that one level.
  std::uint64_t hist[256] = {};
  std::uint64_t count = 0;
  const std::size_t n = static_cast<std::size_t>(wd.cw) * static_cast<std::size_t>(wd.ch);
  for (std::size_t i = 0; i < n; ++i) {
    const int y = wd.mask[i];
    if (y >= *lo && y <= *hi) ++hist[y], ++count;
  }
  // The floor of 1 lets a single stray pixel be passed over even in a tiny picture.
  const std::uint64_t limit = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(0.02 * static_cast<double>(count)));
  // Stops at the first level whose running count exceeds the limit: with 1000 pixels the limit is
  // 20, and counts of 12, 8 and 5 at levels 6, 7 and 8 give 12, 20, 25, so lo becomes 8.
  for (std::uint64_t run = hist[*lo]; run <= limit && *lo < *hi; run += hist[*lo]) ++*lo;
  // Runs against the lo already raised, so the two ends can meet but not cross.
  for (std::uint64_t run = hist[*hi]; run <= limit && *hi > *lo; run += hist[*hi]) --*hi;
}

// Clears the holder's open areas (bright runs) widened by `reach` pixels,
// row by row and then column by column.
void ClearOpenAreas(WorkingData& wd, const HeapArray<std::uint8_t>& bright, std::int32_t reach) {
  const std::int32_t cw = wd.cw, ch = wd.ch;
  // Writes the mask and image but not the bright map, so the column pass still sees the original
  // runs and the widening does not add up.
  auto clear = [&](std::int32_t x, std::int32_t y) {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x);
    wd.mask[i] = 0;
    std::fill(wd.image.get() + 3 * i, wd.image.get() + 3 * i + 3, std::uint8_t{0});
  };
  // One pass over lines of `len` pixels; `at` reads the bright map, `put` clears.
  auto pass = [&](std::int32_t lines, std::int32_t len, auto at, auto put) {
    for (std::int32_t l = 0; l < lines; ++l) {
      std::int32_t start = -1;
      for (std::int32_t i = 0; i < len; ++i) {
        const bool on = at(i, l) != 0;
        const bool last = i == len - 1;
        if (on && start < 0) start = i;
        if (start < 0 || (on && !last)) continue;
        const std::int32_t end = i - 1;  // a run reaching the last pixel leaves it out
        // Computed in 64 bits so that a large reach cannot overflow before the clamp. A run
        // 100..119 with reach 28 clears 72..147.
        const std::int32_t a = std::max<std::int64_t>(0, std::int64_t{start} - reach);
        const std::int32_t b = std::min<std::int64_t>(len - 1, std::int64_t{end} + reach);
        for (std::int32_t k = a; k <= b; ++k) put(k, l);
        start = -1;
      }
    }
  };
  auto brightAt = [&](std::int32_t x, std::int32_t y) {
    return bright[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)];
  };
  pass(
      ch, cw, [&](std::int32_t i, std::int32_t l) { return brightAt(i, l); },
      [&](std::int32_t i, std::int32_t l) { clear(i, l); });
  pass(
      cw, ch, [&](std::int32_t i, std::int32_t l) { return brightAt(l, i); },
      [&](std::int32_t i, std::int32_t l) { clear(l, i); });
}

// Turns the copied film pixels into positive tones and a mask in which 0 means outside the film's
// range. False when memory is refused.
bool MapFilm(WorkingData& wd, bool bottomUp) {
  const std::size_t n = static_cast<std::size_t>(wd.cw) * static_cast<std::size_t>(wd.ch);
  if (!wd.mask.Allocate(n)) return false;
  // Bottom-up pictures hold blue first, top-down ones red first.
  const int redByte = bottomUp ? 2 : 0;
  for (std::size_t i = 0; i < n; ++i) wd.mask[i] = wd.image[3 * i + static_cast<std::size_t>(redByte)];
  int lo = wd.negative ? 16 : 6, hi = wd.negative ? 239 : 249;
  TrimmedRange(wd, &lo, &hi);
  std::uint8_t tone[256];
  for (int i = 0; i < 256; ++i) tone[i] = wd.negative ? static_cast<std::uint8_t>(255 - i) : kPositiveSlideCurve[i];
  HeapArray<std::uint8_t> bright;
  // Only the ones are written below, so the rest of the map relies on Allocate handing out zeros.
  if (wd.positive && !bright.Allocate(n)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const int y = wd.mask[i];
    std::uint8_t* p = wd.image.get() + 3 * i;
    // Red alone decides for the whole pixel. On a slide, a level above 235 marks an open area only
    // if it also lies beyond hi: with hi at 240, red 245 counts and 238 stays picture.
    if (y < lo || y > hi) {
      wd.mask[i] = 0;
      p[0] = p[1] = p[2] = 0;
      if (wd.positive && y > 235) bright[i] = 1;
      continue;
    }
    // For negatives the range never leaves 16..239, so the inverted tone is 16..239 too and a kept
    // pixel cannot be mistaken for the mask's 0.
    wd.mask[i] = tone[y];
    for (int c = 0; c < 3; ++c) p[c] = tone[p[c]];
  }
  if (wd.positive) ClearOpenAreas(wd, bright, RoundHalf(7.2 * static_cast<double>(wd.ppmm)));
  return true;
}

}  // namespace

// The rectangle is inclusive and must already lie inside the picture, since nothing here checks
// it. False means memory was refused.
bool BuildWorkingData(const std::uint8_t* picture, std::size_t bytesPerLine, std::uint32_t lines, bool bottomUp,
                      const ImageRect& rect, std::uint8_t flags, std::int32_t dpi, WorkingData* wd) {
  wd->cw = rect.right - rect.left + 1;
  wd->ch = rect.bottom - rect.top + 1;
  wd->negative = (flags & pixrec::ADF_NEGATIVE) != 0;
  wd->positive = (flags & pixrec::ADF_POSITIVE) != 0;
  wd->dpi = dpi;
  wd->ppmm = PixelsPerMm(dpi);
  const std::size_t rowBytes = wd->rowBytes();
  if (!wd->image.Allocate(static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(wd->ch)) ||
      !wd->first.Allocate(static_cast<std::uint64_t>(wd->ch)) || !wd->last.Allocate(static_cast<std::uint64_t>(wd->ch)))
    return false;
  for (std::int32_t y = 0; y < wd->ch; ++y) {
    const std::size_t row = static_cast<std::size_t>(rect.top + y);
    // With 100 lines stored bottom-up, displayed row 0 is memory row 99.
    const std::size_t memRow = bottomUp ? lines - 1 - row : row;
    const std::uint8_t* in = picture + memRow * bytesPerLine + 3 * static_cast<std::size_t>(rect.left);
    std::uint8_t* out = wd->image.get() + static_cast<std::size_t>(y) * rowBytes;
    std::copy(in, in + rowBytes, out);
    // Film keeps its raw bytes, because MapFilm takes its range from the unaltered red values.
    if (wd->film()) continue;
    for (std::size_t x = 0; x < rowBytes; x += 3) {
      std::uint8_t* p = out + x;
      // All three channels must be near the end, so 4, 4, 5 keeps its faint tint.
      if (p[0] <= 4 && p[1] <= 4 && p[2] <= 4)
        p[0] = p[1] = p[2] = 0;
      else if (p[0] >= 251 && p[1] >= 251 && p[2] >= 251)
        p[0] = p[1] = p[2] = 255;
    }
  }
  return !wd->film() || MapFilm(*wd, bottomUp);
}

// Fills one threshold per level. Base 30 on a reflective scan gives low 1440 and high 5760, and
// from them 1152 at level 0, 2119 at 64 and 1431 at 127.
void EdgeThresholds(std::uint8_t edgeBase, bool film, bool positive, std::uint32_t thr[256]) {
  const double a = static_cast<double>(edgeBase) * edgeBase;
  const std::int64_t low = Cut(a * (film ? 1.0 : 1.6)), high = Cut(a * (film ? 3.0 : 6.4));
  const std::int64_t d = high - low;
  std::int64_t step[128];
  // Builds an S-shaped rise from low to high: a quadratic half going up from low, and its mirror
  // image coming down from high.
  for (int m = 0; m < 64; ++m) {
    const double f = static_cast<double>(m) / 64.0;
    const std::int64_t n = Cut(static_cast<double>(Cut(f * f * static_cast<double>(d))) / 2);
    step[m] = low + n;
    step[127 - m] = high - n;
  }
  for (int k = 0; k < 256; ++k) {
    // The curve is read backwards while the weight grows from 32/160 to 159/160, so the threshold
    // peaks between the ends. Levels from 128 up get 0.
    const std::uint32_t v = k < 128 ? static_cast<std::uint32_t>((k + 32) * step[127 - k]) / 160u : 0u;
    thr[k] = positive ? v / 5 : v;
  }
}

}  // namespace pix
