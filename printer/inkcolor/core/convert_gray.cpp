// Gray types 4, 5 and 6: a gamma-weighted luminance read along the cube's
// gray diagonal. Built plain, and again as a vector kernel with
// INKCOLOR_SSE2 (convert_gray_sse2.cpp).
#include "printer/inkcolor/core/lut_layout.h"
#include "printer/inkcolor/core/memo_row.h"
#include "printer/inkcolor/core/trilinear.h"

#if defined(INKCOLOR_SSE2)
namespace inkcolor::sse2 {
#else
namespace inkcolor::plain {
#endif
namespace {

template <int kNodeSize>
inline void Diagonal(const std::uint8_t* cube, int gray, std::uint8_t* out) {
  const Axis axis(gray);
  Trilinear<kNodeSize>(cube, axis, axis, axis, out);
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

}  // namespace

const RowMethod kGrayRows[3] = {ConvertGrayFourInkRow, ConvertGrayThreeInkRow, ConvertGraySixInkRow};

}  // namespace inkcolor::plain (inkcolor::sse2)
