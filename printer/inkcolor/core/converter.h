// The conversion object of one job and the row methods of the seven types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printer/inkcolor/core/color_adjuster.h"

namespace inkcolor {

constexpr int kMemoSlots = 1 << 18;  // six low bits per channel
constexpr std::uint32_t kMemoEmpty = 0xFF000000u;  // no 24-bit colour has this key

struct GammaTables;

// One per job, from ColorStartPage to ColorEndPage. The fields up to the
// memo keep the driver's layout on the 32-bit target; what follows them is
// this implementation's own.
struct ColorConverter {
  std::int32_t type;
  const std::uint8_t* const* tables;  // the caller's array; only [0] is read
  std::int8_t brightness;
  std::int8_t contrast;
  std::int8_t saturation;
  std::uint8_t toneIndex;  // tone + 50
  ColorAdjuster* adjuster;
  std::int16_t swathWidth;
  std::uint8_t curve[3][256];  // red, green, blue: the same brightness-then-contrast curve
  std::uint32_t memoKey[kMemoSlots];
  std::uint8_t memoInk[kMemoSlots][4];    // planes 0..3
  std::uint8_t memoLight[kMemoSlots][2];  // planes 4 and 5

  bool pureBlack;            // the pure-black override when the job started
  bool adjustsColour;        // saturation or tone is not neutral
  const GammaTables* gamma;  // gray types only
  bool straightCurves;       // the curves leave every level as it is
  // The row methods' vector build (a kernel with SSE2) where the processor
  // has it, else the plain one; both give the same planes.
  bool vectorRows;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(ColorConverter, type) == 0);
static_assert(offsetof(ColorConverter, tables) == 4);
static_assert(offsetof(ColorConverter, brightness) == 8);
static_assert(offsetof(ColorConverter, contrast) == 9);
static_assert(offsetof(ColorConverter, saturation) == 10);
static_assert(offsetof(ColorConverter, toneIndex) == 11);
static_assert(offsetof(ColorConverter, adjuster) == 12);
static_assert(offsetof(ColorConverter, swathWidth) == 16);
static_assert(offsetof(ColorConverter, curve) == 18);
static_assert(offsetof(ColorConverter, memoKey) == 788);
static_assert(offsetof(ColorConverter, memoInk) == 788 + 4 * kMemoSlots);
static_assert(offsetof(ColorConverter, memoLight) == 788 + 8 * kMemoSlots);
static_assert(offsetof(ColorConverter, pureBlack) == 788 + 10 * kMemoSlots);
#endif

// The pixels of one call: pixel i of the row (4 bytes) goes to byte i of
// every plane; begin..end is already inside the swath.
struct RowSpan {
  const std::uint8_t* pixels;
  std::uint8_t* planes;
  int swathWidth;
  int begin;
  int end;
};

using RowMethod = void (*)(ColorConverter& converter, const std::uint8_t* table, const RowSpan& row);

void ConvertBlackRow(ColorConverter& converter, const std::uint8_t* table, const RowSpan& row);

// Types 1, 2, 3 (convert_color.cpp) and 4, 5, 6 (convert_gray.cpp) in two
// builds: plain, and the vector kernels of convert_*_sse2.cpp.
namespace plain {
extern const RowMethod kColourRows[3], kGrayRows[3];
}  // namespace plain
namespace sse2 {
extern const RowMethod kColourRows[3], kGrayRows[3];
}  // namespace sse2

// Process-wide gray gamma tables, built once on first use.
struct GammaTables {
  std::uint16_t up[256];    // 0..1023
  std::uint8_t down[1024];  // 0..255
};
const GammaTables& Gamma();

// Gray level of a colour: gamma-weighted luminance (21 red, 71 green, 8 blue).
inline int GrayLevel(const GammaTables& gamma, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  int l = (21 * gamma.up[r] + 71 * gamma.up[g] + 8 * gamma.up[b]) / 100;
  if (l > 1023) l = 1023;
  return gamma.down[l];
}

// The override as the last LookupColorTable left it (color_table.cpp).
bool PureBlackOverride();

}  // namespace inkcolor
