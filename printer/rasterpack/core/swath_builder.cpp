// The swath builder: extents of the swath and of the head's next position,
// the band history, and for each head that takes part the coverage check,
// packing, buffer advance and sending, in this order.
#include "printer/rasterpack/core/swath_builder.h"

#include "printer/rasterpack/core/delay_advance.h"
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/swath_checks.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_send.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// Extents first sets the edges, then the code in bPrintHead picks the path: one head goes once
// through HeadSwath, while the two-head configurations switch bPrintHead to a part's code on the
// way and restore the full code at the end. A failure after that switch leaves the part's code,
// and later calls then fall through to the default case. wSwathKind holds the swath's kind through
// packing and sending and is cleared after a good send. Callers use CallPrintSwath, so that a
// function given to SetPrintSwath can take PrintSwath's place.
constexpr std::int16_t kKindPhotoColour = 7;

PrintSwathFn g_printSwath = nullptr;

struct Extent {
  std::uint16_t left, right;
  void Add(std::uint16_t l, std::uint16_t r) {
    if (l < left) left = l;
    if (r > right) right = r;
  }
};

void Extents(SwathState* s, std::uint8_t step) {
  const int passes = Passes(s->bShingle);
  Extent swathExtent{s->wLeft, s->wRight};
  // aPrevBand[0] is the newest band. With 4 passes the swath spans the current band and the three
  // before it; at step 1 the position ahead spans the next band, the current one and the two
  // before.
  for (int i = 0; i <= passes - 2 && i < swath::kBandHistory; ++i)
    swathExtent.Add(s->aPrevBand[i][0], s->aPrevBand[i][1]);
  s->wSwathLeft = swathExtent.left;
  s->wSwathRight = swathExtent.right;
  if (passes == 1) {
    s->wAheadLeft = s->wNextLeft;
    s->wAheadRight = s->wNextRight;
  } else if (step == 1) {
    Extent ahead{s->wNextLeft, s->wNextRight};
    ahead.Add(s->wLeft, s->wRight);
    for (int i = 0; i <= passes - 3 && i < swath::kBandHistory; ++i) ahead.Add(s->aPrevBand[i][0], s->aPrevBand[i][1]);
    s->wAheadLeft = ahead.left;
    s->wAheadRight = ahead.right;
  } else {
    s->wAheadLeft = s->wSwathLeft;
    s->wAheadRight = s->wSwathRight;
  }
  // Moved from the oldest end, so that no entry is overwritten before it is read, and only after
  // both extents have used the history.
  for (int i = swath::kBandHistory - 1; i > 0; --i) {
    s->aPrevBand[i][0] = s->aPrevBand[i - 1][0];
    s->aPrevBand[i][1] = s->aPrevBand[i - 1][1];
  }
  s->aPrevBand[0][0] = s->wLeft;
  s->aPrevBand[0][1] = s->wRight;
}

bool BlackCheckAt(int res) { return res == 0 || res == 2 || res == 3; }
bool ColourCheckAt(int res) { return res == 2 || res == 3 || res == 4; }

// Pack, advance and send one head's swath. False when the send failed.
bool HeadSwath(DVDATAREC* record, int (*pack)(DVDATAREC*), AdvanceHead head, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  if (!pack(record)) {
    // The rows move on even when packing failed, so that the buffers stay in step with the band
    // numbers.
    AdvanceDelayBuffers(s, head, step);
    return false;
  }
  AdvanceDelayBuffers(s, head, step);
  if (!SendSwath(record)) return false;
  s->wSwathKind = 0;
  return true;
}

bool ColourAndBlack(DVDATAREC* record, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  // Steps 1, 3 and 4 give both heads a turn, step 5 colour alone, steps 0 and 2 black alone.
  const bool colourStep = step == 1 || step == 3 || step == 4 || step == 5;
  bool colourPacked = false;
  if (colourStep && ScanSwathExtent(record, 1)) {
    s->bPrintHead = kHeadColorPart;
    if (s->bShingle != 0) s->bForward = 0;
    // These edges replace the union from Extents with what the scan found for this head.
    s->wSwathLeft = s->wColorScanLeft;
    s->wSwathRight = s->wColorScanRight;
    if (ColourCheckAt(s->bResolution)) s->wSwathKind = static_cast<std::int16_t>(CheckColorCoverage(record));
    if (!PackColorSwath(record)) return false;
    colourPacked = true;
  }
  // Runs even when colour had nothing to print or no turn, so that its rows keep moving.
  AdvanceDelayBuffers(s, AdvanceHead::kColorOfTwo, step);
  if (colourPacked) {
    if (!SendSwath(record)) return false;
    s->wSwathKind = 0;
  }
  if (step == 5) {
    // The black head, two colour bands tall, skips this band.
    AdvanceDelayBuffers(s, AdvanceHead::kBlackArea, step);
    s->bPrintHead = kHeadColorBlack;
    return true;
  }
  bool blackPacked = false;
  if (step <= 4 && ScanSwathExtent(record, 0)) {
    s->bPrintHead = kHeadBlackPart;
    if (s->bShingle != 0) s->bForward = 1;
    s->wSwathLeft = s->wKScanLeft;
    s->wSwathRight = s->wKScanRight;
    if (BlackCheckAt(s->bResolution)) s->wSwathKind = static_cast<std::int16_t>(CheckBlackCoverage(record));
    if (!PackBlackSwath(record)) return false;
    blackPacked = true;
  }
  AdvanceDelayBuffers(s, AdvanceHead::kBlackArea, step);
  if (blackPacked) {
    if (!SendSwath(record)) return false;
    s->wSwathKind = 0;
  }
  // Without the full code back in place ProcessRaster would drop the lines that follow.
  s->bPrintHead = kHeadColorBlack;
  return true;
}

bool ColourAndPhoto(DVDATAREC* record, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  if (ColourCheckAt(s->bResolution)) CheckColorCoverage(record);
  s->wSwathKind = kKindPhotoColour;
  const std::uint16_t aheadLeft = s->wAheadLeft, aheadRight = s->wAheadRight;
  // The colour swath is followed by the photo swath of the same band, so the position ahead is
  // this band's edges; the saved values serve the photo swath.
  s->wAheadLeft = s->wLeft;
  s->wAheadRight = s->wRight;
  if (!HeadSwath(record, PackColorSwath, AdvanceHead::kColor, step)) return false;

  s->bPrintHead = kHeadPhotoPart;
  s->bForward = 0;
  s->wAheadLeft = aheadLeft;
  s->wAheadRight = aheadRight;
  if (ColourCheckAt(s->bResolution)) s->wSwathKind = static_cast<std::int16_t>(CheckPhotoCoverage(record));
  if (!HeadSwath(record, PackPhotoSwath, AdvanceHead::kPhoto, step)) return false;
  s->bPrintHead = kHeadPhoto;
  s->bForward = 1;
  return true;
}

}  // namespace

bool PrintSwath(DVDATAREC* record, std::int32_t, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  Extents(s, step);
  switch (s->bPrintHead) {
    case kHeadBlack:
      if (BlackCheckAt(s->bResolution)) s->wSwathKind = static_cast<std::int16_t>(CheckBlackCoverage(record));
      return HeadSwath(record, PackBlackSwath, AdvanceHead::kBlack, step);
    case kHeadColor:
      if (ColourCheckAt(s->bResolution)) s->wSwathKind = static_cast<std::int16_t>(CheckColorCoverage(record));
      return HeadSwath(record, PackColorSwath, AdvanceHead::kColor, step);
    case kHeadPhoto: return ColourAndPhoto(record, step);
    case kHeadColorBlack: return ColourAndBlack(record, step);
    default: return true;  // a part's code left by a failed send: nothing more on this page
  }
}

void SetPrintSwath(PrintSwathFn fn) { g_printSwath = fn; }

bool CallPrintSwath(DVDATAREC* record, std::int32_t row, std::uint8_t step) {
  // A replacement also gets the row, which PrintSwath ignores.
  return g_printSwath ? g_printSwath(record, row, step) : PrintSwath(record, row, step);
}

}  // namespace rasterpack
