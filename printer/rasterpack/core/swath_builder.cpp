// The swath builder (sending arrives with the swath header): for now the
// heads' buffers advance so that pages flow through the intake.
#include "printer/rasterpack/core/swath_builder.h"

#include "printer/rasterpack/core/delay_advance.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/swath_state.h"

namespace rasterpack {
namespace {

PrintSwathFn g_printSwath = nullptr;

}  // namespace

bool PrintSwath(DVDATAREC* record, std::int32_t, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  switch (s->bPrintHead) {
    case kHeadBlack: AdvanceDelayBuffers(s, AdvanceHead::kBlack, step); break;
    case kHeadColor: AdvanceDelayBuffers(s, AdvanceHead::kColor, step); break;
    case kHeadPhoto:
      AdvanceDelayBuffers(s, AdvanceHead::kColor, step);
      AdvanceDelayBuffers(s, AdvanceHead::kPhoto, step);
      break;
    case kHeadColorBlack:
      AdvanceDelayBuffers(s, AdvanceHead::kColorOfTwo, step);
      AdvanceDelayBuffers(s, AdvanceHead::kBlackArea, step);
      break;
    default: break;
  }
  return true;
}

void SetPrintSwath(PrintSwathFn fn) { g_printSwath = fn; }

bool CallPrintSwath(DVDATAREC* record, std::int32_t row, std::uint8_t step) {
  return g_printSwath ? g_printSwath(record, row, step) : PrintSwath(record, row, step);
}

}  // namespace rasterpack
