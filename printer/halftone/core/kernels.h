// Line kernels of the halftone cores, one file per method family; the core
// dispatch (cores.cpp) has already checked line continuity and cleared the
// output when they run; for method 0, only the bytes outside the line's
// pixels, as its passes store every byte their pixels' dots fall in.
#pragma once

#include <cstdint>

#include "printer/halftone/core/halftone_core.h"

namespace halftone {
namespace detail {

// Method 0's walks: the threshold position wraps past kThresholdWrap and
// the weight walk returns to the start of the table past kWeightWrap bytes.
constexpr int kThresholdWrap = 1984;
constexpr int kWeightWrap = 14000;

// The lane passes take w x kDotValue in one 16-bit multiply-add (TimesLarge).
static_assert(kDotValue >= 32767 && kDotValue <= 65534, "kDotValue splits into two 16-bit factors");

// Method 0, full error diffusion, every core type 0..3.
void FullLine(HalftoneEngine& engine, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
              int count);

// The vector kernels (SSE2, run only where engine.vectorLanes is set; the
// callers run the scalar forms elsewhere):
// One method-0 pass of the four-plane core at one dot per pixel, the four
// planes' chains in the lanes of one register.
bool FullPassFourPlanes(HalftoneEngine& engine, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                        int wp);

// One method-0 pass of the three-, four- or six-plane core at any dot
// count, the planes' chains in register lanes; false, and nothing done,
// where the core has one plane.
bool FullPassInLanes(HalftoneEngine& engine, std::uint8_t* out, bool leftToRight, int start, int end, int g, int wp);

// The same two passes built for SSE4.1, run by the SSE2 ones where
// engine.wideMultiply is set.
bool FullPassFourPlanesSse41(HalftoneEngine& engine, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                             int wp);
bool FullPassInLanesSse41(HalftoneEngine& engine, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                          int wp);
// FullPassInLanesSse41's passes at eight dots a pixel, built apart.
bool FullPassEightDotsSse41(HalftoneEngine& engine, std::uint8_t* out, bool leftToRight, int start, int end, int g,
                            int wp);

// The four-pixel averages of a line's pixels [start, end) of one plane,
// those before `from` already in avg: the last three pixels take the last
// full average, and a line of fewer than four pixels averages what it has.
void AveragesFrom(const std::uint8_t* plane, std::uint8_t* avg, int start, int from, int end);

// The four-plane line scratch (plane bytes and edge-rule masks, interleaved
// by pixel), the planes' averages of the line and the copy of its bytes in
// linePlanes (a vector kernel, as the passes above).
bool InterleaveFourPlanes(HalftoneEngine& engine, const std::uint8_t* planes, int start, int end);
// The same for the three- and six-plane cores.
bool InterleaveThreePlanes(HalftoneEngine& engine, const std::uint8_t* planes, int start, int end);
bool InterleaveSixPlanes(HalftoneEngine& engine, const std::uint8_t* planes, int start, int end);

// Method 1, simple error diffusion.
void SimpleLine(HalftoneEngine& engine, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start,
                int count);

// Methods 2 and 3, ordered dither with the file's 16 x 16 matrix.
void OrderedLine(const HalftoneEngine& engine, const std::uint8_t* matrix, const std::uint8_t* planes,
                 std::uint8_t* out, std::uint16_t line, int start, int count);

// The error arithmetic is 32-bit two's complement: sums and products wrap
// instead of being undefined when a damaged table drives the errors up.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// (w x e) >> 7 with sign: floor of the division by 128.
inline std::int32_t WeightShare(std::int32_t w, std::int32_t e) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(e)) >> 7;
}

}  // namespace detail
}  // namespace halftone
