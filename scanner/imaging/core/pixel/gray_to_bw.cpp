// Gray to 1 bit by one threshold or by a threshold matrix whose row phase
// runs on from call to call.
#include "scanner/imaging/core/base/image_geometry.h"
#include "scanner/imaging/core/pixel/pixel_internal.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

// Pixels at or above their cell's threshold become set bits, most
// significant bit first; a last partial byte keeps its low bits clear and
// the bytes after it are not touched.
void ThresholdLine(const std::uint8_t* s, std::uint8_t* d, std::uint32_t width, const std::uint8_t (&cells)[8]) {
  // The loop turns eight pixels into one byte at a time: width 21 gives two whole bytes here and
  // leaves five pixels for the block below.
  const std::uint32_t whole = width / 8;
  for (std::uint32_t b = 0; b < whole; ++b, s += 8) {
    unsigned acc = 0;
    // The comparison yields 0 or 1, which lands in bit 7 - k. Each output byte starts at a column
    // divisible by 8, so k is also the column within the matrix row.
    for (int k = 0; k < 8; ++k) acc |= static_cast<unsigned>(s[k] >= cells[k]) << (7 - k);
    d[b] = static_cast<std::uint8_t>(acc);
  }
  // With width 3 the three results fill bits 7, 6 and 5 of d[0]. For a multiple of 8 the block is
  // skipped, since d[whole] would lie past the line's pixels.
  if (const std::uint32_t rest = width & 7) {
    unsigned acc = 0;
    for (std::uint32_t k = 0; k < rest; ++k) acc |= static_cast<unsigned>(s[k] >= cells[k]) << (7 - k);
    d[whole] = static_cast<std::uint8_t>(acc);
  }
}

std::uint8_t Check(const std::uint8_t* src, const std::uint8_t* dst, std::uint32_t srcBytesPerLine, std::uint32_t width,
                   std::uint32_t lines, std::uint32_t dstBytesPerLine) {
  // Null pointers are reported ahead of zero sizes, so a call with both faults gets the pointer
  // code.
  if (src == nullptr || dst == nullptr) return IPR_NULL_POINTER;
  if (srcBytesPerLine == 0 || lines == 0 || width == 0 || dstBytesPerLine == 0) return IPR_BAD_SIZE;
  // Both line lengths must hold the width: 33 pixels need 33 source bytes and 5 output bytes.
  if (srcBytesPerLine < width || dstBytesPerLine < PixelBytes(pixrec::PIXEL_BW, width)) return IPR_BAD_PARAM;
  return IPR_OK;
}

}  // namespace

std::uint8_t GrayToBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine, std::uint32_t width,
                      std::uint32_t lines, std::uint32_t dstBytesPerLine, std::uint8_t threshold,
                      std::uint8_t orientation) {
  if (std::uint8_t r = Check(src, dst, srcBytesPerLine, width, lines, dstBytesPerLine)) return r;
  std::uint8_t cells[8];
  // Eight equal cells let the plain threshold share ThresholdLine with the halftone. Threshold 0
  // sets the bit of every pixel, 255 just those of value 255.
  for (std::uint8_t& c : cells) c = threshold;
  const bool bottomUp = orientation == 1;
  const LineWalk s(const_cast<std::uint8_t*>(src), srcBytesPerLine, lines, bottomUp);
  const LineWalk d(dst, dstBytesPerLine, lines, bottomUp);
  for (std::uint32_t i = 0; i < lines; ++i) ThresholdLine(s[i], d[i], width, cells);
  return IPR_OK;
}

std::uint8_t GrayToHalftone(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                            std::uint32_t width, std::uint32_t lines, std::uint32_t dstBytesPerLine,
                            std::uint8_t pattern, std::uint8_t orientation, HalftonePhase& phase) {
  // A refused call returns before the phase is touched, so the next good call goes on from the
  // same row.
  if (std::uint8_t r = Check(src, dst, srcBytesPerLine, width, lines, dstBytesPerLine)) return r;
  const auto& matrix = HalftoneMatrix(pattern);
  const bool bottomUp = orientation == 1;
  const LineWalk s(const_cast<std::uint8_t*>(src), srcBytesPerLine, lines, bottomUp);
  const LineWalk d(dst, dstBytesPerLine, lines, bottomUp);
  for (std::uint32_t i = 0; i < lines; ++i) {
    // The mask keeps the index inside the eight rows even if the caller hands in a larger phase: 9
    // picks row 1.
    ThresholdLine(s[i], d[i], width, matrix[phase.row & 7]);
    // Starting at row 6, three lines use rows 6, 7 and 0 and leave 1. An image cut into several
    // calls thus gets the same rows as in one call, provided the caller passes the same phase
    // object and keeps the line order.
    phase.row = static_cast<std::uint8_t>((phase.row + 1) & 7);
  }
  return IPR_OK;
}

}  // namespace pix
