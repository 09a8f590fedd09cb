// Row kernels of the scaler. The weighted line sums take sixteen columns at
// a time with SSE2 where the processor has it (scale_rows_sse2.cpp).
#include "scanner/imaging/core/scale/scale_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "shared/cpu_features.h"

namespace pix {
namespace {

// Bit 0 is the top bit of the first byte: x = 10 reads byte 1 and shifts it right by 5.
bool Bit(const std::uint8_t* line, std::uint32_t x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }

// Collects output bits most significant first into whole bytes.
class BitWriter {
 public:
  // The caller's buffer needs one byte per eight bits put, rounded up; nothing here checks its
  // end.
  explicit BitWriter(std::uint8_t* d) : d_(d) {}
  void Put(bool on) {
    // The n_-th bit of a byte goes to position 7 - n_, so the first bit put becomes 0x80.
    acc_ = static_cast<std::uint8_t>(acc_ | (on << (7 - n_)));
    if (++n_ == 8) Flush();
  }
  // Must follow the last Put, or a partly filled byte is never stored. After 13 bits it stores the
  // second byte with its low three bits 0; after 16 it stores nothing.
  void Finish() {
    if (n_) Flush();
  }

 private:
  void Flush() {
    *d_++ = acc_;
    // Put ORs into acc_, so bits left here would leak into the next byte.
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
    std::uint32_t acc = 0;
    // Weights that add up to kOne keep this within 32 bits: 255 * 2^24 is 4278190080, just below
    // 2^32. Clearly larger totals would wrap.
    for (std::uint32_t k = 0; k < count; ++k) acc += rows[k][x] * weights[k];
    out[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(acc >> 24, 255));
  }
}

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// kTaps 0: the table's stride at run time; otherwise the stride as a
// constant, so that the tap loop unrolls.
template <int kChannels, int kTaps>
void ReduceFixed(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  const std::uint32_t stride = kTaps ? kTaps : taps.stride;
  const std::uint32_t* off = taps.offsets;
  const std::uint32_t* w = taps.weights;
  // Offsets and weights advance by a full stride per output sample, padding taps included.
  for (std::uint32_t j = 0; j < tw; ++j, off += stride, w += stride, d += kChannels) {
    for (int c = 0; c < kChannels; ++c) {
      std::uint32_t acc = 0;
      // Offsets already count bytes, so the channel is simply added. A tap of weight 0 is still
      // read, so its offset must lie inside the line too.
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
  // The table is indexed by stride, so its order matters. Strides of 10 or more fall back to entry
  // 0, which loops to the run-time stride.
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
    // Index sw - 1 takes its lower neighbour from the extra sample at the end of ext.
    for (int c = 0; c < kChannels; ++c) d[c] = static_cast<std::uint8_t>((a[c] * e.w0 + a[c + kChannels] * e.w1) >> 24);
  }
}

}  // namespace

void EnlargeRowBytes(const std::uint8_t* s, std::uint32_t sw, int channels, const EnlargeEntry* table, std::uint32_t tw,
                     std::uint8_t* ext, std::uint8_t* d) {
  // sw must be at least 1: the first sample is read, and the last is copied from s + bytes -
  // channels.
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

void EnlargeRowBits(const std::uint8_t* s, std::uint32_t sw, const EnlargeEntry* table, std::uint32_t tw,
                    std::uint8_t* d) {
  // First bits 1,0 give 510, 1,1 give 255, 0,0 give 0 and 0,1 give -255, so both thresholds below
  // yield the first bit's value.
  const int before = sw < 2 ? 255 * Bit(s, 0) : 255 * (2 * Bit(s, 0) - Bit(s, 1));
  BitWriter out(d);
  for (std::uint32_t j = 0; j < tw; ++j) {
    const EnlargeEntry e = table[j];
    // Handled apart because the general path reads bit index + 1, which for the last sample lies
    // past the line; bits have no extended copy as bytes do.
    if (e.w0 == kOne) {
      out.Put(e.index < 0 ? before > 127 : Bit(s, static_cast<std::uint32_t>(e.index)));
      continue;
    }
    const bool upper = e.index < 0 ? before >= 128 : Bit(s, static_cast<std::uint32_t>(e.index));
    const std::uint32_t acc = (upper ? e.w0 : 0) + (Bit(s, static_cast<std::uint32_t>(e.index + 1)) ? e.w1 : 0);
    // A tie sets the bit: one set neighbour of weight kHalf is enough.
    out.Put(acc >= kHalf);
  }
  out.Finish();
}

void ReduceRowBits(const std::uint8_t* s, const RowTaps& taps, std::uint32_t tw, std::uint8_t* d) {
  BitWriter out(d);
  for (std::uint32_t j = 0; j < tw; ++j) {
    const std::uint32_t* off = taps.offsets + std::size_t{j} * taps.stride;
    const std::uint32_t* w = taps.weights + std::size_t{j} * taps.stride;
    std::uint64_t acc = 0;
    // With four taps of kOne / 4, two set bits reach kHalf and give 1, a single one gives 0.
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
  // One row of full weight comes out unchanged, as v * 2^24 >> 24 is v, so it is copied; memmove
  // allows out to overlap that row.
  if (count == 1 && weights[0] == kOne) {
    std::memmove(out, rows[0], n);
    return;
  }
  std::size_t x = 0;
  // The scalar loop resumes at the returned column: for n = 37 the vector kernel does 32 and
  // columns 32 to 36 remain. Without SSE2, x stays 0 and it does them all.
  if (cpu::Vector(cpu::kSSE2)) x = SumRowsBytesSse2(rows, weights, count, n, out);
  SumFrom(rows, weights, count, x, n, out);
}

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
