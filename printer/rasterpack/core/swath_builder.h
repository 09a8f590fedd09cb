// The swath builder: one call builds and sends the swaths of the heads that
// take part in the current head position.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

// `row` is the caller's lRow; `step` (0..5) says how the buffers advance and,
// for the colour-and-black head, which heads print. False when a send failed.
bool PrintSwath(DVDATAREC* record, std::int32_t row, std::uint8_t step);

// What the intake and the page flush call: PrintSwath, or a stand-in that a
// test puts in its place (nullptr puts PrintSwath back).
using PrintSwathFn = bool (*)(DVDATAREC* record, std::int32_t row, std::uint8_t step);
void SetPrintSwath(PrintSwathFn fn);
bool CallPrintSwath(DVDATAREC* record, std::int32_t row, std::uint8_t step);

}  // namespace rasterpack
