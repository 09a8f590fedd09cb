// Method 0, full error diffusion: serpentine passes with a threshold walk
// over the pattern, a walk over the table's weight sets, four-pixel averages
// for the edge rule, and errors spread to three cells of the next line and
// to the next dot.
#include <cstring>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/kernels.h"
#include "printer/halftone/core/table_file.h"

namespace halftone {
namespace detail {
namespace {

// Interleaves plane j's bytes and edge-rule masks into the line scratch. A
// light pixel under a much darker stretch of the line before does not take
// that stretch's errors: keeps dark edges from bleeding into light areas.
template <int P>
void Interleave(HalftoneEngine& en, const std::uint8_t* in, int j, int start, int end) {
  const std::uint8_t* __restrict prev = en.planes[j].prevAverage;
  const std::uint8_t* __restrict cur = en.planes[j].curAverage;
  std::uint8_t* __restrict pixels = en.pixels + j;
  std::int8_t* __restrict take = en.takeErrors + j;
  for (int i = start; i < end; ++i) {
    const int edge = (prev[i] >= cur[i] + 16) & (cur[i] <= 13);
    pixels[i * P] = in[i];
    take[i * P] = static_cast<std::int8_t>(edge - 1);
  }
}

// P planes (1, 3, 4, 6 = core 0, 1, 2, 3), F dots per pixel, pass direction.
// The plane loop sits inside the pixel loop so that the planes' error
// chains overlap, over data interleaved by pixel so that one pixel's bytes,
// masks and error cells of all planes lie together. Of the three write cells
// a dot touches, the one behind is final after it and the other two are
// still open: those two stay in registers and each cell is stored once.
template <int P, int F, bool kLeftToRight>
void Pass(HalftoneEngine& en, std::uint8_t* out, int start, int end, int g, int wp) {
  const int readRow = kLeftToRight ? 0 : 1;
  const std::int32_t* read = en.errorRows[readRow] + P;  // cell (q, j) at [q P + j]
  std::int32_t* write = en.errorRows[1 - readRow] + P;
  const std::uint8_t* pixels = en.pixels;
  const std::int8_t* takes = en.takeErrors;
  const ValueEntry(*values)[256] = en.values;
  const std::int16_t* thresholds = en.thresholds;
  const std::uint8_t* weights = en.weights;
  const std::size_t outStride = static_cast<std::size_t>(F) * en.swathWidth / 8;
  std::int32_t e[P], behindCell[P], hereCell[P];
  unsigned bitsAcc[P];
  for (int j = 0; j < P; ++j) {
    e[j] = behindCell[j] = hereCell[j] = 0;
    bitsAcc[j] = 0;
  }
  const int count = end - start;
  constexpr int kBehind = kLeftToRight ? -P : P;  // cell offsets of the neighbours
  constexpr int kAhead = -kBehind;

  for (int n = 0; n < count; ++n) {
    const int k = kLeftToRight ? start + n : end - 1 - n;
    const int gOld = g;
    g += P * F;
    g = g > kThresholdWrap ? 0 : g;
    const int pos = k * F;
#pragma GCC unroll 6
    for (int j = 0; j < P; ++j) {
      const ValueEntry ve = values[j][pixels[k * P + j]];
      const std::uint8_t* ws = weights + ve.weightOffset + (wp & ve.walkMask);
      wp += ve.walkStep;
      const std::int16_t* thr = thresholds + ve.thresholdRow + gOld + j * F;
      const std::int32_t take = takes[k * P + j];
      std::int32_t ej = e[j], cb = behindCell[j], cq = hereCell[j];
      unsigned bits = 0;
#pragma GCC unroll 8
      for (int d = 0; d < F; ++d) {
        const int q = kLeftToRight ? pos + d : pos + F - 1 - d;
        const int cell = q * P + j;
        ej = WrapAdd(ej, WrapAdd(ve.amount, read[cell] & take));
        const bool dot = ej > thr[d];
        // A select, not a branch: dots come as they please in mid-tones.
        const std::int32_t taken = WrapSub(ej, kDotValue);
        ej = __builtin_expect_with_probability(dot, true, 0.5) ? taken : ej;
        bits |= static_cast<unsigned>(dot) << (kLeftToRight ? F - 1 - d : d);
        const std::uint8_t* w = ws + 4 * d;
        write[cell + kBehind] = WrapAdd(cb, WeightShare(w[0], ej));
        cb = WrapAdd(cq, WeightShare(w[1], ej));
        cq = WeightShare(w[2], ej);
        ej = WeightShare(w[3], ej);
      }
      e[j] = ej, behindCell[j] = cb, hereCell[j] = cq;
      // Pixels shift into the byte from the side the pass comes from.
      bitsAcc[j] = kLeftToRight ? bitsAcc[j] << F | bits : bitsAcc[j] >> F | bits << (8 - F);
    }
    if (wp > kWeightWrap) wp = 0;
    // A byte is done after its last pixel of the pass, or at the pass's
    // last pixel, which may leave it part-filled and needing a shift into
    // place. The output was cleared, so the byte is stored, not or-ed.
    const bool byteDone = F == 8 || n == count - 1 || (kLeftToRight ? ((pos + F) & 7) == 0 : (pos & 7) == 0);
    if (byteDone) {
      const int align = kLeftToRight ? 8 - F - (pos & 7) : pos & 7;
      for (int j = 0; j < P; ++j) {
        out[j * outStride + (pos >> 3)] =
            static_cast<std::uint8_t>(kLeftToRight ? bitsAcc[j] << align : bitsAcc[j] >> align);
        bitsAcc[j] = 0;
      }
    }
  }
  // The two cells still open after the last dot.
  const int lastQ = kLeftToRight ? end * F - 1 : start * F;
  for (int j = 0; j < P; ++j) {
    write[lastQ * P + j] = behindCell[j];
    write[lastQ * P + j + kAhead] = hereCell[j];
  }
}

template <int P, int F>
void PassByDirection(HalftoneEngine& en, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp) {
  if (en.vectorLanes) {
    if (P == 4 && F == 1 && FullPassFourPlanes(en, out, leftToRight, start, end, g, wp)) return;
    if (P > 1 && FullPassInLanes(en, out, leftToRight, start, end, g, wp)) return;
  }
  if (leftToRight)
    Pass<P, F, true>(en, out, start, end, g, wp);
  else
    Pass<P, F, false>(en, out, start, end, g, wp);
}

// Whether the line repeats the last method-0 line: the same pixels of the
// same planes, with nothing in between (a reset) that changed the previous
// averages. Its line scratch is then already made.
bool RepeatsLastLine(const HalftoneEngine& en, const std::uint8_t* planes, int start, int end) {
  if (!en.averagesInCur || start != en.lastStart || end != en.lastEnd) return false;
  const std::size_t width = en.swathWidth;
  for (int j = 0; j < en.planeCount; ++j)
    if (std::memcmp(en.linePlanes + j * width + start, planes + j * width + start,
                    static_cast<std::size_t>(end - start)) != 0)
      return false;
  return true;
}

template <int P>
void Line(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
          int count) {
  const int width = en.swathWidth;
  const int end = start + count;
  if (RepeatsLastLine(en, planes, start, end)) {
    // Its averages are the last line's, which become the previous ones:
    // equal averages never meet the edge rule, so every pixel takes the
    // errors of the line before.
    std::memset(en.takeErrors + static_cast<std::size_t>(start) * P, -1, static_cast<std::size_t>(count) * P);
  } else {
    if (en.averagesInCur) {
      // The buffer that becomes curAverage keeps the last line's averages
      // outside this line's pixels, as a copy would have left them.
      const int lo = start < width ? start : width;
      const int hi = end < width ? (end > lo ? end : lo) : width;
      for (int j = 0; j < P; ++j) {
        Plane& plane = en.planes[j];
        std::uint8_t* const last = plane.curAverage;
        plane.curAverage = plane.prevAverage;
        plane.prevAverage = last;
        std::memcpy(plane.curAverage, last, static_cast<std::size_t>(lo));
        std::memcpy(plane.curAverage + hi, last + hi, static_cast<std::size_t>(width - hi));
      }
    }
    const bool interleaved = en.vectorLanes && ((P == 4 && InterleaveFourPlanes(en, planes, start, end)) ||
                                                (P == 3 && InterleaveThreePlanes(en, planes, start, end)) ||
                                                (P == 6 && InterleaveSixPlanes(en, planes, start, end)));
    if (!interleaved)
      for (int j = 0; j < P; ++j) {
        const std::uint8_t* plane = planes + static_cast<std::size_t>(j) * width;
        AveragesFrom(plane, en.planes[j].curAverage, start, start, end);
        Interleave<P>(en, plane, j, start, end);
        std::memcpy(en.linePlanes + static_cast<std::size_t>(j) * width + start, plane + start,
                    static_cast<std::size_t>(count));
      }
    en.lastStart = start;
    en.lastEnd = end;
  }
  if (count > 0) {
    const std::uint8_t* pattern = en.tableFile + file::kPattern;
    // Core 1 starts both walks at twice the spacing of the others.
    const int g = (P == 3 ? 8 : 1) * pattern[line & 2047];
    const int wp = (P == 3 ? 8 : 4) * pattern[(line + 100) & 1023];
    // Odd lines run left to right, reading the first row and writing the
    // second; even lines the other way round.
    const bool leftToRight = line & 1;
    switch (en.dotsPerPixel) {
      case 1: PassByDirection<P, 1>(en, out, leftToRight, start, end, g, wp); break;
      case 2: PassByDirection<P, 2>(en, out, leftToRight, start, end, g, wp); break;
      case 4: PassByDirection<P, 4>(en, out, leftToRight, start, end, g, wp); break;
      default: PassByDirection<P, 8>(en, out, leftToRight, start, end, g, wp); break;
    }
  }
  en.averagesInCur = true;
}

}  // namespace

void AveragesFrom(const std::uint8_t* __restrict v, std::uint8_t* __restrict avg, int start, int from, int end) {
  if (end - start >= 4) {
    for (int i = from; i < end - 3; ++i) avg[i] = static_cast<std::uint8_t>((v[i] + v[i + 1] + v[i + 2] + v[i + 3]) / 4);
    const std::uint8_t tail = avg[end - 4];
    avg[end - 3] = avg[end - 2] = avg[end - 1] = tail;
  } else if (end > start) {
    int sum = 0;
    for (int i = start; i < end; ++i) sum += v[i];
    const std::uint8_t tail = static_cast<std::uint8_t>(sum / (end - start));
    for (int i = start; i < end; ++i) avg[i] = tail;
  }
}

void FullLine(HalftoneEngine& en, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
              int count) {
  switch (en.planeCount) {
    case 1: Line<1>(en, planes, out, line, start, count); break;
    case 3: Line<3>(en, planes, out, line, start, count); break;
    case 4: Line<4>(en, planes, out, line, start, count); break;
    default: Line<6>(en, planes, out, line, start, count); break;
  }
}

}  // namespace detail
}  // namespace halftone
