// Nozzle-order packers: each packed column gathers one bit per nozzle, the
// pass's dot of the nozzle's delay row, read straight from the row 64
// columns at a time and put in column order by bit transpositions.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/nozzle_maps.h"
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/pass_dots.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/memory.h"

namespace rasterpack {
namespace {

constexpr int kMaxHeadRows = 3;

// One head as a packer sees it.
struct HeadSpec {
  PackerKind kind;
  const ColumnMap* map;
  int headRows;                  // nozzle rows of the head
  int planeOfRow[kMaxHeadRows];  // delay buffer of each nozzle row
  int rows;                      // staging rows R
  int offset;                    // nozzles before the one of staging row 0
  int margin;                    // M: the largest delay
  int delayEven[kMaxHeadRows];   // delay of even nozzle numbers by row
  int delayOdd[kMaxHeadRows];
  bool blankTail;           // two blank columns after the data
  std::uint16_t passCount;  // checkerboard phase
};

// One swath being packed: the pass and the extent.
struct PackJob {
  const HeadSpec& head;
  PassSelect pass;
  int left = 0, right = 0;  // line bytes of the swath
  int lineBytes = 0;
  int dataColumns = 0;
};

// The packed swath (columns set), sized for the swath; false, with none
// held, when the allocation fails.
bool AllocatePack(SwathState* s, PackJob* job) {
  const HeadSpec& head = job->head;
  const int d = job->pass.dotsPerByte;
  const int lineBytes = s->wLineBytes;
  const int cb = head.map->columnBytes;

  // The builder never hands over an empty or outside extent; keep inside the line anyway.
  job->lineBytes = lineBytes;
  job->right = s->wSwathRight < lineBytes ? s->wSwathRight : lineBytes;
  job->left = s->wSwathLeft < job->right ? s->wSwathLeft : job->right;
  job->dataColumns = head.margin + d * (job->right - job->left);
  const int tail = head.blankTail && s->bResolution >= 2 ? 2 : 0;
  const int capacity = d * lineBytes + head.margin + tail;

  mem::HeapFree0(s->pPackedSwath);
  s->pPackedSwath = static_cast<std::uint8_t*>(mem::HeapAlloc0(static_cast<std::size_t>(capacity) * cb));
  s->bColumnBytes = static_cast<std::uint8_t>(cb);
  s->wColumns = 0;
  if (!s->pPackedSwath) return false;
  s->wColumns = static_cast<std::int16_t>(job->dataColumns + tail);
  return true;
}

// Where one stored bit of the packed columns comes from: a delay row (none
// for a blank nozzle or a row past the buffer), the row byte and the dot
// in it of column 0, the dots the checkerboard keeps, and (codes with
// several dots a byte) the dots of the next window.
struct DotSource {
  const std::uint8_t* row;
  int b0;  // byte
  int s;   // dot, 0 .. d - 1
  std::uint64_t keep;
  std::uint64_t next;
  std::uint64_t keepLow;  // keep with the first column in bit 0
};

void ColumnSources(const SwathState& s, const PackJob& job, DotSource* source) {
  const HeadSpec& head = job.head;
  const ColumnMap& map = *head.map;
  const PassSelect& pass = job.pass;
  const int d = pass.dotsPerByte;
  const int cb = map.columnBytes;
  const int groups = cb / map.groupBytes;
  for (int p = 0; p < cb; ++p) {
    int b = p;
    if (s.bForward != 1) b = (groups - 1 - p / map.groupBytes) * map.groupBytes + p % map.groupBytes;
    for (int t = 0; t < 8; ++t) {
      DotSource& src = source[p * 8 + t];
      src = DotSource{nullptr, 0, 0, ~0ull, 0, ~0ull};
      const NozzleBit nb = map.bit[b][t];
      const int r = nb.nozzle - head.offset - 1;
      if (nb.nozzle < 1 || nb.nozzle > map.nozzles || r < 0 || r >= head.rows) continue;
      const int plane = head.planeOfRow[nb.row];
      const int delayRow = pass.firstRow + pass.rowStep * r;
      if (!s.pDelayBuf[plane] || delayRow >= CurrentRows(s, plane)) continue;
      src.row = s.pDelayBuf[plane] + DelayRowOffset(s, plane, delayRow);
      // Column 0 takes the line's pass dot d * left - delay.
      const int delay = (nb.nozzle & 1) ? head.delayOdd[nb.row] : head.delayEven[nb.row];
      const int x0 = d * job.left - delay;
      src.b0 = job.left - (delay + d - 1) / d;
      src.s = x0 - d * src.b0;
      // Checkerboard: a dot prints when staging row + staging column + pass
      // count is even (a staging column is the line dot plus the margin).
      if (s.bResolution == 2)
        src.keep = ((x0 + r + head.margin + head.passCount) & 1) == 0 ? 0xAAAAAAAAAAAAAAAAull
                                                                         : 0x5555555555555555ull;
    }
  }
}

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
void PackColumns(const PackJob& job, DotSource* source, std::uint8_t* packed, std::uint32_t* rowDots) {
  constexpr int kBytes = 64 / D;                                        // row bytes of a block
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
  const int h = job.pass.subPosition;
  const int lineBytes = job.lineBytes;
  const int cb = job.head.map->columnBytes;
  const int dataColumns = job.dataColumns;
  // Sources without a row read another's and keep none of it, so that the
  // block loop has no branch for them.
  const DotSource* live = nullptr;
  for (int i = 0; i < 8 * cb && !live; ++i)
    if (source[i].row) live = &source[i];
  if (!live) return;
  int rowOf[54];     // the nozzle row whose dots a column byte counts
  int firstB[54];    // the lowest and highest first byte of a column byte's sources
  int lastB[54];
  for (int p = 0; p < cb; ++p) {
    rowOf[p] = job.head.headRows == 3 ? p % 3 : 0;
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
#if defined(__SSE2__)
  __m128i dots[kMaxHeadRows] = {};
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
#if defined(__SSE2__)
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
#if defined(__SSE2__)
        if (columns == 64) {
          bits::PackBlock64(m, block + p, cb, dots[rowOf[p]]);
          continue;
        }
#endif
        WriteGroups(m, columns, block + p, cb, rowDots[rowOf[p]]);
      }
    }
  }
#if defined(__SSE2__)
  for (int r = 0; r < kMaxHeadRows; ++r)
    rowDots[r] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(dots[r]) +
                                             _mm_cvtsi128_si32(_mm_unpackhi_epi64(dots[r], dots[r])));
#endif
}

int Pack(DVDATAREC* record, const HeadSpec& head) {
  SwathState* s = record->pSwathState;
  PackJob job{head, SelectPass(s->bResolution, s->wCurSwath)};
  if (!AllocatePack(s, &job)) return 0;
  DotSource source[54 * 8];
  ColumnSources(*s, job, source);
  std::uint32_t rowDots[kMaxHeadRows] = {};
  switch (job.pass.dotsPerByte) {
    case 1: PackColumns<1>(job, source, s->pPackedSwath, rowDots); break;
    case 2: PackColumns<2>(job, source, s->pPackedSwath, rowDots); break;
    case 4: PackColumns<4>(job, source, s->pPackedSwath, rowDots); break;
    default: PackColumns<8>(job, source, s->pPackedSwath, rowDots); break;
  }

  // Dots by plane: 0, 1, 2 for the colour head and 4, 5, 3 for the photo
  // head are its nozzle rows 2, 1, 0.
  std::uint32_t counts[3] = {rowDots[2], rowDots[1], rowDots[0]};
  switch (head.kind) {
    case PackerKind::kBlack: ++s->wBlackPassCount; break;
    case PackerKind::kColor: ++s->wColorPassCount; break;
    case PackerKind::kPhoto: break;
  }
  UpdateSpitInterval(s, head.kind, counts);
  return 1;
}

HeadSpec ColorHead(const SwathState& s, PackerKind kind) {
  // Half the delays at code 0, where a column is two dots wide.
  const int scale = s.bResolution == 0 ? 1 : 2;
  HeadSpec h{};
  h.kind = kind;
  h.map = &ColorColumnMap();
  h.headRows = 3;
  if (kind == PackerKind::kColor) {
    h.planeOfRow[0] = 2;  // yellow
    h.planeOfRow[1] = 1;  // magenta
    h.planeOfRow[2] = 0;  // cyan
    h.offset = s.bColorNozzleOffset;
  } else {
    h.planeOfRow[0] = 3;  // black
    h.planeOfRow[1] = 5;  // light magenta
    h.planeOfRow[2] = 4;  // light cyan
    h.offset = s.bPhotoNozzleOffset;
  }
  h.rows = s.wColorRows;
  h.margin = s.wColorHeadShift;
  for (int i = 0; i < 3; ++i) {
    h.delayEven[i] = 27 * i * scale;
    h.delayOdd[i] = h.delayEven[i] + 5 * scale;
  }
  h.blankTail = false;
  h.passCount = s.wColorPassCount;
  return h;
}

}  // namespace

int PackBlackSwath(DVDATAREC* record) {
  const SwathState& s = *record->pSwathState;
  HeadSpec h{};
  h.kind = PackerKind::kBlack;
  h.map = &BlackColumnMap();
  h.headRows = 1;
  h.planeOfRow[0] = 3;
  h.rows = s.wKRows;
  h.offset = s.bBlackNozzleOffset;
  h.margin = s.wKHeadShift;
  h.delayEven[0] = 0;
  h.delayOdd[0] = s.wKHeadShift;
  h.blankTail = true;
  h.passCount = s.wBlackPassCount;
  return Pack(record, h);
}

int PackColorSwath(DVDATAREC* record) { return Pack(record, ColorHead(*record->pSwathState, PackerKind::kColor)); }

int PackPhotoSwath(DVDATAREC* record) { return Pack(record, ColorHead(*record->pSwathState, PackerKind::kPhoto)); }

}  // namespace rasterpack
