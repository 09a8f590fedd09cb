// The five 8 x 8 threshold matrices of the gray-to-1-bit halftone: [row][column].
#include "scanner/imaging/core/pixel/pixel_internal.h"

namespace pix {
namespace {

using Matrix = std::uint8_t[8][8];

// Pattern 0: clustered dot, thresholds 4k + 3.
constexpr Matrix kClustered = {
    {255, 247, 159,  15,   3,  39, 111, 231},
    {223, 215, 167,  51,  59,  67, 103, 191},
    {183, 175,  87, 123, 131, 139,  75,  95},
    { 23,  43, 115, 195, 235, 203, 147,  31},
    {  7,  35, 107, 227, 251, 243, 155,  11},
    { 63,  71,  99, 187, 219, 211, 163,  55},
    {135, 143,  79,  91, 179, 171,  83, 127},
    {239, 207, 151,  27,  19,  47, 119, 199},
};

// Patterns 1 to 4 use the thresholds 4, 8, ..., 128 and 131, 135, ..., 255.
constexpr Matrix kPattern1 = {
    {255, 239,  96, 195, 243, 227,  84, 207},
    {191, 175,  64, 116, 179, 163,  52, 128},
    {112,  80,  24,   4, 100,  68,  28,  16},
    {215, 151,  40, 139, 219, 155,  44, 135},
    {247, 231,  88, 203, 251, 235,  92, 199},
    {183, 167,  56, 124, 187, 171,  60, 120},
    {104,  72,  32,  12, 108,  76,  20,   8},
    {223, 159,  48, 131, 211, 147,  36, 143},
};

// A line screen; pattern 3 is its transpose.
constexpr Matrix kLineScreen = {
    {  4,  36,  68, 100, 131, 163, 195, 227},
    {243,  20,  52,  84, 116, 147, 179, 211},
    { 76, 108, 139, 171, 203, 235,  12,  44},
    {191, 223, 255,  32,  64,  96, 128, 159},
    {135, 167, 199, 231,   8,  40,  72, 104},
    {120, 151, 183, 215, 247,  24,  56,  88},
    {207, 239,  16,  48,  80, 112, 143, 175},
    { 60,  92, 124, 155, 187, 219, 251,  28},
};

// Dispersed dot (Bayer order).
constexpr Matrix kDispersed = {
    {  4, 195,  52, 243,  16, 207,  64, 255},
    {131,  68, 179, 116, 143,  80, 191, 128},
    { 36, 227,  20, 211,  48, 239,  32, 223},
    {163, 100, 147,  84, 175, 112, 159,  96},
    { 12, 203,  60, 251,   8, 199,  56, 247},
    {139,  76, 187, 124, 135,  72, 183, 120},
    { 44, 235,  28, 219,  40, 231,  24, 215},
    {171, 108, 155,  92, 167, 104, 151,  88},
};


// An array cannot be initialised from another array or returned by value, so the transposed matrix
// sits in a struct whose constexpr constructor fills it at compile time.
struct Transposed {
  Matrix m;
  constexpr explicit Transposed(const Matrix& a) : m{} {
    // Cell [1][0] of the argument, 243 in the line screen, becomes cell [0][1] here; the diagonal
    // stays where it is.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) m[r][c] = a[c][r];
  }
};
// Derived from kLineScreen, so an edit to that table reaches pattern 3 as well. As a
// namespace-scope object it outlives each call that hands out a reference to its m.
constexpr Transposed kLineScreenTransposed(kLineScreen);

}  // namespace

// Returns a reference to a constant table, so nothing is copied and the caller has nothing to
// free. The array type keeps both extents, which lets GrayToHalftone pass one row straight to
// ThresholdLine. The cells lie between 3 and 255 in all the tables: a pixel of 0 therefore gives a
// clear bit and one of 255 a set bit, whatever the pattern or row.
const std::uint8_t (&HalftoneMatrix(std::uint8_t pattern))[8][8] {
  switch (pattern) {
    case 1:
      return kPattern1;
    case 2:
      return kLineScreen;
    case 3:
      return kLineScreenTransposed.m;
    case 4:
      return kDispersed;
    // Takes 0 and whatever has no case of its own, so there is no failure for callers to handle.
    default:
      return kClustered;
  }
}

}  // namespace pix
