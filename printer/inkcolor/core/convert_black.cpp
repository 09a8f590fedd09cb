// Type 0: black only, a gradient step from the node below the colour; no
// memo and no saturation or tone.
#include <algorithm>

#include "printer/inkcolor/core/converter.h"
#include "printer/inkcolor/core/lut_layout.h"

namespace inkcolor {
namespace {

constexpr int kDiagonalStep = kNodeStrideR + kNodeStrideG + 1;  // 307
constexpr int kNearWhite = 254;

inline std::uint8_t BlackInk(const std::uint8_t* cube, int r, int g, int b) {
  // Near-white prints no ink at all, whatever the table says.
  if (r >= kNearWhite && g >= kNearWhite && b >= kNearWhite) return 0;
  const int fr = r & 15, fg = g & 15, fb = b & 15;
  const int base = kNodeStrideR * (r >> 4) + kNodeStrideG * (g >> 4) + (b >> 4);
  if (fr == 15 && fg == 15 && fb == 15) return cube[base + kDiagonalStep];
  const int p = cube[base];
  const int v = (16 * p + (cube[base + kNodeStrideR] - p) * fr + (cube[base + kNodeStrideG] - p) * fg +
                 (cube[base + 1] - p) * fb) >> 4;
  // A steep fall between nodes (dark below, white above) can take the
  // gradient below 0; that is no ink, not a wrapped heavy black.
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

void ConvertBlackRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const std::uint8_t* curveR = cv.curve[0];
  const std::uint8_t* curveG = cv.curve[1];
  const std::uint8_t* curveB = cv.curve[2];
  for (int i = row.begin; i < row.end; ++i) {
    const std::uint8_t* px = row.pixels + 4 * static_cast<std::ptrdiff_t>(i);
    row.planes[i] = BlackInk(table, curveR[px[2]], curveG[px[1]], curveB[px[0]]);
  }
}

}  // namespace inkcolor
