// What the filters' files share: the row kernels of the neighbourhood
// filters, each one output line from the line above, the line itself and
// the line below, all padded working lines (PaddedRows), `bytes` the line's
// pixel bytes and `step` the distance of horizontal neighbours (1 gray, 3
// colour, each channel on its own), and the *Sse2 forms their vector
// kernels (filter_rows_sse2.cpp, run where the processor has SSE2: the same
// bytes, written in whole groups of 16 bytes); the filter and level choice;
// the seam correction's joints.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pix {

// Modes of the four-mode 3 x 3 kernel; strength a is 0..255.
enum class KernelMode : std::uint8_t {
  kSharpen3x3 = 1,    // ((a + 1) c - S9) / (a - 8)
  kSharpenCross = 2,  // (a c - N4) / (a - 4)
  kUnsharp = 3,       // c + (k (c - S5 / 5)) >> 4, k from a
  kBox = 4,           // S9 / 9
};

// Modes of the 5 x 3 blur.
enum class WideMode : std::uint8_t {
  kWeighted = 1,  // columns 1 2 3 2 1 of (2 above + 3 centre + 2 below), / 63
  kBox = 2,       // fifteen pixels / 15
};

struct RowSet {
  const std::uint8_t* above;
  const std::uint8_t* centre;
  const std::uint8_t* below;
};

// The unsharp mask's gain k from its strength a.
int UnsharpGain(int a);

// The four-mode kernel. Modes 1 and 2 need a above 8 and 4 (their callers
// pass 10 to 40); a negative numerator gives 0, results are capped at 255.
void KernelRow(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, KernelMode mode, int strength);
void WideBlurRow(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, WideMode mode);
// The median of the nine values around each byte.
void MedianRow(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step);
void KernelRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, KernelMode mode, int strength);
void WideBlurRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step, WideMode mode);
void MedianRowSse2(const RowSet& rows, std::uint8_t* out, std::size_t bytes, int step);
// Colour median of whole pixels: a copy of the pixel whose luminance
// (3 red + 6 green + blue) / 10 is the median of the nine; red is the first
// byte of a pixel top-down and the third bottom-up. Of equal luminances the
// earlier in the window (rows down, then columns right) ranks lower.
void MedianRowByLuminance(const RowSet& rows, std::uint8_t* out, std::uint32_t width, bool bottomUp);

// What a filter and level run: a kernel and its mode and strength
// (NeighbourFilter in filters.h).
enum class NeighbourFilter : std::uint8_t;
struct FilterChoice {
  enum class Kernel : std::uint8_t { k3x3, kWide, kMedian } kernel;
  KernelMode mode;
  WideMode wide;
  int strength;
};
FilterChoice ChooseFilter(NeighbourFilter filter, bool colour, std::uint8_t level);

// Joints lie after the sensor pixels 223 + 234 k (k = 0..9) at 300 dpi.
constexpr int kSensorJoints = 10;

// Classes of a joint on one line.
enum SeamClass : std::uint8_t {
  SEAM_ACROSS = 0,   // along the line
  SEAM_RISING = 1,   // from window column 3 of this line to column 4 of the line before
  SEAM_NONE = 2,     // left alone
  SEAM_FALLING = 3,  // from column 3 of the line before to column 4 of this line
};

// The 8-pixel windows (first image column each) of the joints between
// sensor pixels `first` and `last` (at 300 dpi) at `resolution` dpi, each
// with its joint's pixels on window columns 3 and 4. Returns how many.
int FindSensorSeams(std::int64_t first, std::int64_t last, std::uint16_t resolution,
                    std::int64_t windows[kSensorJoints]);

}  // namespace pix
