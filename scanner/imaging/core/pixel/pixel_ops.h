// Point operations on lines: inversion, the mirrors, gray to 1 bit by a
// threshold or a threshold matrix, cutting an image to its top-left part and
// inserting averaged pixels. Results are pixrec::ResultCode values except
// where noted; orientation 1 means bottom-up buffers.
#pragma once

#include <cstdint>

#include "shared/image_process_info.h"

namespace pix {

// The row of the threshold matrix that GrayToHalftone uses next. It advances
// with every converted line and carries over to the next call and image.
struct HalftonePhase {
  std::uint8_t row = 0;
};

// Every byte of every line (padding included) complemented.
std::uint8_t InvertImg(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t lines,
                       std::uint8_t orientation);

// Left-right mirrors of 1-bit, gray and colour lines; src == dst works in place.
std::uint8_t MirrorBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                      std::uint32_t lines, std::uint8_t orientation);
std::uint8_t MirrorGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                        std::uint32_t lines, std::uint8_t orientation);
std::uint8_t MirrorColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                         std::uint32_t lines, std::uint8_t orientation);

// Top-bottom mirror of whole lines; the orientation does not change the result.
std::uint8_t MirrorV(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                     std::uint32_t lines);

// Gray to 1 bit: a bit is set (light) when the pixel is at or above the
// threshold, or the matrix cell of the current phase row and column x mod 8.
std::uint8_t GrayToBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine, std::uint32_t width,
                      std::uint32_t lines, std::uint32_t dstBytesPerLine, std::uint8_t threshold,
                      std::uint8_t orientation);
std::uint8_t GrayToHalftone(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                            std::uint32_t width, std::uint32_t lines, std::uint32_t dstBytesPerLine,
                            std::uint8_t pattern, std::uint8_t orientation, HalftonePhase& phase);

// Copies the top-left dstWidth x dstLines part of an image into lines sized
// for the pixel type. 1 whether it copied or not (the destination must be
// smaller in some direction and not larger in either); 11 for a null buffer.
std::uint8_t TruncateImg(const std::uint8_t* src, std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                         std::uint32_t srcLines, std::uint8_t pixelType, std::uint8_t orientation, std::uint8_t* dst,
                         std::uint32_t dstBytesPerLine, std::uint32_t dstWidth, std::uint32_t dstLines);

// Inserts before each listed column the mean of it and its left neighbour;
// the line keeps its width, so its last pixels fall off. Bytes per pixel are
// bytes per line / width. 1 when done; 11 null buffer or list, 9 width 0,
// 10 no line buffer.
std::uint8_t InsertPixel(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                         std::uint32_t lines, std::uint32_t count, const std::uint32_t* positions);

}  // namespace pix
