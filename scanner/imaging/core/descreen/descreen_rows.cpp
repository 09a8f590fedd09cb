// The descreen row kernel, plain: each byte's window sorted for the rank
// filters, the weighted means in integers, as the vector kernel
// (descreen_rows_sse2.cpp) computes them.
#include "scanner/imaging/core/descreen/descreen_internal.h"

#include <algorithm>
#include <cstdint>

namespace pix {
namespace {

// (a + b) / 2 rounded down, and (a + 2b + c) / 4 as two such halvings.
inline int FloorAverage(int a, int b) { return (a + b) >> 1; }
inline int QuarterMean(int a, int b, int c) { return FloorAverage(FloorAverage(a, c), b); }

// Rows -1, 0 and +1 at columns first..last of one byte, sorted; returns
// the centre byte.
int SortedWindow(const DescreenRows& r, std::ptrdiff_t at, int step, int first, int last, std::uint8_t* v) {
  int n = 0;
  for (const std::uint8_t* row : {r.up1, r.centre, r.down1})
    for (int c = first; c <= last; ++c) v[n++] = row[at + c * step];
  std::sort(v, v + n);
  return r.centre[at];
}

std::uint8_t RankByte(std::uint8_t filter, const DescreenRows& rows, std::ptrdiff_t at, int step) {
  std::uint8_t v[15];
  switch (filter) {
    case 1: SortedWindow(rows, at, step, -1, 1, v); return static_cast<std::uint8_t>(QuarterMean(v[3], v[4], v[5]));
    case 2: SortedWindow(rows, at, step, -2, 1, v); return static_cast<std::uint8_t>(FloorAverage(v[5], v[6]));
    case 3: SortedWindow(rows, at, step, -2, 2, v); return static_cast<std::uint8_t>(QuarterMean(v[6], v[7], v[8]));
    default: {  // 6 and 9
      const int centre = SortedWindow(rows, at, step, -1, 1, v);
      const int mean = (v[2] + v[3] + v[4] + v[5] + v[6]) / 5;
      return static_cast<std::uint8_t>(filter == 9 ? FloorAverage(mean, centre) : mean);
    }
  }
}

// Filters 10 to 13 (see descreen_rows_sse2.cpp): broad (10, 12) or narrow
// (11, 13), on rows -1, 0, +1 or on every second column of rows -2, 0, +2.
template <bool kBroad>
std::uint8_t WeightedByte(const std::uint8_t* upper, const std::uint8_t* lower, const std::uint8_t* centre,
                          std::ptrdiff_t at, int columnStep) {
  auto px = [&](const std::uint8_t* row, int column) { return static_cast<int>(row[at + column * columnStep]); };
  int sum = 0;
  for (const std::uint8_t* outer : {upper, lower}) {
    sum += kBroad ? px(outer, -2) + 2 * (px(outer, -1) + px(outer, 0) + px(outer, 1)) + px(outer, 2)
                  : px(outer, -1) + 2 * px(outer, 0) + px(outer, 1);
  }
  sum += kBroad ? 2 * (px(centre, -2) + px(centre, -1) + px(centre, 1) + px(centre, 2)) + 4 * px(centre, 0)
                : px(centre, -2) + 2 * px(centre, -1) + 4 * px(centre, 0) + 2 * px(centre, 1) + px(centre, 2);
  return static_cast<std::uint8_t>(sum / (kBroad ? 28 : 18));
}

}  // namespace

bool IsDescreenFilter(std::uint8_t filter) {
  return filter == 1 || filter == 2 || filter == 3 || filter == 6 || (filter >= 8 && filter <= 13);
}

bool IsRankFilter(std::uint8_t filter) {
  return filter == 1 || filter == 2 || filter == 3 || filter == 6 || filter == 9;
}

EdgeRule DescreenEdges(std::uint8_t filter) { return filter >= 10 ? EdgeRule::kReflect : EdgeRule::kRepeat; }

void DescreenRow(std::uint8_t filter, const DescreenRows& rows, std::uint8_t* out, std::size_t bytes, int step) {
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    switch (filter) {
      case 8: {
        // (4 centre + left + right + above + below) / 8.
        const int ring = rows.centre[at - step] + rows.centre[at + step] + rows.up1[at] + rows.down1[at];
        out[i] = static_cast<std::uint8_t>((4 * rows.centre[at] + ring) >> 3);
        break;
      }
      case 10: out[i] = WeightedByte<true>(rows.up1, rows.down1, rows.centre, at, step); break;
      case 11: out[i] = WeightedByte<false>(rows.up1, rows.down1, rows.centre, at, step); break;
      case 12: out[i] = WeightedByte<true>(rows.up2, rows.down2, rows.centre, at, 2 * step); break;
      case 13: out[i] = WeightedByte<false>(rows.up2, rows.down2, rows.centre, at, 2 * step); break;
      default: out[i] = RankByte(filter, rows, at, step); break;
    }
  }
}

}  // namespace pix
