// The filters' working lines and their edge pixels.
#include "scanner/imaging/core/filter/padded_rows.h"

#include <cstring>

namespace pix {

bool PaddedRows::Allocate(std::size_t count, std::uint32_t width, std::uint32_t bpp, std::uint32_t padPixels) {
  width_ = width;
  bpp_ = bpp;
  padPixels_ = padPixels;
  bytes_ = std::size_t{width} * bpp;
  padBytes_ = std::size_t{padPixels} * bpp;
  // The kernels work in whole groups of 16 bytes, reading up to the padding
  // beyond the last group.
  const std::size_t groups = (bytes_ + 15) & ~std::size_t{15};
  stride_ = (padBytes_ + groups + padBytes_ + 16 + 15) & ~std::size_t{15};
  if (count > SIZE_MAX / stride_) return false;
  return rows_.Allocate(count * stride_);
}

void PaddedRows::Load(std::size_t i, const std::uint8_t* line, EdgeRule rule) {
  std::uint8_t* row = Row(i);
  std::memcpy(row, line, bytes_);
  Pad(row, rule);
}

void PaddedRows::Pad(std::uint8_t* row, EdgeRule rule) const {
  const std::int64_t last = std::int64_t{width_} - 1;
  for (std::uint32_t k = 1; k <= padPixels_; ++k) {
    std::int64_t left = 0, right = last;
    if (rule == EdgeRule::kReflect) {
      left = k > last ? last : k;
      right = last - k < 0 ? 0 : last - k;
    }
    std::memcpy(row - std::size_t{k} * bpp_, row + left * bpp_, bpp_);
    std::memcpy(row + (last + k) * bpp_, row + right * bpp_, bpp_);
  }
}

}  // namespace pix
