// Blur and sharpen of single lines in place, each pixel from its left and
// right neighbours on a copy of the line.
#include <algorithm>
#include <cstring>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/filter/filters.h"

namespace pix {
namespace {

using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NO_MEMORY;
using pixrec::IPR_NULL_POINTER;

constexpr std::uint8_t kDone = 1;

enum class LineOp { kBlur, kSharpen };

std::uint8_t Blurred(int l, int c, int r) { return static_cast<std::uint8_t>((l + 2 * c + r) >> 2); }
std::uint8_t Sharpened(int l, int c, int r) {
  return static_cast<std::uint8_t>(std::clamp((8 * c - l - r) / 6, 0, 255));
}

// One line from its copy: the end pixels are their own outer neighbours.
void FilterLine(LineOp op, const std::uint8_t* copy, std::uint8_t* line, std::uint32_t pixels, std::uint32_t bpp) {
  const std::size_t bytes = std::size_t{pixels} * bpp;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int l = copy[i >= bpp ? i - bpp : i];
    const int r = copy[i + bpp < bytes ? i + bpp : i];
    line[i] = op == LineOp::kBlur ? Blurred(l, copy[i], r) : Sharpened(l, copy[i], r);
  }
}

std::uint8_t FilterLines(LineOp op, std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride,
                         std::uint32_t count, std::uint32_t kind) {
  if (line == nullptr) return IPR_NULL_POINTER;
  if (pixels == 0 || stride == 0) return IPR_BAD_SIZE;
  if (kind != 1 && kind != 2) return kDone;
  const std::uint32_t bpp = kind == 2 ? 3 : 1;
  // The copy holds the line's bytes; pixels beyond it would be read from
  // outside the line.
  if (std::uint64_t{pixels} * bpp > stride) return IPR_BAD_PARAM;
  if (count == 0) return kDone;
  HeapArray<std::uint8_t> copy;
  if (!copy.Allocate(stride)) return IPR_NO_MEMORY;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint8_t* at = line + std::size_t{k} * stride;
    std::memcpy(copy.get(), at, std::size_t{pixels} * bpp);
    FilterLine(op, copy.get(), at, pixels, bpp);
  }
  return kDone;
}

}  // namespace

std::uint8_t BlurLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind) {
  return FilterLines(LineOp::kBlur, line, pixels, bytes, 1, kind);
}

std::uint8_t SharpenLine(std::uint8_t* line, std::uint32_t pixels, std::uint32_t bytes, std::uint32_t kind) {
  return FilterLines(LineOp::kSharpen, line, pixels, bytes, 1, kind);
}

std::uint8_t BlurLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                        std::uint32_t kind) {
  return FilterLines(LineOp::kBlur, line, pixels, stride, count, kind);
}

std::uint8_t SharpenLineEX(std::uint8_t* line, std::uint32_t pixels, std::uint32_t stride, std::uint32_t count,
                           std::uint32_t kind) {
  return FilterLines(LineOp::kSharpen, line, pixels, stride, count, kind);
}

}  // namespace pix
