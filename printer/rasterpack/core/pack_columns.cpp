// The packers' gathering of packed columns from the delay rows, 64 columns
// a block: each column byte's eight sources read a window of 64 pass dots
// straight from their rows and the block is put in column order by bit
// transpositions. Built plain, and again as a vector kernel with SSE2
// (RASTERPACK_SSE2, pack_columns_sse2.cpp).
#if defined(RASTERPACK_SSE2)
#include <emmintrin.h>
#endif

#include <cstdint>

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/pack_columns.h"
#include "printer/rasterpack/core/pass_dots.h"

namespace rasterpack {
namespace {

// Columns 8 g .. 8 g + 7 (but not `columns` or more) of a block, from its
// eight source words: a byte transposition puts them in column-group order
// and each group's 8 x 8 bit transposition gives its column bytes. Adds
// the dots to `count`.
void WriteGroups(std::uint64_t (&m)[8], int columns, std::uint8_t* out, int stride, std::uint32_t& count) {
  bits::TransposeBytes8x8(m);
  for (int g = 0; 8 * g < columns; ++g) {
    const std::uint64_t w = bits::Transpose8x8(m[g]);
    if (!w) continue;
    count += static_cast<std::uint32_t>(bits::Popcount64(w));
    const int n = columns - 8 * g < 8 ? columns - 8 * g : 8;
    std::uint8_t* column = out + static_cast<std::size_t>(8 * g) * stride;
    for (int u = 0; u < n; ++u) column[u * stride] = static_cast<std::uint8_t>(w >> (56 - 8 * u));
  }
}

// The 64 dots of a source's window at row byte `at` on from its first.
// kInside: the window and the bytes after it read here lie inside the row.
// Codes with several dots a byte carry each window's next 64 dots over to
// the next block; whole bytes are read at any dot directly.
template <int D, bool kInside>
inline std::uint64_t SourceWindow(DotSource& src, int at, int lineBytes, int h, const PassDotTables& t) {
  constexpr int kBytes = 64 / D;
  auto dots = [&](int b) {
    return kInside ? PassDots64<D>(src.row + b, h, t) : PassDots64<D>(src.row, lineBytes, b, h, t);
  };
  const int b = src.b0 + at;
  if constexpr (D == 1) {
    return dots(b);
  } else if constexpr (D == 8) {
    if (kInside)
      return bits::LoadBE64(src.row + b) << src.s |
             static_cast<std::uint64_t>(static_cast<unsigned>(src.row[b + 8]) >> (8 - src.s));
    return dots(b) << src.s | (dots(b + 8) >> 1) >> (63 - src.s);
  } else {
    // (x >> 1) >> (63 - s): no shift by 64 when the window starts on a byte.
    const std::uint64_t next = dots(b + kBytes);
    const std::uint64_t w = src.next << src.s | (next >> 1) >> (63 - src.s);
    src.next = next;
    return w;
  }
}
// Asks for the cache line of row byte b ahead of its use: the rows of a
// column byte's sources lie far apart in the delay buffer and are read a
// window at a time, too many streams for the processor to foresee. A hint
// only (b may lie past the row; nothing is read), so the address is formed
// as a number.
inline void Prefetch(const std::uint8_t* row, int b) {
  __builtin_prefetch(
      reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(row) + static_cast<std::uintptr_t>(b)));
}

// Gathers the packed columns straight from the delay rows, 64 columns a
// block, and counts the dots of each nozzle row. D: pass dots per byte.
template <int D>
void PackColumnsOf(const ColumnsJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots) {
  constexpr int kBytes = 64 / D;                                     // row bytes of a block
  constexpr int kReach = D == 1 ? kBytes : D == 8 ? 9 : 2 * kBytes;  // bytes a window reads
  // The blocks go in strips: within a strip, column byte after column byte,
  // each taking its blocks in turn, so that each source's row is read in
  // runs of 256 bytes while the next column byte's rows are asked for. At
  // eight dots a byte a block reads only eight bytes of a row; those go a
  // block at a time, every column byte, and ask for each row a few lines
  // ahead.
  constexpr int kStripColumns = D == 8 ? 64 : 256 * D;
  constexpr int kAhead = 192;
  // Each ask goes just before the read of its own source's window, not all
  // eight ahead of the reads: a run of asks takes the miss slots that the
  // reads then wait for (measured on whole pages, whose rows are out of
  // cache).
  auto askAhead = [&](const DotSource& src, const DotSource& next, int at) {
    if (D != 8) {
      Prefetch(next.row, next.b0 + at);
      Prefetch(next.row, next.b0 + at + kBytes - 1);
    } else {
      Prefetch(src.row, src.b0 + at + kAhead);
      if (kBytes >= 32) Prefetch(src.row, src.b0 + at + kAhead + kBytes - 1);
    }
  };
  const PassDotTables& tables = DotTables();
  const int h = job.subPosition;
  const int lineBytes = job.lineBytes;
  const int cb = job.columnBytes;
  const int dataColumns = job.dataColumns;
  // Sources without a row read another's and keep none of it, so that the
  // block loop has no branch for them.
  const DotSource* live = nullptr;
  for (int i = 0; i < 8 * cb && !live; ++i)
    if (source[i].row) live = &source[i];
  if (!live) return;
  int rowOf[54];   // the nozzle row whose dots a column byte counts
  int firstB[54];  // the lowest and highest first byte of a column byte's sources
  int lastB[54];
  for (int p = 0; p < cb; ++p) {
    rowOf[p] = job.headRows == 3 ? p % 3 : 0;
    firstB[p] = 1 << 30;
    lastB[p] = -(1 << 30);
    for (int t = 0; t < 8; ++t) {
      DotSource& src = source[p * 8 + t];
      if (!src.row) src = DotSource{live->row, live->b0, live->s, 0, 0, 0};
      src.keepLow = bits::Reverse64(src.keep);
      if (D == 2 || D == 4) src.next = PassDots64<D>(src.row, lineBytes, src.b0, h, tables);
      firstB[p] = src.b0 < firstB[p] ? src.b0 : firstB[p];
      lastB[p] = src.b0 > lastB[p] ? src.b0 : lastB[p];
    }
  }
#if defined(RASTERPACK_SSE2)
  __m128i dots[kMaxPackedRows] = {};
#endif
  for (int strip = 0; strip < dataColumns; strip += kStripColumns) {
    const int stripEnd = dataColumns - strip < kStripColumns ? dataColumns : strip + kStripColumns;
    for (int p = 0; p < cb; ++p) {
      DotSource* src = source + p * 8;
      const DotSource* next = source + (p + 1 < cb ? p + 1 : p) * 8;
      for (int c0 = strip; c0 < stripEnd; c0 += 64) {
        const int columns = dataColumns - c0 < 64 ? dataColumns - c0 : 64;
        const std::uint64_t cut = ~0ull << (64 - columns);
        const int at = c0 / D;  // row bytes on from each source's first
        std::uint8_t* block = packed + static_cast<std::size_t>(c0) * cb;
        std::uint64_t m[8], any = 0;
        const bool inside = firstB[p] + at >= 0 && lastB[p] + at + kReach <= lineBytes;
#if defined(RASTERPACK_SSE2)
        if (D == 1 && inside && columns == 64) {
          // Whole blocks of one dot a byte take the bits in movemask's order,
          // first column lowest, and leave out the turn of each word.
          for (int t = 0; t < 8; ++t) {
            askAhead(src[t], next[t], at);
            m[t] = detail::GatherBitsLow64(src[t].row + src[t].b0 + at, h) & src[t].keepLow;
            any |= m[t];
          }
          if (any) bits::PackBlockLow64(m, block + p, cb, dots[rowOf[p]]);
          continue;
        }
#endif
        if (inside) {
          for (int t = 0; t < 8; ++t) {
            askAhead(src[t], next[t], at);
            m[t] = SourceWindow<D, true>(src[t], at, lineBytes, h, tables) & src[t].keep & cut;
            any |= m[t];
          }
        } else {
          for (int t = 0; t < 8; ++t) {
            m[t] = SourceWindow<D, false>(src[t], at, lineBytes, h, tables) & src[t].keep & cut;
            any |= m[t];
          }
        }
        // The packed swath starts cleared: empty blocks are left as they are.
        if (!any) continue;
#if defined(RASTERPACK_SSE2)
        if (columns == 64) {
          bits::PackBlock64(m, block + p, cb, dots[rowOf[p]]);
          continue;
        }
#endif
        WriteGroups(m, columns, block + p, cb, rowDots[rowOf[p]]);
      }
    }
  }
#if defined(RASTERPACK_SSE2)
  for (int r = 0; r < kMaxPackedRows; ++r)
    rowDots[r] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(dots[r]) +
                                             _mm_cvtsi128_si32(_mm_unpackhi_epi64(dots[r], dots[r])));
#endif
}

}  // namespace

#if defined(RASTERPACK_SSE2)
void PackColumnsSse2(const ColumnsJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots) {
#else
void PackColumns(const ColumnsJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots) {
#endif
  switch (job.dotsPerByte) {
    case 1: PackColumnsOf<1>(job, source, packed, rowDots); break;
    case 2: PackColumnsOf<2>(job, source, packed, rowDots); break;
    case 4: PackColumnsOf<4>(job, source, packed, rowDots); break;
    default: PackColumnsOf<8>(job, source, packed, rowDots); break;
  }
}

}  // namespace rasterpack
