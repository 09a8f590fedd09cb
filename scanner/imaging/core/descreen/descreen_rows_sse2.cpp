// The descreen row kernel in SSE2, a vector kernel: the rank filters as
// compare-and-exchange networks on sixteen byte lanes, the weighted means in
// 16-bit lanes.
#include "scanner/imaging/core/descreen/descreen_internal.h"
#include "scanner/imaging/core/descreen/sort_network.h"
#include "scanner/imaging/core/filter/byte_lanes.h"

namespace pix {
namespace {

// Networks of the rank filters: window size and the ranks each rule reads.
struct Ranks9Middle {  // filter 1: s3, s4, s5 of 9
  static constexpr Network kSteps = SelectionNetwork(9, 3, 5);
};
struct Ranks9Wide {  // filters 6 and 9: s2 to s6 of 9
  static constexpr Network kSteps = SelectionNetwork(9, 2, 6);
};
struct Ranks12 {  // filter 2: s5, s6 of 12
  static constexpr Network kSteps = SelectionNetwork(12, 5, 6);
};
struct Ranks15 {  // filter 3: s6, s7, s8 of 15
  static constexpr Network kSteps = SelectionNetwork(15, 6, 8);
};

// Rows -1, 0 and +1 at columns first..last of sixteen bytes, in window order.
int LoadWindow(const DescreenRows& r, std::ptrdiff_t at, int step, int first, int last, __m128i* v) {
  int n = 0;
  for (const std::uint8_t* row : {r.up1, r.centre, r.down1}) {
    for (int c = first; c <= last; ++c) v[n++] = Load16(row + at + c * step);
  }
  return n;
}

// (a + 2b + c) / 4 rounded down, as two rounded-down halvings.
__m128i QuarterMean(__m128i a, __m128i b, __m128i c) { return FloorAverage(FloorAverage(a, c), b); }

// The sum of five byte vectors, in two 16-bit halves.
struct Wide16 {
  __m128i lo, hi;
};
Wide16 SumOf(const __m128i* v) {
  Wide16 s{Lo16(v[0]), Hi16(v[0])};
  for (int k = 1; k < 5; ++k) {
    s.lo = _mm_add_epi16(s.lo, Lo16(v[k]));
    s.hi = _mm_add_epi16(s.hi, Hi16(v[k]));
  }
  return s;
}

void RankRow(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::size_t bytes, int step) {
  const LaneDivider fifth(5);
  for (std::size_t i = 0; i < bytes; i += 16) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    __m128i v[15];
    __m128i result;
    switch (filter) {
      case 1:
        LoadWindow(rows, at, step, -1, 1, v);
        ApplyNetwork<Ranks9Middle>(v);
        result = QuarterMean(v[3], v[4], v[5]);
        break;
      case 2:
        LoadWindow(rows, at, step, -2, 1, v);
        ApplyNetwork<Ranks12>(v);
        result = FloorAverage(v[5], v[6]);
        break;
      case 3:
        LoadWindow(rows, at, step, -2, 2, v);
        ApplyNetwork<Ranks15>(v);
        result = QuarterMean(v[6], v[7], v[8]);
        break;
      default: {  // 6 and 9
        LoadWindow(rows, at, step, -1, 1, v);
        const __m128i centre = v[4];
        ApplyNetwork<Ranks9Wide>(v);
        const Wide16 s = SumOf(v + 2);
        result = _mm_packus_epi16(fifth(s.lo), fifth(s.hi));
        if (filter == 9) result = FloorAverage(result, centre);
        break;
      }
    }
    Store16(out + i, result);
  }
}

// Filter 8: (4 centre + left + right + above + below) / 8.
void CrossRow(const DescreenRows& rows, std::uint8_t* out, std::size_t bytes, int step) {
  for (std::size_t i = 0; i < bytes; i += 16) {
    const __m128i c = Load16(rows.centre + i);
    const __m128i l = Load16(rows.centre + i - step), r = Load16(rows.centre + i + step);
    const __m128i a = Load16(rows.up1 + i), b = Load16(rows.down1 + i);
    const auto half = [](__m128i c16, __m128i l16, __m128i r16, __m128i a16, __m128i b16) {
      const __m128i ring = _mm_add_epi16(_mm_add_epi16(l16, r16), _mm_add_epi16(a16, b16));
      return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(c16, 2), ring), 3);
    };
    Store16(out + i, _mm_packus_epi16(half(Lo16(c), Lo16(l), Lo16(r), Lo16(a), Lo16(b)),
                                      half(Hi16(c), Hi16(l), Hi16(r), Hi16(a), Hi16(b))));
  }
}

// Filters 10 to 13. Broad (10, 12): outer rows 1 2 2 2 1, centre row
// 2 2 4 2 2, / 28. Narrow (11, 13): outer rows 1 2 1, centre row
// 1 2 4 2 1, / 18. Filters 12 and 13 take every second column of rows -2,
// 0 and +2.
template <bool kBroad>
void WeightedRow(const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* centre,
                 std::uint8_t* out, std::size_t bytes, int columnStep) {
  const LaneDivider divide(kBroad ? 28 : 18);
  for (std::size_t i = 0; i < bytes; i += 16) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    const auto add = [&](const std::uint8_t* row, int column, int weight) {
      const __m128i v = Load16(row + at + column * columnStep);
      __m128i l = Lo16(v), h = Hi16(v);
      if (weight == 2) {
        l = _mm_slli_epi16(l, 1);
        h = _mm_slli_epi16(h, 1);
      } else if (weight == 4) {
        l = _mm_slli_epi16(l, 2);
        h = _mm_slli_epi16(h, 2);
      }
      lo = _mm_add_epi16(lo, l);
      hi = _mm_add_epi16(hi, h);
    };
    for (const std::uint8_t* outer : {upper, lower}) {
      if (kBroad) {
        add(outer, -2, 1), add(outer, -1, 2), add(outer, 0, 2), add(outer, 1, 2), add(outer, 2, 1);
      } else {
        add(outer, -1, 1), add(outer, 0, 2), add(outer, 1, 1);
      }
    }
    if (kBroad) {
      add(centre, -2, 2), add(centre, -1, 2), add(centre, 0, 4), add(centre, 1, 2), add(centre, 2, 2);
    } else {
      add(centre, -2, 1), add(centre, -1, 2), add(centre, 0, 4), add(centre, 1, 2), add(centre, 2, 1);
    }
    Store16(out + i, _mm_packus_epi16(divide(lo), divide(hi)));
  }
}

}  // namespace

void DescreenRowSse2(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::size_t bytes,
                     int step) {
  switch (filter) {
    case 8:
      return CrossRow(rows, out, bytes, step);
    case 10:
      return WeightedRow<true>(rows.up1, rows.down1, rows.centre, out, bytes, step);
    case 11:
      return WeightedRow<false>(rows.up1, rows.down1, rows.centre, out, bytes, step);
    case 12:
      return WeightedRow<true>(rows.up2, rows.down2, rows.centre, out, bytes, 2 * step);
    case 13:
      return WeightedRow<false>(rows.up2, rows.down2, rows.centre, out, bytes, 2 * step);
    default:
      return RankRow(filter, rows, out, bytes, step);
  }
}

}  // namespace pix
