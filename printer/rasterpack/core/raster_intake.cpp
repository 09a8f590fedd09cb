// Raster intake for the one-head and the colour-and-black configurations,
// plain and shingled.
#include "printer/rasterpack/core/raster_intake.h"

#include <cstring>

#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/swath_builder.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/debug_print.h"

namespace rasterpack {
namespace {

// A line's row is turned into a swath or band number and a row within it, which decide where its
// planes are copied. ProcessRaster picks OneHead or TwoHead by bPrintHead; a line inside the
// current or next swath is just stored, while one beyond the next swath first has the current
// swath printed through CallPrintSwath, after which the next swath becomes the current one.
// Printing has to come before the copy, because the next buffers still hold the earlier next
// swath. Positions, edges and dot counts are kept in SwathState between lines.
struct PlaneCopy {
  int line;
  int buffer;
};

//                                  line plane, buffer plane
const PlaneCopy kBlackPlanes[] = {{0, 3}};
const PlaneCopy kColorPlanes[] = {{0, 0}, {1, 1}, {2, 2}};
const PlaneCopy kPhotoPlanes[] = {{4, 4}, {5, 5}, {3, 3}, {0, 0}, {1, 1}, {2, 2}};

template <std::size_t N>
int CopyPlanes(SwathState* s, std::uint8_t* const* buffers, bool next, int row, const PlaneCopy (&planes)[N],
               const char* function) {
  for (const PlaneCopy& pc : planes) {
    const int rows = next ? NextRows(*s, pc.buffer) : CurrentRows(*s, pc.buffer);
    if (!buffers[pc.buffer] || row < 0 || row >= rows) {
      dbg::DebugPrint("%s: Row %d outside the buffer\n", function, row);
      return 0;
    }
    // Next buffers are filled from their start, whatever the plane; rows of the current buffers go
    // through an offset that depends on the plane.
    const std::size_t at = next ? RowOffset(*s, row) : DelayRowOffset(*s, pc.buffer, row);
    std::memcpy(buffers[pc.buffer] + at, s->pLine + RowOffset(*s, pc.line), s->wLineBytes);
  }
  return 1;
}

int Copy(SwathState* s, bool next, int row) {
  const char* function = next ? "CopyToNextDelayBuffer" : "CopyToDelayBuffer";
  std::uint8_t* const* buffers = next ? s->pNextDelayBuf : s->pDelayBuf;
  switch (s->bPrintHead) {
    case kHeadBlack: return CopyPlanes(s, buffers, next, row, kBlackPlanes, function);
    case kHeadColor:
    case kHeadColorBlack: return CopyPlanes(s, buffers, next, row, kColorPlanes, function);
    case kHeadPhoto: return CopyPlanes(s, buffers, next, row, kPhotoPlanes, function);
    default:
      dbg::DebugPrint("%s: Unsupported bPrintHead\n", function);
      return 0;
  }
}

// Line plane 3 of the colour-and-black head into its black area.
int CopyBlackRow(SwathState* s, int row) {
  // Lines of the next swath are also written to pDelayBuf[3], only further down, so the limit is
  // the whole black area and not one swath.
  if (!s->pDelayBuf[3] || row < 0 || row >= BlackAreaRows(*s)) {
    dbg::DebugPrint("ProcessRaster: Black row %d outside the buffer\n", row);
    return 0;
  }
  std::memcpy(s->pDelayBuf[3] + DelayRowOffset(*s, 3, row), s->pLine + RowOffset(*s, 3), s->wLineBytes);
  return 1;
}

std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// The line went to the swath being filled.
int StoreCurrent(SwathState* s, std::int32_t first, std::int32_t end, int m, int copied) {
  if (first < s->wLeft) s->wLeft = static_cast<std::uint16_t>(first);
  if (end > s->wRight) s->wRight = static_cast<std::uint16_t>(end);
  s->lRow = m;
  return copied;
}

// The line went to the next swath; `printed` is the result of the last
// swath printed for it.
int StoreNext(SwathState* s, std::int32_t first, std::int32_t end, int m, int copied, bool printed) {
  if (first < s->wNextLeft) s->wNextLeft = static_cast<std::uint16_t>(first);
  if (end > s->wNextRight) s->wNextRight = static_cast<std::uint16_t>(end);
  s->lRow = m;
  return copied && printed ? 1 : 0;
}

// Keeps the next swath the nearest one after the current: with current 3 and next 9, a line of
// band 5 makes 5 the next.
void UpdateSwathNumbers(SwathState* s, std::int32_t q) {
  s->wCurSwath = Min(s->wCurSwath, q);
  if (s->wNextSwath > q && q > s->wCurSwath) s->wNextSwath = q;
}

int OneHead(DVDATAREC* record, std::int32_t row, std::int32_t first, std::int32_t end) {
  SwathState* s = record->pSwathState;
  CountLineDots(s, LinePlanes(s->bPrintHead));
  const std::int32_t h = s->bPrintHead == kHeadBlack ? s->wKRows : s->wColorRows;

  if (IsPlain(*s)) {
    // Plain swaths start at the first row that arrives, not at multiples of h. With h 100 and both
    // tops still higher, row 130 opens a swath of rows 130 to 229 and row 250 a next one of 250 to
    // 349; row 360 then prints the first and becomes row 0 of a new next swath.
    s->wCurTop = Min(s->wCurTop, row);
    if (s->wNextTop > row && row >= s->wCurTop + h) s->wNextTop = row;
    if (row < s->wCurTop + h) {
      const int m = row - s->wCurTop;
      return StoreCurrent(s, first, end, m, CopyToDelayBuffer(s, m));
    }
    bool printed = true;
    int m = 0;
    if (row < s->wNextTop + h) {
      m = row - s->wNextTop;
    } else {
      printed = CallPrintSwath(record, s->lRow, 1);
      s->wCurTop = s->wNextTop;
      s->wNextTop = row;
    }
    return StoreNext(s, first, end, m, CopyToNextDelayBuffer(s, m), printed);
  }

  int passes = 0, height = 0;
  if (s->bResolution < 3) {
    switch (s->bShingle) {
      case 1: passes = 2; break;
      case 2: passes = 4; break;
      case 3: passes = 3; break;
    }
    height = 1;
  } else {
    switch (s->bResolution) {
      case 3: passes = 1; break;
      case 4: passes = 2; break;
      case 6: passes = 4; break;
      case 8: passes = 8; break;
    }
    height = 2;
  }
  // Also keeps the division below from a zero divisor. The line's dots have been counted by then.
  if (passes == 0) {
    dbg::DebugPrint(s->bResolution < 3 ? "ProcessRaster: Unsupported bShingle\n"
                                       : "ProcessRaster: Unsupported bResolution\n");
    return 0;
  }
  // With h 400 and 4 passes of height 1 a band is 100 rows: row 650 is row 50 of band 6, and goes
  // to row 3 * 400 / 4 + 50 = 350 of the current buffer or to row 50 of the next.
  const std::int32_t band = h / passes;
  const std::int32_t q = row / band;
  const int m = static_cast<int>(row % band);
  UpdateSwathNumbers(s, q);
  if (q == s->wCurSwath) {
    // The band being filled is the last band of the current buffer.
    return StoreCurrent(s, first, end, m, CopyToDelayBuffer(s, (height * passes - 1) * h / passes + m));
  }
  bool printed = true;
  if (q > s->wNextSwath) {
    // A band beyond the next one has begun: the bands between print as
    // catch-up swaths that only move the rows on.
    const std::int32_t catchUp = Min(s->wNextSwath - s->wCurSwath - 1, height * passes - 1);
    if (catchUp != 0) {
      const std::int32_t next = s->wNextSwath;
      s->bNormalSwath = 0;
      for (std::int32_t i = 0; i < catchUp; ++i) {
        // Each catch-up swath sees its direct neighbour as the next one; the distant number is put
        // back for the closing print.
        s->wNextSwath = s->wCurSwath + 1;
        if (!CallPrintSwath(record, s->lRow, 0)) dbg::DebugPrint("ProcessRaster: PrintSwath fail\n");
        ++s->wCurSwath;
      }
      s->bNormalSwath = 1;
      s->wNextSwath = next;
    }
    printed = CallPrintSwath(record, s->lRow, 1);
    if (!printed) dbg::DebugPrint("ProcessRaster: PrintSwath fail\n");
    s->wCurSwath = s->wNextSwath;
    s->wNextSwath = q;
  }
  return StoreNext(s, first, end, m, CopyToNextDelayBuffer(s, m), printed);
}

int TwoHead(DVDATAREC* record, std::int32_t row, std::int32_t first, std::int32_t end) {
  SwathState* s = record->pSwathState;
  CountLineDots(s, 4);
  const std::int32_t c = s->wColorRows;
  const std::int32_t k = s->wKRows;
  const std::int32_t g = s->wKExtraRows;

  if (IsPlain(*s)) {
    s->wCurTop = Min(s->wCurTop, row);
    const std::int32_t r = row - s->wCurTop;
    const std::int32_t q = r / c;
    const int m = static_cast<int>(r % c);
    UpdateSwathNumbers(s, q);
    if (q == s->wCurSwath) {
      int copied = CopyToDelayBuffer(s, m) && CopyBlackRow(s, c + m);
      return StoreCurrent(s, first, end, m, copied);
    }
    bool printed = true;
    if (q > s->wNextSwath) {
      if (s->wNextSwath >= s->wCurSwath + 2) {
        printed = CallPrintSwath(record, s->lRow, 1);
        // A gap ends the run of neighbours: this swath goes out with step 1, and the next run
        // picks its parity afresh.
        s->bSwathPhase = 0;
      } else {
        // Neighbouring swaths: the black head, two colour bands tall, prints
        // every other one; the phase fixes which parity skips it (step 5).
        if (s->bSwathPhase == 0) s->bSwathPhase = (s->wCurSwath % 2 == 0) ? 1 : 2;
        // The first swath of a run skips black. A run starting at swath 4 sets phase 1, so 4 and 6
        // go with step 5 and swath 5 with step 1.
        const bool skipBlack = (s->wCurSwath % 2 == 0) == (s->bSwathPhase == 1);
        printed = CallPrintSwath(record, s->lRow, skipBlack ? 5 : 1);
      }
      s->wCurSwath = s->wNextSwath;
      s->wNextSwath = q;
    }
    // With k twice c this lies one colour band below the current swath's row: for c 100, rows 200
    // to 299 after rows 100 to 199.
    int copied = CopyToNextDelayBuffer(s, m) && CopyBlackRow(s, k + m);
    return StoreNext(s, first, end, m, copied, printed);
  }

  int bands = 0, height = 0;
  if (s->bResolution < 3) {
    if (s->bShingle == 1) bands = 2;
    if (s->bShingle == 2) bands = 4;
    height = 1;
    if (!bands) {
      dbg::DebugPrint("ProcessRaster: Unsupported bShingle\n");
      return 0;
    }
  } else {
    if (s->bResolution == 3) bands = 2;
    if (s->bResolution == 4) bands = 4;
    height = 2;
    if (!bands) {
      dbg::DebugPrint("ProcessRaster: Unsupported bResolution\n");
      return 0;
    }
  }
  const std::int32_t band = c * height / bands;
  const std::int32_t q = row / band;
  const int m = static_cast<int>(row % band);
  UpdateSwathNumbers(s, q);
  if (q == s->wCurSwath) {
    // The black row is counted over its own area. With 4 bands, height 1, k 200 and g 10 it is 7 *
    // 200 / 4 + 10 + m = 360 + m, and the next swath's is 410 + m, one k / bands further.
    int copied = CopyToDelayBuffer(s, (bands - 1) * c * height / bands + m) &&
                 CopyBlackRow(s, m + (2 * bands - 1) * k * height / bands + g * height);
    return StoreCurrent(s, first, end, m, copied);
  }
  bool printed = true;
  if (q > s->wNextSwath) {
    const std::int32_t catchUp = Min(s->wNextSwath - s->wCurSwath - 1, 2 * bands);
    // The step table is indexed as for 4 bands; with 2 bands every second entry is taken, so i *
    // stride never passes 8.
    const int stride = 4 / bands;
    const std::int32_t next = s->wNextSwath;
    for (std::int32_t i = 1; i <= catchUp; ++i) {
      s->wNextSwath = s->wCurSwath + 1;
      CallPrintSwath(record, s->lRow, tables::kTwoHeadCatchUpSteps[i * stride]);
      ++s->wCurSwath;
    }
    s->wNextSwath = next;
    // After `bands` or more catch-up swaths the colour rows are through, so step 0 leaves the
    // colour head out and gives only black a turn.
    printed = CallPrintSwath(record, s->lRow, catchUp > bands - 1 ? 0 : 1);
    s->wCurSwath = s->wNextSwath;
    s->wNextSwath = q;
  }
  const int blackRow = s->bResolution < 3 ? m + g + 2 * k : (2 * k + g) * 2 + m;
  int copied = CopyToNextDelayBuffer(s, m) && CopyBlackRow(s, blackRow);
  return StoreNext(s, first, end, m, copied, printed);
}

}  // namespace

int CopyToDelayBuffer(SwathState* s, int row) { return Copy(s, false, row); }
int CopyToNextDelayBuffer(SwathState* s, int row) { return Copy(s, true, row); }

void CountLineDots(SwathState* s, int planes) {
  const bits::SpanCount how = bits::ChooseSpanCount();
  for (int p = 0; p < planes; ++p) {
    const std::uint8_t* line = s->pLine + RowOffset(*s, p);
    const std::uint32_t dots = bits::CountSpanBits(line, s->wLineBytes, how);
    // dwDocDots is more than a tally: UpdateSpitInterval compares its total with a limit, clears
    // it and adds the dots of a coming spit.
    s->dwPageDots[p] += dots;
    s->dwDocDots[p] += dots;
  }
}

int ProcessRaster(DVDATAREC* record, std::int32_t row, std::int32_t first, std::int32_t end) {
  SwathState* s = record->pSwathState;
  s->wLastRow = row;
  switch (s->bPrintHead) {
    case kHeadBlack:
    case kHeadColor:
    case kHeadPhoto: return OneHead(record, row, first, end);
    case kHeadColorBlack: return TwoHead(record, row, first, end);
    default: return 1;  // a part's code left by a failed send: the line is dropped
  }
}

}  // namespace rasterpack
