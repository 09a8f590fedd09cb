// Row kernels of the scaler. The weighted line sums use SSE2 where the build
// has it: 8-bit samples times 24-bit weights in exact integer arithmetic.
#include "scanner/imaging/core/scale_rows.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pix {
namespace {

// Resamples single lines across and blends several lines into one, for byte samples and for packed
// bits, using prepared tables. Weights are fractions of kOne, 2^24: a byte result is the weighted
// sum shifted right by 24, and a bit is set when the weights of its set pixels reach kHalf. The
// row functions look up source positions for each output pixel, while the sum functions take the
// same column from an array of line pointers. No state outlives a call. The weights of one output
// sample must not total more than kOne, or the 32-bit byte sums overflow.
bool Bit(const std::uint8_t* line, std::uint32_t x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }

// Collects output bits most significant first into whole bytes.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* d) : d_(d) {}
  void Put(bool on) {
    // n_ counts the bits already placed, so the first pixel lands on bit 7 and the eighth on bit
    // 0, which sends the byte out.
    acc_ = static_cast<std::uint8_t>(acc_ | (on << (7 - n_)));
    if (++n_ == 8) Flush();
  }
  // Must be called once after the last Put, or a width that is not a multiple of 8 loses its last
  // pixels. The unused low bits go out as 0; at a multiple of 8 nothing more is written.
  void Finish() {
    if (n_) Flush();
  }

 private:
  void Flush() {
    *d_++ = acc_;
    acc_ = 0;
    n_ = 0;
  }
  std::uint8_t* d_;
  std::uint8_t acc_ = 0;
  int n_ = 0;
};

// Columns [from, n) of a weighted line sum.
void SumFrom(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count, std::size_t from,
             std::size_t n, std::uint8_t* out) {
  for (std::size_t x = from; x < n; ++x) {
    // 32 bits are just enough: 255 * 2^24 is 0xFF000000. The shift drops the fraction, so 255 and
    // 0 at half weight each give 127.
    std::uint32_t acc = 0;
    for (std::uint32_t k = 0; k < count; ++k) acc += rows[k][x] * weights[k];
    out[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(acc >> 24, 255));
  }
}

// The sample extrapolated before a line, 2 * first - second, can run from -255 to 510.
std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// kTaps 0: the table's stride at run time; otherwise the stride as a
// constant, so that the tap loop unrolls.
template <int kChannels, int kTaps>
void ReduceFixed(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  const std::uint32_t stride = kTaps ? kTaps : taps.stride;
  const std::uint32_t* off = taps.offsets;
  const std::uint32_t* w = taps.weights;
  for (std::uint32_t j = 0; j < tw; ++j, off += stride, w += stride, d += kChannels) {
    for (int c = 0; c < kChannels; ++c) {
      std::uint32_t acc = 0;
      // Offsets count bytes, already scaled by the channel count, so adding c selects the channel.
      // All stride taps are read for each output, so unused ones need a readable offset and weight
      // 0.
      for (std::uint32_t t = 0; t < stride; ++t) acc += s[off[t] + c] * w[t];
      d[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(acc >> 24, 255));
    }
  }
}

template <int kChannels>
void ReduceAny(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  using Fn = void (*)(const std::uint8_t*, const RowTaps&, std::uint32_t, std::uint8_t*);
  static constexpr Fn kByStride[] = {ReduceFixed<kChannels, 0>, ReduceFixed<kChannels, 1>, ReduceFixed<kChannels, 2>,
                                     ReduceFixed<kChannels, 3>, ReduceFixed<kChannels, 4>, ReduceFixed<kChannels, 5>,
                                     ReduceFixed<kChannels, 6>, ReduceFixed<kChannels, 7>, ReduceFixed<kChannels, 8>,
                                     ReduceFixed<kChannels, 9>};
  // The stride is the index into the list: 5 picks the five-tap kernel, and 10 or more falls back
  // to entry 0, which reads the stride at run time.
  const std::size_t pick = taps.stride < std::size(kByStride) ? taps.stride : 0;
  kByStride[pick](s, taps, tw, d);
}

template <int kChannels>
void EnlargeFixed(const std::uint8_t* ext, const EnlargeEntry* table, std::uint32_t tw, std::uint8_t* d) {
  for (std::uint32_t j = 0; j < tw; ++j, d += kChannels) {
    const EnlargeEntry e = table[j];
    // ext holds the sample before the first at 0, so index -1 reads there;
    // a weight of kOne with w1 = 0 gives the upper sample exactly.
    const std::uint8_t* a = ext + static_cast<std::ptrdiff_t>(e.index + 1) * kChannels;
    for (int c = 0; c < kChannels; ++c) d[c] = static_cast<std::uint8_t>((a[c] * e.w0 + a[c + kChannels] * e.w1) >> 24);
  }
}

}  // namespace

// ext needs room for sw + 2 pixels and sw must be at least 1. The kernel reads only ext, which is
// filled before d is written, so d may overlap s but ext may overlap neither.
void EnlargeRowBytes(const std::uint8_t* s, std::uint32_t sw, int channels, const EnlargeEntry* table, std::uint32_t tw,
                     std::uint8_t* ext, std::uint8_t* d) {
  const std::size_t bytes = std::size_t{sw} * channels;
  // The sample before the first extends the line's slope at its start.
  for (int c = 0; c < channels; ++c) ext[c] = sw < 2 ? s[c] : Clamp255(2 * s[c] - s[c + channels]);
  std::memcpy(ext + channels, s, bytes);
  std::memcpy(ext + channels + bytes, s + bytes - channels, channels);  // read with weight 0 only
  if (channels == 1)
    EnlargeFixed<1>(ext, table, tw, d);
  else
    EnlargeFixed<3>(ext, table, tw, d);
}

void ReduceRowBytes(const std::uint8_t* s, int channels, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  if (channels == 1)
    ReduceAny<1>(s, taps, tw, d);
  else
    ReduceAny<3>(s, taps, tw, d);
}

// Needs no extended copy of the line, but d must not overlap s: the output runs ahead of the
// source and would overwrite bits still to be read.
void EnlargeRowBits(const std::uint8_t* s, std::uint32_t sw, const EnlargeEntry* table, std::uint32_t tw,
                    std::uint8_t* d) {
  // The same extrapolation as for bytes, unclamped: first bits 1,0 give 510, 1,1 give 255, 0,0
  // give 0 and 0,1 give -255. Against the threshold it therefore counts as the first pixel.
  const int before = sw < 2 ? 255 * Bit(s, 0) : 255 * (2 * Bit(s, 0) - Bit(s, 1));
  BitWriter out(d);
  for (std::uint32_t j = 0; j < tw; ++j) {
    const EnlargeEntry e = table[j];
    // Full weight copies the source pixel and skips the read at index + 1, which for the last
    // pixel would lie past the line.
    if (e.w0 == kOne) {
      out.Put(e.index < 0 ? before > 127 : Bit(s, static_cast<std::uint32_t>(e.index)));
      continue;
    }
    const bool upper = e.index < 0 ? before >= 128 : Bit(s, static_cast<std::uint32_t>(e.index));
    // With pixels 1, 0 widened to 4, output 2 has index 0 and two half weights: the sum is exactly
    // kHalf, so the bit is set.
    const std::uint32_t acc = (upper ? e.w0 : 0) + (Bit(s, static_cast<std::uint32_t>(e.index + 1)) ? e.w1 : 0);
    out.Put(acc >= kHalf);
  }
  out.Finish();
}

// Here the offsets count pixels, not bytes, since Bit splits them into byte and bit.
void ReduceRowBits(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  BitWriter out(d);
  for (std::uint32_t j = 0; j < tw; ++j) {
    const std::uint32_t* off = taps.offsets + std::size_t{j} * taps.stride;
    const std::uint32_t* w = taps.weights + std::size_t{j} * taps.stride;
    std::uint64_t acc = 0;
    for (std::uint32_t t = 0; t < taps.stride; ++t) acc += Bit(s, off[t]) ? w[t] : 0;
    out.Put(acc >= kHalf);
  }
  out.Finish();
}

void SumRowsBytesScalar(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                        std::size_t n, std::uint8_t* out) {
  SumFrom(rows, weights, count, 0, n, out);
}

void SumRowsBytes(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count, std::size_t n,
                  std::uint8_t* out) {
  // A single line at full weight is a plain copy; memmove allows out to be that same line.
  if (count == 1 && weights[0] == kOne) {
    std::memmove(out, rows[0], n);
    return;
  }
  std::size_t x = 0;
#if defined(__SSE2__)
  // A weight splits into 16-bit halves: v * hi fits 16 bits (and so does
  // its sum over the rows, the weights adding up to 2^24), v * lo needs the
  // low and high products of a 16-bit multiply.
  const __m128i zero = _mm_setzero_si128();
  // Whole blocks of 16 columns only, so nothing past n is read or written: 53 columns take three
  // blocks and leave 5. Each block is loaded from every row before it is stored, so out may be one
  // of the rows.
  for (; x + 16 <= n; x += 16) {
    __m128i hi0 = zero, hi1 = zero;
    __m128i lo0 = zero, lo1 = zero, lo2 = zero, lo3 = zero;
    for (std::uint32_t k = 0; k < count; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
      const __m128i v0 = _mm_unpacklo_epi8(v, zero);
      const __m128i v1 = _mm_unpackhi_epi8(v, zero);
      // The cast may turn the low half negative, but only its bit pattern matters, as the high
      // product below is the unsigned one. The high half is at most 256, and 255 * 256 still fits
      // 16 bits.
      const __m128i wl = _mm_set1_epi16(static_cast<short>(weights[k] & 0xFFFF));
      const __m128i wh = _mm_set1_epi16(static_cast<short>(weights[k] >> 16));
      hi0 = _mm_add_epi16(hi0, _mm_mullo_epi16(v0, wh));
      hi1 = _mm_add_epi16(hi1, _mm_mullo_epi16(v1, wh));
      const __m128i p0 = _mm_mullo_epi16(v0, wl), q0 = _mm_mulhi_epu16(v0, wl);
      const __m128i p1 = _mm_mullo_epi16(v1, wl), q1 = _mm_mulhi_epu16(v1, wl);
      // Interleaving the low and high product words forms full 32-bit products, four columns to
      // each of lo0 to lo3.
      lo0 = _mm_add_epi32(lo0, _mm_unpacklo_epi16(p0, q0));
      lo1 = _mm_add_epi32(lo1, _mm_unpackhi_epi16(p0, q0));
      lo2 = _mm_add_epi32(lo2, _mm_unpacklo_epi16(p1, q1));
      lo3 = _mm_add_epi32(lo3, _mm_unpackhi_epi16(p1, q1));
    }
    // (hi << 16) + lo, then >> 24: the high half's low byte lands on bit 16.
    auto finish = [&](__m128i hi16, __m128i lo) {
      // The shift must be the logical one, because sums from 2^31 up have the top bit set and an
      // arithmetic shift would smear it.
      return _mm_srli_epi32(_mm_add_epi32(_mm_slli_epi32(hi16, 16), lo), 24);
    };
    const __m128i r0 = finish(_mm_unpacklo_epi16(hi0, zero), lo0);
    const __m128i r1 = finish(_mm_unpackhi_epi16(hi0, zero), lo1);
    const __m128i r2 = finish(_mm_unpacklo_epi16(hi1, zero), lo2);
    const __m128i r3 = finish(_mm_unpackhi_epi16(hi1, zero), lo3);
    // Each lane is at most 255, so neither pack saturates, and the two steps put the 16 columns
    // back in their order.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), packed);
  }
#endif
  // Finishes the columns after the last whole block, or the entire line without SSE2, with the
  // same exact arithmetic, so both ways give equal bytes.
  SumFrom(rows, weights, count, x, n, out);
}

// Blends packed lines pixel by pixel; a column set in one of two equally weighted lines reaches
// exactly kHalf and comes out set.
void SumRowsBits(const std::uint8_t* const* rows, const std::uint32_t* weights, std::uint32_t count,
                 std::uint32_t width, std::uint8_t* out) {
  BitWriter bits(out);
  for (std::uint32_t x = 0; x < width; ++x) {
    std::uint64_t acc = 0;
    for (std::uint32_t k = 0; k < count; ++k) acc += Bit(rows[k], x) ? weights[k] : 0;
    bits.Put(acc >= kHalf);
  }
  bits.Finish();
}

}  // namespace pix
