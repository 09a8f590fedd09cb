// Nozzle-order packers: the pass's dots of the rows under a head become bit
// rows, and each packed column gathers one bit per nozzle from them, eight
// columns at a time by an 8 x 8 bit transposition.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/nozzle_maps.h"
#include "printer/rasterpack/core/packers.h"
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

struct PassDotTables {
  std::uint8_t nibble[2][256];  // code 4: bits 7-h, 5-h, 3-h, 1-h
  std::uint8_t pair[4][256];    // code 6: bits 7-h, 3-h
  PassDotTables() {
    for (int v = 0; v < 256; ++v) {
      for (int h = 0; h < 2; ++h) {
        int n = 0;
        for (int t = 0; t < 4; ++t) n = n << 1 | ((v >> (7 - h - 2 * t)) & 1);
        nibble[h][v] = static_cast<std::uint8_t>(n);
      }
      for (int h = 0; h < 4; ++h)
        pair[h][v] = static_cast<std::uint8_t>(((v >> (7 - h)) & 1) << 1 | ((v >> (3 - h)) & 1));
    }
  }
};

const PassDotTables& DotTables() {
  static const PassDotTables tables;
  return tables;
}

// The d dots of byte `v`, first dot in the highest of d bits.
inline unsigned DotsOfByte(std::uint8_t v, const PassSelect& pass, const PassDotTables& t) {
  switch (pass.dotsPerByte) {
    case 4: return t.nibble[pass.subPosition][v];
    case 2: return t.pair[pass.subPosition][v];
    default: return (v >> (7 - pass.subPosition)) & 1;
  }
}

// out[b] &= keep over [lo, hi), eight bytes at a time.
void KeepBits(std::uint8_t* out, int lo, int hi, std::uint8_t keep) {
  const std::uint64_t keep8 = keep * 0x0101010101010101ull;
  int b = lo;
  for (; b + 8 <= hi; b += 8) {
    std::uint64_t v;
    std::memcpy(&v, out + b, 8);
    v &= keep8;
    std::memcpy(out + b, &v, 8);
  }
  for (; b < hi; ++b) out[b] &= keep;
}

}  // namespace

PassSelect SelectPass(int res, std::int32_t swath) {
  PassSelect p{8, 1, 0, 0};
  std::int32_t f = swath < 0 ? 0 : swath;
  switch (res) {
    case 3:
      p.rowStep = 2;
      p.firstRow = f % 2;
      break;
    case 4:
    case 6:
    case 8: {
      int period = res == 4 ? 4 : (res == 6 ? 8 : 16);
      int phase = f % period;
      p.dotsPerByte = res == 4 ? 4 : (res == 6 ? 2 : 1);
      p.rowStep = 2;
      p.firstRow = phase % 2;
      p.subPosition = tables::PassSubPosition(res, phase);
      break;
    }
    default: break;
  }
  return p;
}

void ExtractPassDots(const std::uint8_t* row, int lo, int hi, const PassSelect& pass, std::uint8_t* out) {
  const int d = pass.dotsPerByte;
  if (lo >= hi) return;
  if (d == 8) {
    std::memcpy(out + lo, row + lo, static_cast<std::size_t>(hi - lo));
    return;
  }
  const PassDotTables& t = DotTables();
  const int per = 8 / d;  // source bytes per bit-row byte
  auto put = [&](int b) {
    int shift = 8 - d * (b % per + 1);
    out[b / per] = static_cast<std::uint8_t>(out[b / per] | DotsOfByte(row[b], pass, t) << shift);
  };
  int b = lo;
  for (; b < hi && b % per; ++b) put(b);
  switch (d) {
    case 4:
#if defined(__SSE2__)
      for (; b + 16 <= hi; b += 16) {
        // Sixteen bytes' bits 7 - h, 5 - h, 3 - h, 1 - h at once: the shift
        // puts them at 7, 5, 3, 1 (what crosses into the next byte lands on
        // bits the masks drop), three steps close each byte's four up into
        // its low nibble, and the bytes go together in pairs, first high.
        const __m128i m55 = _mm_set1_epi8(0x55);
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b));
        v = _mm_and_si128(_mm_srli_epi16(_mm_sll_epi16(v, _mm_cvtsi32_si128(pass.subPosition)), 1), m55);
        v = _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 1)), _mm_set1_epi8(0x33));
        v = _mm_and_si128(_mm_or_si128(v, _mm_srli_epi16(v, 2)), _mm_set1_epi8(0x0F));
        v = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(v, 4), _mm_set1_epi16(0xF0)), _mm_srli_epi16(v, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b / 2), _mm_packus_epi16(v, v));
      }
#endif
      for (; b + 2 <= hi; b += 2)
        out[b / 2] =
            static_cast<std::uint8_t>(t.nibble[pass.subPosition][row[b]] << 4 | t.nibble[pass.subPosition][row[b + 1]]);
      break;
    case 2:
      for (; b + 4 <= hi; b += 4) {
        const std::uint8_t* pr = t.pair[pass.subPosition];
        out[b / 4] =
            static_cast<std::uint8_t>(pr[row[b]] << 6 | pr[row[b + 1]] << 4 | pr[row[b + 2]] << 2 | pr[row[b + 3]]);
      }
      break;
    default:
#if defined(__SSE2__)
      for (; b + 16 <= hi; b += 16) {
        // Sixteen bytes' bit 7 - h at once: the shift brings it to bit 7 of
        // its own byte, the bytes are turned around in each half so that
        // the first byte's bit lands in bit 7, and movemask gathers them.
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + b));
        v = _mm_sll_epi16(v, _mm_cvtsi32_si128(pass.subPosition));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(v));
        out[b / 8] = static_cast<std::uint8_t>(m);
        out[b / 8 + 1] = static_cast<std::uint8_t>(m >> 8);
      }
#endif
      for (; b + 8 <= hi; b += 8) out[b / 8] = bits::GatherBit(row + b, pass.subPosition);
      break;
  }
  for (; b < hi; ++b) put(b);
}

namespace {

// One swath being packed: the pass, the extent and the bit rows.
struct PackJob {
  const HeadSpec& head;
  PassSelect pass;
  int left = 0, right = 0;  // line bytes of the swath
  int dataColumns = 0;
  int padLeft = 0;                  // bytes of a bit row before the line's first byte
  int rowBytes = 0;                 // bytes of a bit row
  std::uint8_t* scratch = nullptr;  // the bit rows, head row by staging row
  std::uint8_t* zeroRow = nullptr;  // a bit row of zeros after them
};

// The packed swath (columns set) and the bit-row scratch, sized for the
// swath; false, with neither held, when an allocation fails.
bool AllocatePack(SwathState* s, PackJob* job) {
  const HeadSpec& head = job->head;
  const int d = job->pass.dotsPerByte;
  const int lineBytes = s->wLineBytes;
  const int m = head.margin;
  const int cb = head.map->columnBytes;

  // The builder never hands over an empty or outside extent; keep inside the line anyway.
  job->right = s->wSwathRight < lineBytes ? s->wSwathRight : lineBytes;
  job->left = s->wSwathLeft < job->right ? s->wSwathLeft : job->right;
  job->dataColumns = m + d * (job->right - job->left);
  const int tail = head.blankTail && s->bResolution >= 2 ? 2 : 0;
  const int capacity = d * lineBytes + m + tail;

  mem::HeapFree0(s->pPackedSwath);
  s->pPackedSwath = static_cast<std::uint8_t*>(mem::HeapAlloc0(static_cast<std::size_t>(capacity) * cb));
  s->bColumnBytes = static_cast<std::uint8_t>(cb);
  s->wColumns = 0;
  if (!s->pPackedSwath) return false;
  s->wColumns = static_cast<std::int16_t>(job->dataColumns + tail);

  // Bit rows of the pass: padded so that every window the delays reach
  // lies inside, with zeros for the margins beside the line.
  job->padLeft = (m + 7) / 8 + 1;
  const int padRight = (m + 7) / 8 + 2;
  job->rowBytes = job->padLeft + (d * lineBytes + 7) / 8 + padRight;
  const int streams = head.headRows * head.rows;
  const std::size_t need = static_cast<std::size_t>(streams + 1) * job->rowBytes;
  if (s->dwPackScratchBytes < need) {
    mem::HeapFree0(s->pPackScratch);
    s->pPackScratch = static_cast<std::uint8_t*>(mem::HeapAlloc0(need));
    s->dwPackScratchBytes = s->pPackScratch ? static_cast<std::uint32_t>(need) : 0;
    if (!s->pPackScratch) {
      mem::HeapFree0(s->pPackedSwath);
      s->pPackedSwath = nullptr;
      s->wColumns = 0;
      return false;
    }
  }
  job->scratch = s->pPackScratch;
  job->zeroRow = job->scratch + static_cast<std::size_t>(streams) * job->rowBytes;
  std::memset(job->zeroRow, 0, job->rowBytes);
  return true;
}

// The pass's dots of every staging row under the head, as bit rows.
void ExtractBitRows(const SwathState& s, const PackJob& job) {
  const HeadSpec& head = job.head;
  const PassSelect& pass = job.pass;
  const int d = pass.dotsPerByte;
  const int m = head.margin;
  const int lineBytes = s.wLineBytes;
  const int rowBytes = job.rowBytes;
  const int reach = (m + d - 1) / d + 1;
  const int lo = job.left - reach > 0 ? job.left - reach : 0;
  const int hi = job.right + reach < lineBytes ? job.right + reach : lineBytes;
  // The extraction writes the bit-row bytes of [lo, hi) whole, but for the
  // partial bytes at its ends; everything else of a bit row is zero.
  const int written0 = job.padLeft + lo * d / 8;
  const int written1 = job.padLeft + hi * d / 8;
  for (int i = 0; i < head.headRows; ++i) {
    const int plane = head.planeOfRow[i];
    const std::uint8_t* buf = s.pDelayBuf[plane];
    const int bufferRows = CurrentRows(s, plane);
    for (int st = 0; st < head.rows; ++st) {
      const int delayRow = pass.firstRow + pass.rowStep * st;
      std::uint8_t* row = job.scratch + static_cast<std::size_t>(i * head.rows + st) * rowBytes;
      if (!buf || delayRow >= bufferRows) {
        std::memset(row, 0, rowBytes);
        continue;
      }
      std::memset(row, 0, written0 + 1);
      std::memset(row + written1 - 1, 0, rowBytes - (written1 - 1));
      std::uint8_t* out = row + job.padLeft;
      ExtractPassDots(buf + DelayRowOffset(s, plane, delayRow), lo, hi, pass, out);
      if (s.bResolution == 2) {
        // Checkerboard: a dot prints when staging row + staging column + pass count is even.
        const std::uint8_t keep = ((st + m + head.passCount) & 1) == 0 ? 0xAA : 0x55;
        KeepBits(out, lo, hi, keep);
      }
    }
  }
}

// Where each stored bit of a column comes from: the byte of a bit row
// that column 0 starts in and the bit within it. Columns go eight at a
// time, a byte on, so the bit stays.
void ColumnSources(const SwathState& s, const PackJob& job, const std::uint8_t** source, unsigned* shift) {
  const HeadSpec& head = job.head;
  const ColumnMap& map = *head.map;
  const int d = job.pass.dotsPerByte;
  const int cb = map.columnBytes;
  const int groups = cb / map.groupBytes;
  for (int p = 0; p < cb; ++p) {
    int b = p;
    if (s.bForward != 1) b = (groups - 1 - p / map.groupBytes) * map.groupBytes + p % map.groupBytes;
    for (int t = 0; t < 8; ++t) {
      const NozzleBit nb = map.bit[b][t];
      const int r = nb.nozzle - head.offset - 1;
      if (nb.nozzle < 1 || nb.nozzle > map.nozzles || r < 0 || r >= head.rows) {
        source[p * 8 + t] = job.zeroRow;
        shift[p * 8 + t] = 0;
        continue;
      }
      const int delay = (nb.nozzle & 1) ? head.delayOdd[nb.row] : head.delayEven[nb.row];
      const std::uint32_t base = static_cast<std::uint32_t>(d * job.left - delay + 8 * job.padLeft);
      source[p * 8 + t] = job.scratch + static_cast<std::size_t>(nb.row * head.rows + r) * job.rowBytes + (base >> 3);
      shift[p * 8 + t] = base & 7;
    }
  }
}

// Gathers the packed columns from their sources and counts the dots of each
// nozzle row.
void PackColumns(const PackJob& job, const std::uint8_t* const* source, const unsigned* shift, std::uint8_t* packed,
                 std::uint32_t* rowDots) {
  const int cb = job.head.map->columnBytes;
  const int dataColumns = job.dataColumns;
  int rowOf[54];  // the nozzle row whose dots a column byte counts
  for (int p = 0; p < cb; ++p) rowOf[p] = job.head.headRows == 3 ? p % 3 : 0;
  // Whole blocks of 64 columns: each source gives the eight window bytes of
  // the block from one word, a byte transposition puts them in column-group
  // order, and the bit transposition makes each group's eight column bytes
  // (with SSE2, PackBlock64 does both). The words read the same bytes as the
  // windows of the eight groups.
  int c0 = 0;
#if defined(__SSE2__)
  __m128i dots[kMaxHeadRows] = {};
#endif
  for (; c0 + 64 <= dataColumns; c0 += 64) {
    const int at = c0 >> 3;
    for (int p = 0; p < cb; ++p) {
      std::uint64_t m[8], any = 0;
      for (int t = 0; t < 8; ++t) {
        const std::uint8_t* q = source[p * 8 + t] + at;
        const unsigned sh = shift[p * 8 + t];
        m[t] = bits::LoadBE64(q) << sh | static_cast<std::uint64_t>(static_cast<unsigned>(q[8]) >> (8 - sh));
        any |= m[t];
      }
      // The packed swath starts cleared: empty blocks are left as they are.
      if (!any) continue;
#if defined(__SSE2__)
      bits::PackBlock64(m, packed + static_cast<std::size_t>(c0) * cb + p, cb, dots[rowOf[p]]);
#else
      bits::TransposeBytes8x8(m);
      for (int g = 0; g < 8; ++g) {
        const std::uint64_t w = bits::Transpose8x8(m[g]);
        if (!w) continue;
        rowDots[rowOf[p]] += static_cast<std::uint32_t>(bits::Popcount64(w));
        std::uint8_t* column = packed + static_cast<std::size_t>(c0 + 8 * g) * cb + p;
        for (int u = 0; u < 8; ++u) column[u * cb] = static_cast<std::uint8_t>(w >> (56 - 8 * u));
      }
#endif
    }
  }
#if defined(__SSE2__)
  for (int r = 0; r < kMaxHeadRows; ++r)
    rowDots[r] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(dots[r]) +
                                             _mm_cvtsi128_si32(_mm_unpackhi_epi64(dots[r], dots[r])));
#endif
  for (; c0 < dataColumns; c0 += 8) {
    const int n = dataColumns - c0 < 8 ? dataColumns - c0 : 8;
    const std::uint64_t keep = n == 8 ? ~0ull : ~((1ull << (8 * (8 - n))) - 1);
    std::uint8_t* column = packed + static_cast<std::size_t>(c0) * cb;
    const int at = c0 >> 3;
    for (int p = 0; p < cb; ++p) {
      std::uint64_t w = 0;
      for (int t = 0; t < 8; ++t) {
        // bits::Window with the bit already split off (0..7).
        const std::uint8_t* q = source[p * 8 + t] + at;
        const unsigned v = (static_cast<unsigned>(q[0]) << 8 | q[1]) << shift[p * 8 + t];
        w = w << 8 | ((v >> 8) & 0xFF);
      }
      w = bits::Transpose8x8(w) & keep;
      if (!w) continue;
      rowDots[rowOf[p]] += static_cast<std::uint32_t>(bits::Popcount64(w));
      for (int u = 0; u < n; ++u) column[u * cb + p] = static_cast<std::uint8_t>(w >> (56 - 8 * u));
    }
  }
}

int Pack(DVDATAREC* record, const HeadSpec& head) {
  SwathState* s = record->pSwathState;
  PackJob job{head, SelectPass(s->bResolution, s->wCurSwath)};
  if (!AllocatePack(s, &job)) return 0;
  ExtractBitRows(*s, job);
  const std::uint8_t* source[54 * 8];
  unsigned shift[54 * 8];
  ColumnSources(*s, job, source, shift);
  std::uint32_t rowDots[kMaxHeadRows] = {};
  PackColumns(job, source, shift, s->pPackedSwath, rowDots);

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
