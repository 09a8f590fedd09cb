// Working lines of the neighbourhood filters: copies of image lines with
// edge pixels added at both ends and room past the end, so that the row
// kernels read whole 16-byte groups without testing for the line's ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"

namespace pix {

// How the pixels beyond a line's ends are made.
enum class EdgeRule : std::uint8_t {
  kRepeat,   // the first or last pixel, repeated
  kReflect,  // column -k is column k, column (w - 1) + k is (w - 1) - k,
             // clamped to the line where a narrow line runs out
};

class PaddedRows {
 public:
  // `count` rows of `width` pixels of `bpp` bytes, `padPixels` extra pixels
  // at each end. False when the memory cannot be had.
  bool Allocate(std::size_t count, std::uint32_t width, std::uint32_t bpp, std::uint32_t padPixels);

  // Row i at its first pixel; bytes from -PadBytes() to Bytes() + PadBytes()
  // + 16 may be read.
  std::uint8_t* Row(std::size_t i) { return rows_.get() + i * stride_ + padBytes_; }
  std::size_t Bytes() const { return bytes_; }
  std::size_t PadBytes() const { return padBytes_; }

  // Copies a line's pixels into row i and makes its edges.
  void Load(std::size_t i, const std::uint8_t* line, EdgeRule rule);
  // Makes the edges of row i from its pixels.
  void Pad(std::uint8_t* row, EdgeRule rule) const;

 private:
  HeapArray<std::uint8_t> rows_;
  std::size_t stride_ = 0, bytes_ = 0, padBytes_ = 0;
  std::uint32_t width_ = 0, bpp_ = 0, padPixels_ = 0;
};

}  // namespace pix
