// The column compressor's forms, shared by its plain build
// (swath_compress.cpp) and its vector kernel (swath_compress_ssse3.cpp,
// RASTERPACK_SSE2): the flags of zero and repeat suppression, the header
// and the literals. Internal linkage, so that each build keeps its own.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(RASTERPACK_SSE2)
#include <emmintrin.h>
#endif

#include "printer/rasterpack/core/bit_kernels.h"

namespace rasterpack {
namespace {

constexpr std::uint8_t kZeroForm = 0x40;
constexpr std::uint8_t kRepeatForm = 0xC0;

// Bit i set where column byte i is zero (columns are at most 54 bytes). The
// vector build compares sixteen bytes at a time; the last window overlaps
// the one before so that nothing past the column is read. Inlined with a
// constant n, the windows unroll.
inline std::uint64_t ZeroFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(RASTERPACK_SSE2)
  if (n >= 16) {
    const __m128i zero = _mm_setzero_si128();
    auto at = [&](int off) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << off;
    };
    int off = 0;
#pragma GCC unroll 4
    for (; off + 16 <= n; off += 16) flags |= at(off);
    if (off < n) flags |= at(n - 16);
    return flags;
  }
#endif
  for (int i = 0; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == 0) << i;
  return flags;
}

// Bit i set where byte i repeats byte i - 1 (never for byte 0).
inline std::uint64_t RepeatFlags(const std::uint8_t* column, int n) {
  std::uint64_t flags = 0;
#if defined(RASTERPACK_SSE2)
  if (n >= 17) {
    auto at = [&](int off) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + off + 1));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))) << (off + 1);
    };
    int off = 0;
#pragma GCC unroll 4
    for (; off + 17 <= n; off += 16) flags |= at(off);
    if (off + 1 < n) flags |= at(n - 17);
    return flags;
  }
#endif
  for (int i = 1; i < n; ++i) flags |= static_cast<std::uint64_t>(column[i] == column[i - 1]) << i;
  return flags;
}

// The unflagged bytes of a column, lowest first (`keep`: bit i for byte i).
inline int Literals(const std::uint8_t* column, std::uint64_t keep, std::uint8_t* literals) {
  int count = 0;
  for (std::uint64_t left = keep; left; left &= left - 1) literals[count++] = column[__builtin_ctzll(left)];
  return count;
}

// The first headerBytes bytes of a big-endian word; the two header sizes in
// one store each.
inline void StoreHeader(std::uint8_t* out, std::uint64_t word, int headerBytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  const std::uint64_t bigEndian = word;
#else
  const std::uint64_t bigEndian = __builtin_bswap64(word);
#endif
  if (headerBytes == 8) {
    std::memcpy(out, &bigEndian, 8);
  } else if (headerBytes == 6) {
    std::memcpy(out, &bigEndian, 6);
  } else {
    for (int b = 0; b < headerBytes; ++b) out[b] = static_cast<std::uint8_t>(word >> (56 - 8 * b));
  }
}

// The header: the form byte, then column byte 0's flag in bit 5 of byte 1
// down to byte 5's in bit 0, then one byte per eight column bytes, the first
// in bit 7. Read as one big-endian word, column byte i's flag is bit 53 - i.
inline void PutHeader(std::uint8_t* out, std::uint8_t form, std::uint64_t flags, int headerBytes) {
  StoreHeader(out, static_cast<std::uint64_t>(form) << 56 | bits::Reverse64(flags) >> 10, headerBytes);
}

// One column's form (see CompressColumn in swath_send.h): the flags of the
// form it takes, and the form byte in *form; every flag set for a blank
// column and for no other (byte 0 never repeats). Inlined where n is a
// constant, the flag windows unroll. The flags are counted with the
// processor's popcnt (kPopcnt: in a function built for it) or bit by bit in
// parallel.
template <bool kPopcnt>
__attribute__((always_inline)) inline std::uint64_t ColumnForm(const std::uint8_t* column, int n, std::uint8_t* form) {
  const std::uint64_t zeroFlags = ZeroFlags(column, n);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  *form = kZeroForm;
  if (zeroFlags == everyByte) return zeroFlags;  // most columns of a sparse swath
  // A flagged byte is left out of the literals; each literal run is padded
  // to an even length, and a tie takes the repeat form.
  const std::uint64_t repeatFlags = RepeatFlags(column, n);
  auto count = [](std::uint64_t v) { return kPopcnt ? __builtin_popcountll(v) : bits::Popcount64(v); };
  const int zeros = (n - count(zeroFlags) + 1) & ~1;
  const int repeats = (n - count(repeatFlags) + 1) & ~1;
  if (zeros < repeats) return zeroFlags;
  *form = kRepeatForm;
  return repeatFlags;
}

// The header of a blank column: every flag set, no literal.
inline void PutBlankHeader(std::uint8_t* out, int headerBytes) {
  StoreHeader(out, static_cast<std::uint64_t>(kZeroForm) << 56 | 0x003FFFFFFFFFFFFFull, headerBytes);
}

// One column's header and the bytes it keeps as literals, bit i for byte i:
// none for a blank column.
template <bool kPopcnt>
__attribute__((always_inline)) inline std::uint64_t ColumnHeader(const std::uint8_t* column, int n, int headerBytes,
                                                                 std::uint8_t* out) {
  std::uint8_t form;
  const std::uint64_t flags = ColumnForm<kPopcnt>(column, n, &form);
  const std::uint64_t everyByte = n > 0 && n < 64 ? ~0ull >> (64 - n) : 0;
  if (flags == everyByte) {
    PutBlankHeader(out, headerBytes);
    return 0;
  }
  PutHeader(out, form, flags, headerBytes);
  return ~flags & everyByte;
}

// The literals' bytes, padded to an even count with a zero (written in any
// case: the byte after an even count lies within the column's room).
inline int Padded(std::uint8_t* literals, int count) {
  literals[count] = 0;
  return (count + 1) & ~1;
}

}  // namespace
}  // namespace rasterpack
