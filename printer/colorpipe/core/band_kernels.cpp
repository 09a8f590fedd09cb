// Row kernels of the band translation, word at a time where it counts (the
// expansion four pixels at a time where the processor has SSE2).
#include "printer/colorpipe/core/band_kernels.h"

#include <cstring>

#include "shared/cpu_features.h"
#include "shared/debug_print.h"

namespace colorpipe::kernels {
namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

bool IsWhiteRow(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    if ((Load64(bytes + i) & Load64(bytes + i + 8) & Load64(bytes + i + 16) & Load64(bytes + i + 24)) != ~0ull)
      return false;
  }
  for (; i + 8 <= count; i += 8)
    if (Load64(bytes + i) != ~0ull) return false;
  for (; i < count; ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

void ExpandRowToRGBx(std::uint8_t* out, const std::uint8_t* row, std::size_t row_pixels, std::size_t count,
                     bool mirror) {
  if (count > row_pixels) count = row_pixels;
  auto one = [&](std::size_t k) {
    const std::uint8_t* p = row + 3 * (mirror ? row_pixels - 1 - k : k);
    out[4 * k] = p[0];
    out[4 * k + 1] = p[1];
    out[4 * k + 2] = p[2];
    out[4 * k + 3] = 0;
  };
  std::size_t k = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Two pixels a step: one eight-byte read holds both (and two bytes of the
  // next, dropped), one eight-byte write puts each in its four bytes. The
  // reads stay inside the row: the row's last pixel goes alone.
  constexpr std::uint64_t kPixel = 0xFFFFFF;
  if (!mirror) {
    if (cpu::Vector(cpu::kSSE2)) k = ExpandRowToRGBxSse2(out, row, row_pixels, count);
    for (; k + 2 < row_pixels && k + 2 <= count; k += 2) {
      const std::uint64_t v = Load64(row + 3 * k);
      const std::uint64_t two = (v & kPixel) | ((v >> 24) & kPixel) << 32;
      std::memcpy(out + 4 * k, &two, sizeof two);
    }
  } else if (count > 0) {
    // Pixels k and k + 1 are row pixels n - 1 - k and n - 2 - k, read as a
    // pair from the lower one.
    one(k++);
    for (; k + 2 <= count; k += 2) {
      const std::uint64_t v = Load64(row + 3 * (row_pixels - 2 - k));
      const std::uint64_t two = ((v >> 24) & kPixel) | (v & kPixel) << 32;
      std::memcpy(out + 4 * k, &two, sizeof two);
    }
  }
#endif
  for (; k < count; ++k) one(k);
}

bool CheckLineBoundary(const std::uint8_t* line, std::size_t size, int planes, std::int32_t* first,
                       std::int32_t* end) {
  if (planes <= 0 || size % static_cast<std::size_t>(planes) != 0) {
    dbg::DebugPrint("CheckLineBoundary: Buffer size incorrect, Length %lu, ColorPlane %d\n",
                    static_cast<unsigned long>(size), planes);
    *first = 0;
    *end = 0;
    return false;
  }
  const std::size_t length = size / static_cast<std::size_t>(planes);
  std::size_t lo = length, hi = 0;
  for (int p = 0; p < planes; ++p) {
    const std::uint8_t* q = line + static_cast<std::size_t>(p) * length;
    // Only what could move the extent is scanned.
    std::size_t i = 0;
    while (i + 8 <= lo && Load64(q + i) == 0) i += 8;
    while (i < lo && q[i] == 0) ++i;
    if (i < lo) lo = i;
    if (i == length) continue;  // the plane is empty
    std::size_t j = length;
    while (j >= hi + 8 && Load64(q + j - 8) == 0) j -= 8;
    while (j > hi && q[j - 1] == 0) --j;
    if (j > hi) hi = j;
  }
  *first = static_cast<std::int32_t>(lo);
  *end = static_cast<std::int32_t>(hi);
  return hi != 0;
}

}  // namespace colorpipe::kernels
