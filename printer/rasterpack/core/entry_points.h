// The nine functions colorpipe drives rasterpack with, as portable core
// functions; the DLL's exports wrap them one to one.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace rasterpack {

std::uint32_t PGStartDoc(DVDATAREC* record);
std::uint32_t PGStartPage(DVDATAREC* record);
// 0 when the line was taken, 1 when it was refused.
std::uint16_t PGPopScanLine(DVDATAREC* record, std::int32_t lRows, std::int32_t first, std::int32_t end,
                            const std::uint8_t* line);
std::uint32_t PGEndPage(DVDATAREC* record);
std::uint32_t PGEndDoc(DVDATAREC* record);

std::uint32_t RNCStartDoc(DVDATAREC* record);
std::uint32_t RNCStartPage(DVDATAREC* record);
std::uint32_t RNCEndPage(DVDATAREC* record);
std::uint32_t RNCEndDoc(DVDATAREC* record);

}  // namespace rasterpack
