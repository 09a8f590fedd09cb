// Gray types 4, 5 and 6: a gamma-weighted luminance read along the cube's
// gray diagonal.
#include <cmath>

#include "printer/inkcolor/core/lut_layout.h"
#include "printer/inkcolor/core/memo_row.h"
#include "printer/inkcolor/core/trilinear.h"

namespace inkcolor {
namespace {

GammaTables BuildGamma() {
  GammaTables t{};
  const double inv255 = 1.0 / 255.0;
  const double inv1023 = 1.0 / 1023.0;
  const double up = 1.3;
  const double down = 0.7692307692307692;  // 1 / 1.3
  for (int i = 0; i < 256; ++i) t.up[i] = static_cast<std::uint16_t>(std::pow(i * inv255, up) * 1023.5);
  for (int j = 0; j < 1024; ++j) t.down[j] = static_cast<std::uint8_t>(std::pow(j * inv1023, down) * 255.5);
  return t;
}

template <int kNodeSize>
inline void Diagonal(const std::uint8_t* cube, int gray, std::uint8_t* out) {
  const Axis axis(gray);
  Trilinear<kNodeSize>(cube, axis, axis, axis, out);
}

}  // namespace

const GammaTables& Gamma() {
  static const GammaTables tables = BuildGamma();
  return tables;
}

void ConvertGrayFourInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const GammaTables& gamma = *cv.gamma;
  MemoRow<4>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t*) {
    Diagonal<4>(table, GrayLevel(gamma, r, g, b), ink);
  });
}

void ConvertGrayThreeInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const GammaTables& gamma = *cv.gamma;
  MemoRow<3>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t*) {
    Diagonal<3>(table, GrayLevel(gamma, r, g, b), ink);
    ink[3] = 0;
  });
}

void ConvertGraySixInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const GammaTables& gamma = *cv.gamma;
  const std::uint8_t* splits = table + kFourInkCubeBytes;
  MemoRow<6>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t* light) {
    AdjustColour(cv, r, g, b);
    std::uint8_t cmyk[4];
    Diagonal<4>(table, GrayLevel(gamma, r, g, b), cmyk);
    SplitSixInk(splits, cmyk, ink, light);
  });
}

}  // namespace inkcolor
