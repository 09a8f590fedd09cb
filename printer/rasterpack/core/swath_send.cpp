// Sending one packed swath: compression, header, data, and the hand-over
// of the band extents to the next swath.
#include "printer/rasterpack/core/swath_send.h"

#include <cstring>

#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_header.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

// Turns one packed swath into device output: the columns are compressed, the header is built for
// the resulting length, and the bytes then go straight out or wait in the swath block, depending
// on the print head. The length must be settled before BuildSwathHeader runs, because header and
// data have to agree. A failed step frees the output buffer and returns 0.
constexpr std::int16_t kKindPhotoColour = 7;

int Fail(SwathState* s) {
  mem::HeapFree0(s->pSwathOut);
  s->pSwathOut = nullptr;
  return 0;
}

}  // namespace

int SendSwath(DVDATAREC* record) {
  SwathState* s = record->pSwathState;
  const bool blackColumns = s->bPrintHead == kHeadBlack || s->bPrintHead == kHeadBlackPart;
  std::uint32_t length = static_cast<std::uint32_t>(s->bColumnBytes) * static_cast<std::uint32_t>(s->wColumns);
  const int compressed = blackColumns ? CompressBlackSwath(record) : CompressColorSwath(record);
  // Zero is no failure: the swath goes out raw and length stays the product above, so 100 columns
  // of 38 bytes give 3800.
  if (compressed < 0) {
    dbg::DebugPrint("SendSwath: Memory allocation fail\n");
    return Fail(s);
  }
  s->bCompressed = compressed > 0 ? 1 : 0;
  if (compressed > 0) length = static_cast<std::uint32_t>(compressed);

  std::uint16_t aheadLeft = s->wAheadLeft, aheadRight = s->wAheadRight;
  // For this kind the header is built with the look-ahead extents equal to the swath's own; a
  // normal swath gets the saved pair back below.
  if (s->wSwathKind == kKindPhotoColour) {
    s->wAheadLeft = s->wLeft;
    s->wAheadRight = s->wRight;
  }
  if (!BuildSwathHeader(record, length)) return Fail(s);

  const bool twoHead = s->bPrintHead >= kHeadColorBlack && s->bPrintHead <= kHeadBlackPart;
  if (twoHead) {
    // The block waits for the next swath's header, which completes its moves.
    if (!CopyToSwathBlock(record, s->pSwathOut, length, swath::kSwathBlockHeader)) return Fail(s);
    // Recorded only once the copy has fitted, so a pending block has its data length.
    s->dwBlockData = length;
    s->bBlockPending = 1;
  } else if (!OutToFile(record, s->pSwathOut, length)) {
    return Fail(s);
  }

  if (s->bNormalSwath == 1) {
    s->wLeft = s->wNextLeft;
    s->wRight = s->wNextRight;
    if (s->wSwathKind == kKindPhotoColour) {
      s->wAheadLeft = aheadLeft;
      s->wAheadRight = aheadRight;
    } else {
      s->wNextLeft = swath::kExtentEmptyLeft;
      s->wNextRight = swath::kExtentEmptyRight;
    }
  } else {
    s->wLeft = swath::kExtentEmptyLeft;
    s->wRight = swath::kExtentEmptyRight;
  }
  ReleaseSwathOut(s);
  return 1;
}

}  // namespace rasterpack
