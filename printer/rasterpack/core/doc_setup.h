// Document and page set-up of the swath state: mode tables, delay buffer
// heights and allocation, page reset and the page's carriage positions.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/swath_state.h"

namespace rasterpack {

std::uint8_t GetShingleMode(std::uint8_t resolution);
std::uint8_t GetPrintHead(std::uint8_t planes);  // kHeadNone for an unknown count
void BuildBitCountTable(std::uint8_t* table);

// Fills the state from the record and allocates its buffers; 0 on failure
// (buffers already made stay attached until FreeDelayBuffers).
int InitSwathState(DVDATAREC* record);
int AllocDelayBuffers(SwathState* s);
void FreeDelayBuffers(SwathState* s);

// True when every buffer the configuration needs is there.
bool HasNeededBuffers(const SwathState& s);

// Page start: resets the page fields and sets the page's positions.
void StartPage(DVDATAREC* record);
int SetPagePositions(DVDATAREC* record);

}  // namespace rasterpack
