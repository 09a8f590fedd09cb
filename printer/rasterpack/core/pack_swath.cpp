// Nozzle-order packers: each packed column gathers one bit per nozzle, the
// pass's dot of the nozzle's delay row; the sources of each column bit are
// worked out here, the gathering is pack_columns.cpp's.
#include <cstdint>

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/nozzle_maps.h"
#include "printer/rasterpack/core/pack_columns.h"
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/cpu_features.h"
#include "shared/memory.h"

namespace rasterpack {
namespace {

constexpr int kMaxHeadRows = kMaxPackedRows;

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

int Pack(DVDATAREC* record, const HeadSpec& head) {
  SwathState* s = record->pSwathState;
  PackJob job{head, SelectPass(s->bResolution, s->wCurSwath)};
  if (!AllocatePack(s, &job)) return 0;
  DotSource source[54 * 8];
  ColumnSources(*s, job, source);
  std::uint32_t rowDots[kMaxHeadRows] = {};
  const ColumnsJob columns{job.pass.dotsPerByte,  job.pass.subPosition, job.lineBytes,
                           head.map->columnBytes, head.headRows,        job.dataColumns};
  if (cpu::Vector(cpu::kSSE2))
    PackColumnsSse2(columns, source, s->pPackedSwath, rowDots);
  else
    PackColumns(columns, source, s->pPackedSwath, rowDots);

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
