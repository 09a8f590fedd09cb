// The band translation's vector kernel: 24-bit pixels to 32-bit ones four
// at a time with SSE2.
#include <emmintrin.h>

#include "printer/colorpipe/core/band_kernels.h"

namespace colorpipe::kernels {

std::size_t ExpandRowToRGBxSse2(std::uint8_t* out, const std::uint8_t* row, std::size_t row_pixels, std::size_t count) {
  // Pixels k, k + 1 and k + 2, k + 3 as two eight-byte lanes, each lane's
  // second pixel moved up a byte; the last eight-byte read of a step ends
  // two bytes into pixel k + 4, which the row must hold.
  constexpr long long kPixel = 0xFFFFFF;
  const __m128i first = _mm_set1_epi64x(kPixel);
  const __m128i second = _mm_set1_epi64x(kPixel << 32);
  std::size_t k = 0;
  for (; k + 5 <= row_pixels && k + 4 <= count; k += 4) {
    const std::uint8_t* p = row + 3 * k;
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 6)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k),
                     _mm_or_si128(_mm_and_si128(v, first), _mm_and_si128(_mm_slli_epi64(v, 8), second)));
  }
  return k;
}

}  // namespace colorpipe::kernels
