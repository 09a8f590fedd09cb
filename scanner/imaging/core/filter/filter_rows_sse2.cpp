// The neighbourhood filters' vector kernels in SSE2: sixteen bytes per
// step, widened to 16-bit lanes for the sums; the median in byte lanes.
#include <algorithm>

#include "scanner/imaging/core/filter/byte_lanes.h"
#include "scanner/imaging/core/filter/filter_internal.h"

namespace pix {
namespace {

// The nine vectors around sixteen bytes: a* above, c* centre, b* below;
// *0 one neighbour left, *1 the bytes themselves, *2 one neighbour right.
struct Nine {
  __m128i a0, a1, a2, c0, c1, c2, b0, b1, b2;
  // The loads need no alignment but always take sixteen bytes, so the last group reads past the
  // pixels. With 20 bytes and step 3, the group at 16 reads up to byte 34; the rows must have that
  // room.
  Nine(const RowSet& r, std::ptrdiff_t i, int s)
      : a0(Load16(r.above + i - s)),
        a1(Load16(r.above + i)),
        a2(Load16(r.above + i + s)),
        c0(Load16(r.centre + i - s)),
        c1(Load16(r.centre + i)),
        c2(Load16(r.centre + i + s)),
        b0(Load16(r.below + i - s)),
        b1(Load16(r.below + i)),
        b2(Load16(r.below + i + s)) {}
};

// One half (eight bytes widened) of the four-mode kernel.
template <KernelMode M>
struct KernelHalf {
  LaneDivider divide;
  LaneDivider fifth{5};
  __m128i factor;

  // The divisor is held at 1 or more because LaneDivider requires it. Divisor and factor are set
  // up once for a line, not for each group.
  KernelHalf(int a, int gain)
      : divide(M == KernelMode::kSharpen3x3     ? std::max(a - 8, 1)
               : M == KernelMode::kSharpenCross ? std::max(a - 4, 1)
                                                : 9),
        factor(_mm_set1_epi16(static_cast<short>(M == KernelMode::kSharpen3x3 ? a + 1
                                                 : M == KernelMode::kUnsharp  ? gain
                                                                              : a))) {}

  // `w` is Lo16 or Hi16 and picks which eight of the sixteen bytes this call works on. The result
  // stays in 16-bit lanes and may lie outside 0 to 255 until the caller packs it.
  template <typename Widen>
  __m128i operator()(const Nine& n, Widen w) const {
    const __m128i c = w(n.c1);
    const __m128i n4 = _mm_add_epi16(_mm_add_epi16(w(n.c0), w(n.c2)), _mm_add_epi16(w(n.a1), w(n.b1)));
    if (M == KernelMode::kSharpenCross) {
      // Negative numerators must become 0 before the division, which takes its lanes as unsigned:
      // -1 would be read as 65535.
      const __m128i num = _mm_max_epi16(_mm_sub_epi16(_mm_mullo_epi16(c, factor), n4), _mm_setzero_si128());
      return divide(num);
    }
    if (M == KernelMode::kUnsharp) {
      const __m128i mean = fifth(_mm_add_epi16(n4, c));
      // The difference can be negative, so the shift has to keep the sign. With c = 50, mean 60
      // and gain 15, -150 >> 4 is -10 and the byte becomes 40.
      const __m128i lift = _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(c, mean), factor), 4);
      return _mm_add_epi16(c, lift);
    }
    const __m128i corners = _mm_add_epi16(_mm_add_epi16(w(n.a0), w(n.a2)), _mm_add_epi16(w(n.b0), w(n.b2)));
    const __m128i s9 = _mm_add_epi16(_mm_add_epi16(n4, c), corners);
    if (M == KernelMode::kBox) return divide(s9);
    return divide(_mm_max_epi16(_mm_sub_epi16(_mm_mullo_epi16(c, factor), s9), _mm_setzero_si128()));
  }
};

template <KernelMode M>
void KernelRowOf(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, int a) {
  const KernelHalf<M> half(a, UnsharpGain(a));
  for (std::size_t i = 0; i < bytes; i += 16) {
    const Nine n(rows, static_cast<std::ptrdiff_t>(i), step);
    // The pack clamps each signed lane to 0..255, and low half before high half restores the byte
    // order. Whole groups are stored, so a line of 20 bytes writes 32 and `out` must have room for
    // them.
    Store16(out + i, _mm_packus_epi16(half(n, Lo16), half(n, Hi16)));
  }
}

// Column sums of the 5 x 3 blur at one offset, for both halves.
struct WideColumn {
  __m128i lo, hi;
};

WideColumn WideSum(const RowSet& r, std::ptrdiff_t at, WideMode mode) {
  const __m128i a = Load16(r.above + at), c = Load16(r.centre + at), b = Load16(r.below + at);
  if (mode == WideMode::kBox) {
    return {_mm_add_epi16(_mm_add_epi16(Lo16(a), Lo16(c)), Lo16(b)),
            _mm_add_epi16(_mm_add_epi16(Hi16(a), Hi16(c)), Hi16(b))};
  }
  // Weights 2, 3 and 2 made from shifts and additions: twice the outer lines, plus the centre and
  // its double.
  const auto weigh = [](__m128i a16, __m128i c16, __m128i b16) {
    const __m128i outer = _mm_slli_epi16(_mm_add_epi16(a16, b16), 1);
    return _mm_add_epi16(outer, _mm_add_epi16(c16, _mm_slli_epi16(c16, 1)));
  };
  return {weigh(Lo16(a), Lo16(c), Lo16(b)), weigh(Hi16(a), Hi16(c), Hi16(b))};
}

}  // namespace

// Turns the run-time mode into a template argument, so the mode is chosen once per line and not
// inside the loop over the groups.
void KernelRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, KernelMode mode,
                   int strength) {
  switch (mode) {
    case KernelMode::kSharpen3x3:
      return KernelRowOf<KernelMode::kSharpen3x3>(rows, out, bytes, step, strength);
    case KernelMode::kSharpenCross:
      return KernelRowOf<KernelMode::kSharpenCross>(rows, out, bytes, step, strength);
    case KernelMode::kUnsharp:
      return KernelRowOf<KernelMode::kUnsharp>(rows, out, bytes, step, strength);
    case KernelMode::kBox:
      return KernelRowOf<KernelMode::kBox>(rows, out, bytes, step, strength);
  }
}

void WideBlurRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, WideMode mode) {
  // The largest totals, 15 * 255 = 3825 and 63 * 255 = 16065, stay below the 32768 up to which the
  // divider is exact. For 15 it uses shift 3 and multiplier 34953: 3825 * 34953 >> 19 = 255.
  const LaneDivider divide(mode == WideMode::kBox ? 15 : 63);
  for (std::size_t i = 0; i < bytes; i += 16) {
    const auto x = static_cast<std::ptrdiff_t>(i);
    const WideColumn l2 = WideSum(rows, x - 2 * step, mode), l1 = WideSum(rows, x - step, mode);
    const WideColumn m = WideSum(rows, x, mode);
    const WideColumn r1 = WideSum(rows, x + step, mode), r2 = WideSum(rows, x + 2 * step, mode);
    const auto total = [&](__m128i a, __m128i b, __m128i c, __m128i d, __m128i e) {
      if (mode == WideMode::kBox) return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(d, e)), c);
      // The middle column is in the doubled sum and is added once more below, which gives the
      // weights 1 2 3 2 1. A flat area of 10 has column sums of 70, a total of 630 and the result
      // 10.
      const __m128i twice = _mm_slli_epi16(_mm_add_epi16(_mm_add_epi16(b, d), c), 1);
      return _mm_add_epi16(_mm_add_epi16(a, e), _mm_add_epi16(twice, c));
    };
    const __m128i lo = divide(total(l2.lo, l1.lo, m.lo, r1.lo, r2.lo));
    const __m128i hi = divide(total(l2.hi, l1.hi, m.hi, r1.hi, r2.hi));
    Store16(out + i, _mm_packus_epi16(lo, hi));
  }
}

void MedianRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step) {
  for (std::size_t i = 0; i < bytes; i += 16) {
    // Each column sorted top to bottom; the median of the nine is the
    // median of the largest low, the middle middle and the smallest high.
    __m128i lo[3], mid[3], hi[3];
    // The three exchanges sort a column fully: 9, 5, 1 becomes 5, 9, 1, then 5, 1, 9, then 1, 5,
    // 9. Dropping the last one could leave the lower two out of order.
    for (int k = 0; k < 3; ++k) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(i) + (k - 1) * step;
      __m128i a = Load16(rows.above + at), c = Load16(rows.centre + at), b = Load16(rows.below + at);
      Order(a, c);
      Order(c, b);
      Order(a, c);
      lo[k] = a;
      mid[k] = c;
      hi[k] = b;
    }
    const __m128i maxLo = _mm_max_epu8(_mm_max_epu8(lo[0], lo[1]), lo[2]);
    const __m128i minHi = _mm_min_epu8(_mm_min_epu8(hi[0], hi[1]), hi[2]);
    // For columns 1 2 3, 4 5 6 and 7 8 9 the largest low is 7, the middle of 2, 5 and 8 is 5 and
    // the smallest high is 3; their median, 5, is the median of all nine. Bytes are only compared,
    // never added, so no widening is needed.
    Store16(out + i, Median3(maxLo, Median3(mid[0], mid[1], mid[2]), minHi));
  }
}

}  // namespace pix
