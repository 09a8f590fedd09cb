// The column compressor's vector kernel: the literals gathered eight column
// bytes at a time by byte shuffles, the flags sixteen bytes at a time with
// SSE2; built for SSSE3, and for SSSE3 and popcnt in functions of their
// own, and run where the processor has them (CompressColumns). The same
// bytes as the plain build.
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#define RASTERPACK_SSE2
#include "printer/rasterpack/core/column_forms.h"
#include "printer/rasterpack/core/swath_send.h"

#if !defined(__SSSE3__)
#error "a vector kernel: built with SSSE3"
#endif

namespace rasterpack {
namespace {

// For each set of kept bytes among eight, their positions in order, then
// zeros; and how many there are.
struct GroupOrders {
  std::uint8_t order[256][8];
  std::uint8_t count[256];
};
constexpr GroupOrders MakeGroupOrders() {
  GroupOrders t{};
  for (int kept = 0; kept < 256; ++kept) {
    int k = 0;
    for (int i = 0; i < 8; ++i)
      if (kept >> i & 1) t.order[kept][k++] = static_cast<std::uint8_t>(i);
    t.count[kept] = static_cast<std::uint8_t>(k);
  }
  return t;
}
constexpr GroupOrders kGroupOrders = MakeGroupOrders();

// The kept bytes among the eight at `bytes`, in order, stored eight bytes
// wide at `literals`; how many there are.
__attribute__((target("ssse3"), always_inline)) inline int ShuffleGroup(const std::uint8_t* bytes, unsigned kept,
                                                          std::uint8_t* literals) {
  const __m128i group = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kGroupOrders.order[kept]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(literals), _mm_shuffle_epi8(group, order));
  return kGroupOrders.count[kept];
}

// Literals() with one byte shuffle per group of eight column bytes. Where n
// is not a multiple of eight, the last group is the column's last eight
// bytes with the ones already taken left out, so that nothing past the
// column is read. Each store is eight bytes wide: it may write up to
// kColumnSlack bytes past literals + n.
__attribute__((target("ssse3"), always_inline)) inline int LiteralsByShuffle(const std::uint8_t* column, int n,
                                                                             std::uint64_t keep,
                                                                             std::uint8_t* literals) {
  if (n < 8) return Literals(column, keep, literals);
  int count = 0;
  int at = 0;
#pragma GCC unroll 8
  for (; at + 8 <= n; at += 8)
    count += ShuffleGroup(column + at, static_cast<unsigned>(keep >> at) & 0xFF, literals + count);
  if (at < n) {
    const unsigned taken = 0xFFu >> (8 - (n - at)) << (8 - (n - at));  // the group's last n - at bytes
    count += ShuffleGroup(column + n - 8, static_cast<unsigned>(keep >> (n - 8)) & taken & 0xFF, literals + count);
  }
  return count;
}

// Each byte's bits reversed, by its two halves: a half's bits reversed, to
// the other half of the byte.
alignas(16) constexpr std::uint8_t kHalfToHigh[16] = {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0,
                                                      0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF0};
alignas(16) constexpr std::uint8_t kHalfToLow[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                                     0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};

// PutHeader with two half-byte look-ups: read little-endian, the header is
// the form byte or'ed with the flags shifted up by ten, each byte's bits
// reversed.
__attribute__((target("ssse3"), always_inline)) inline void PutHeaderByShuffle(std::uint8_t* out, std::uint8_t form,
                                                                              std::uint64_t flags,
                                                                              int headerBytes) {
  const __m128i half = _mm_set1_epi8(0x0F);
  const __m128i x = _mm_set_epi64x(0, static_cast<long long>(flags << 10));
  const __m128i low = _mm_and_si128(x, half), high = _mm_and_si128(_mm_srli_epi16(x, 4), half);
  const __m128i turned =
      _mm_or_si128(_mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(kHalfToHigh)), low),
                   _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(kHalfToLow)), high));
  const __m128i header = _mm_or_si128(turned, _mm_cvtsi32_si128(form));
  if (headerBytes == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), header);
  } else {
    std::uint8_t bytes[8];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), header);
    std::memcpy(out, bytes, static_cast<std::size_t>(headerBytes < 8 ? headerBytes : 8));
  }
}

template <bool kPopcnt>
__attribute__((target("ssse3"), always_inline)) inline int ColumnByShuffle(const std::uint8_t* column, int n,
                                                                          int headerBytes, std::uint8_t* out) {
  std::uint8_t form;
  const std::uint64_t flags = ColumnForm<kPopcnt>(column, n, &form);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  int count = 0;
  if (flags == everyByte) {
    PutBlankHeader(out, headerBytes);
  } else {
    PutHeaderByShuffle(out, form, flags, headerBytes);
    count = LiteralsByShuffle(column, n, ~flags & everyByte, out + headerBytes);
  }
  return headerBytes + Padded(out + headerBytes, count);
}

template <int kN, int kHeaderBytes, bool kPopcnt>
__attribute__((target("ssse3"), always_inline)) inline std::size_t ShuffleRun(const std::uint8_t* packed, int c,
                                                                             bool forward, std::uint8_t* work) {
  std::size_t total = 0;
  for (int k = 0; k < c; ++k) {
    const std::uint8_t* column = packed + static_cast<std::size_t>(forward ? k : c - 1 - k) * kN;
    total += static_cast<std::size_t>(ColumnByShuffle<kPopcnt>(column, kN, kHeaderBytes, work + total));
  }
  return total;
}

template <int kN, int kHeaderBytes>
__attribute__((target("ssse3"))) std::size_t ColumnsByShuffle(const std::uint8_t* packed, int c, bool forward,
                                                               std::uint8_t* work) {
  return ShuffleRun<kN, kHeaderBytes, false>(packed, c, forward, work);
}

template <int kN, int kHeaderBytes>
__attribute__((target("ssse3,popcnt"))) std::size_t ColumnsByShuffleAndPopcnt(const std::uint8_t* packed, int c,
                                                                              bool forward, std::uint8_t* work) {
  return ShuffleRun<kN, kHeaderBytes, true>(packed, c, forward, work);
}

__attribute__((target("ssse3"))) int OneColumnByShuffle(const std::uint8_t* column, int n, int headerBytes,
                                                         std::uint8_t* out) {
  return ColumnByShuffle<false>(column, n, headerBytes, out);
}

__attribute__((target("ssse3,popcnt"))) int OneColumnByShuffleAndPopcnt(const std::uint8_t* column, int n,
                                                                       int headerBytes, std::uint8_t* out) {
  return ColumnByShuffle<true>(column, n, headerBytes, out);
}
template <int kN, int kHeaderBytes>
std::size_t Shuffled(const std::uint8_t* packed, int c, bool forward, std::uint8_t* work, bool popcnt) {
  return popcnt ? ColumnsByShuffleAndPopcnt<kN, kHeaderBytes>(packed, c, forward, work)
                : ColumnsByShuffle<kN, kHeaderBytes>(packed, c, forward, work);
}

}  // namespace

namespace detail {

std::size_t CompressColumnsByShuffle(const std::uint8_t* packed, int c, int n, bool forward, std::uint8_t* work,
                                     bool popcnt) {
  return n == 38 ? Shuffled<38, 6>(packed, c, forward, work, popcnt) : Shuffled<54, 8>(packed, c, forward, work, popcnt);
}

int CompressColumnByShuffle(const std::uint8_t* column, int n, int headerBytes, std::uint8_t* out, bool popcnt) {
  return popcnt ? OneColumnByShuffleAndPopcnt(column, n, headerBytes, out)
                : OneColumnByShuffle(column, n, headerBytes, out);
}

}  // namespace detail
}  // namespace rasterpack
