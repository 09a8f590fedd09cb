// Colour types 1, 2 and 3: saturation and tone, then trilinear
// interpolation in the three-ink, four-ink or six-ink cube. Built plain, and
// again as a vector kernel with INKCOLOR_SSE2 (convert_color_sse2.cpp).
#include "printer/inkcolor/core/lut_layout.h"
#include "printer/inkcolor/core/memo_row.h"
#include "printer/inkcolor/core/trilinear.h"

#if defined(INKCOLOR_SSE2)
namespace inkcolor::sse2 {
#else
namespace inkcolor::plain {
#endif
namespace {

// On plain paper at the pure-black level, black prints with black ink only.
constexpr std::uint8_t kPureBlackInk = 230;

void ConvertThreeInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  MemoRow<3>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t*) {
    AdjustColour(cv, r, g, b);
    TrilinearThreeInk(table, Axis(r), Axis(g), Axis(b), ink);
  });
}

void ConvertFourInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const bool pureBlack = cv.pureBlack;
  MemoRow<4>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t*) {
    AdjustColour(cv, r, g, b);
    if (pureBlack && (r | g | b) == 0) {
      ink[0] = ink[1] = ink[2] = 0;
      ink[3] = kPureBlackInk;
      return;
    }
    Trilinear<4>(table, Axis(r), Axis(g), Axis(b), ink);
  });
}

void ConvertSixInkRow(ColorConverter& cv, const std::uint8_t* table, const RowSpan& row) {
  const std::uint8_t* splits = table + kFourInkCubeBytes;
  MemoRow<6>(cv, row, [&](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t* ink, std::uint8_t* light) {
    AdjustColour(cv, r, g, b);
    std::uint8_t cmyk[4];
    Trilinear<4>(table, Axis(r), Axis(g), Axis(b), cmyk);
    SplitSixInk(splits, cmyk, ink, light);
  });
}

}  // namespace

const RowMethod kColourRows[3] = {ConvertThreeInkRow, ConvertFourInkRow, ConvertSixInkRow};

}  // namespace inkcolor::plain (inkcolor::sse2)
