// Row kernels of the neighbourhood filters: one output line from the line
// above, the line itself and the line below, each a padded working line
// (PaddedRows). `bytes` is the line's pixel bytes and `step` the distance of
// horizontal neighbours, 1 for gray and 3 for colour (each channel on its
// own). The *Sse2 forms are the vector kernels (filter_rows_sse2.cpp), run
// where the processor has SSE2: the same bytes, written in whole groups of
// 16 bytes.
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
// The colour pixels of a window ranked by the luminance key (3 red + 6
// green + blue) / 10, red the first byte of a pixel top-down and the third
// bottom-up: columns x + first .. x + last of each line. Of equal keys the
// earlier in the window (lines in order, then columns right) ranks lower.
// `ranked` receives the pixels' addresses, the lowest key first; returns
// their count (at most 16).
int RankByLuminance(const std::uint8_t* const* lines, int lineCount, std::ptrdiff_t x, int first, int last,
                    bool bottomUp, const std::uint8_t** ranked);

// Colour median of whole pixels: a copy of the pixel whose luminance
// (3 red + 6 green + blue) / 10 is the median of the nine; red is the first
// byte of a pixel top-down and the third bottom-up. Of equal luminances the
// earlier in the window (rows down, then columns right) ranks lower.
void MedianRowByLuminance(const RowSet& rows, std::uint8_t* out, std::uint32_t width, bool bottomUp);

}  // namespace pix
