// End of page: the catch-up swaths of a page that skipped bands, the rows of
// the last band moved to the bottom of the head (plain modes) or drained
// through every pass (shingled modes), and the held swath block.
#include "printer/rasterpack/core/page_flush.h"

#include <cstring>

#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/doc_setup.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/core/swath_builder.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/debug_print.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// Rows [0, count) of a block move to end at row `last`; the rows above them clear.
void AlignToBottom(std::uint8_t* block, int count, int last, std::size_t rowBytes) {
  // With no rows to move the block is left as it is, not cleared.
  if (!block || count <= 0) return;
  // Rows beyond the room are dropped from the end: the first last + 1 rows stay where they are.
  if (count > last + 1) count = last + 1;
  const int to = last + 1 - count;
  // With count 3 and last 9, rows 0 to 2 move to 7 to 9 and rows 0 to 6 are cleared. The ranges
  // may overlap, hence memmove, and clearing first would wipe the source.
  std::memmove(block + to * rowBytes, block, count * rowBytes);
  std::memset(block, 0, to * rowBytes);
}

bool Print(DVDATAREC* record, std::uint8_t step) {
  return CallPrintSwath(record, record->pSwathState->lRow, step);
}

bool PrintReported(DVDATAREC* record, std::uint8_t step) {
  if (Print(record, step)) return true;
  dbg::DebugPrint("ProcessRaster: PrintSwath fail\n");
  return false;
}

// The shingled colour-and-black head: catch-up swaths, the last band, and
// the drain with the steps of the layout.
template <std::size_t C, std::size_t D>
bool TwoHeadShingled(DVDATAREC* record, const std::uint8_t (&catchUp)[C], const std::uint8_t (&drain)[D],
                     int finalZeroAbove) {
  SwathState* s = record->pSwathState;
  bool ok = true;
  if (s->wNextSwath != swath::kNone) {
    // The swaths skipped between the two numbers: current 4 and next 9 give 4, then cut to the
    // length of the catch-up table.
    std::int32_t c = s->wNextSwath - s->wCurSwath - 1;
    if (c > static_cast<std::int32_t>(C)) c = static_cast<std::int32_t>(C);
    // Kept aside because the loop makes wNextSwath the direct follower of each catch-up swath.
    const std::int32_t next = s->wNextSwath;
    for (std::int32_t i = 0; i < c; ++i) {
      s->wNextSwath = s->wCurSwath + 1;
      // After a failure nothing more is printed, but the swath numbers still advance.
      ok = ok && Print(record, catchUp[i]);
      ++s->wCurSwath;
    }
    s->wNextSwath = next;
    // With finalZeroAbove 1, a count of 0 or 1 gives step 1, and a higher count gives step 0.
    ok = ok && Print(record, c > finalZeroAbove ? 0 : 1);
    s->wCurSwath = next;
  }
  for (std::size_t i = 0; i < D; ++i) {
    // The last drain pass leaves both numbers alone; the pass before it has already brought
    // wCurSwath up to wNextSwath.
    if (i + 1 < D) s->wNextSwath = s->wCurSwath + 1;
    ok = ok && Print(record, drain[i]);
    if (i + 1 < D) ++s->wCurSwath;
  }
  return ok;
}

bool TwoHeadPlain(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const int c = s->wColorRows;
  const std::size_t rowBytes = s->wLineBytes;
  std::uint8_t* black = s->pDelayBuf[3];
  // r is the index of the last filled row in the band, so r + 1 rows move to the bottom of the c
  // head rows.
  auto alignColour = [&](int r) {
    for (int p = 0; p < 3; ++p) AlignToBottom(s->pDelayBuf[p], r + 1, c - 1, rowBytes);
  };
  if (s->wNextSwath == swath::kNone) {
    const int r = s->wLastRow - s->wCurTop;
    alignColour(r);
    // The black buffer is handled as two bands of c rows; only the second is aligned here.
    if (black) AlignToBottom(black + c * rowBytes, r + 1, c - 1, rowBytes);
    // Keeps the page position true after the move. With c 100, top 0 and last row 9, rows 0 to 9
    // now sit at 90 to 99, and the top becomes -90.
    s->wCurTop = s->wLastRow - c + 1;
    return Print(record, 1);
  }
  // At least one swath was skipped, so the held rows are printed first and the last band gets a
  // swath of its own.
  if (s->wNextSwath >= s->wCurSwath + 2) {
    if (!Print(record, 1)) return false;
    s->wCurSwath = s->wNextSwath;
    // wCurTop still belongs to the earlier swath, so the remainder finds the row within the last
    // band: c 100, top 0 and last row 249 give r 49, and wTailRows 50.
    const int r = (s->wLastRow - s->wCurTop) % c;
    alignColour(r);
    if (black) AlignToBottom(black + c * rowBytes, r + 1, c - 1, rowBytes);
    s->wTailRows = c - r - 1;
    return Print(record, 1);
  }
  // An unset phase takes the current swath's parity, which makes this swath a step 5 one;
  // afterwards swaths of that same parity get step 5.
  if (s->bSwathPhase == 0) s->bSwathPhase = (s->wCurSwath % 2 == 0) ? 1 : 2;
  const bool skipBlack = (s->wCurSwath % 2 == 0) == (s->bSwathPhase == 1);
  if (!Print(record, skipBlack ? 5 : 1)) return false;
  s->wCurSwath = s->wNextSwath;
  const int r = (s->wLastRow - s->wCurTop) % c;
  alignColour(r);
  // Both bands under the black head move down so that the last row ends the head.
  if (black) AlignToBottom(black, c + r + 1, 2 * c - 1, rowBytes);
  s->wTailRows = c - r - 1;
  return Print(record, 1);
}

bool OneHeadPlain(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const std::int32_t h = s->bPrintHead == kHeadBlack ? s->wKRows : s->wColorRows;
  if (s->wNextTop != swath::kNone && s->wNextTop > s->wCurTop) {
    const std::int32_t next = s->wNextTop;
    // The swath printed now must see the top where the final swath will really lie, the same value
    // wCurTop gets below. The saved top is then used to count the last band's rows.
    s->wNextTop = s->wLastRow - h + 1;
    if (!Print(record, 1)) return false;
    s->wCurTop = next;
  }
  const unsigned planes = PlaneMask(s->bPrintHead);
  for (int p = 0; p < swath::kPlanes; ++p)
    if (planes & (1u << p)) AlignToBottom(s->pDelayBuf[p], s->wLastRow - s->wCurTop + 1, h - 1, s->wLineBytes);
  s->wCurTop = s->wLastRow - h + 1;
  return Print(record, 1);
}

bool OneHeadShingled(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  int passes = 0;
  switch (s->bShingle) {
    case 1: passes = 2; break;
    case 2: passes = 4; break;
    case 3: passes = 3; break;
    case 4: passes = 8; break;
    case 5: passes = 16; break;
    // Any other code prints nothing and counts as success.
    default: return true;
  }
  bool ok = true;
  if (s->wNextSwath != swath::kNone) {
    std::int32_t c = s->wNextSwath - s->wCurSwath - 1;
    // Four passes need at most three catch-up swaths, however many were skipped; wCurSwath then
    // jumps to the next swath below.
    if (c > passes - 1) c = passes - 1;
    if (c != 0) {
      const std::int32_t next = s->wNextSwath;
      s->bNormalSwath = 0;
      for (std::int32_t i = 0; i < c; ++i) {
        s->wNextSwath = s->wCurSwath + 1;
        ok = ok && PrintReported(record, 0);
        ++s->wCurSwath;
      }
      s->bNormalSwath = 1;
      s->wNextSwath = next;
    }
    ok = ok && Print(record, 1);
    s->wCurSwath = s->wNextSwath;
  }
  // The last band needs every pass: passes - 1 swaths here, each moving on by one, and the final
  // one in the return.
  for (int i = 0; i < passes - 1; ++i) {
    s->wNextSwath = s->wCurSwath + 1;
    ok = ok && Print(record, 1);
    ++s->wCurSwath;
  }
  return ok && Print(record, 1);
}

}  // namespace

bool FlushPage(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  bool ok = true;
  switch (s->bPrintHead) {
    case kHeadColorBlack:
      switch (s->bShingle) {
        case 1: ok = TwoHeadShingled(record, tables::kFlushCatchUpShingle1, tables::kFlushDrainShingle1, 1); break;
        case 2: ok = TwoHeadShingled(record, tables::kFlushCatchUpShingle2, tables::kFlushDrainShingle2, 3); break;
        case 0: ok = TwoHeadPlain(record); break;
        default: break;
      }
      // Only a swath still held goes out: an empty or stale block would stall
      // the language monitor's parser.
      if (ok && s->bBlockPending) {
        ok = OutToFile(record, s->pSwathBlock, swath::kSwathBlockHeader + s->dwBlockData) != 0;
        // Cleared only once the block is taken, so after a failure it still counts as held.
        if (ok) s->bBlockPending = 0;
      }
      break;
    case kHeadBlack:
    case kHeadColor:
    case kHeadPhoto: ok = s->bShingle == 0 ? OneHeadPlain(record) : OneHeadShingled(record); break;
    default:
      break;
  }
  return ok;
}

}  // namespace rasterpack
