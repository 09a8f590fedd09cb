// Device facts of the print engine, looked up from the const tables of
// device_tables.cpp: thermistor, paper feed bytes, head positions,
// first-swath feeds, line geometry, spit counts and pass flags.
#pragma once

#include <cstdint>

#include "printer/rasterpack/line_geometry.h"

namespace rasterpack::tables {

// Thermistor resistance in ohms at 0..50 degrees Celsius.
extern const std::uint16_t kThermistorOhms[51];

// Paper load bytes 5 and 6 (byte 5 in the high byte).
std::uint16_t PaperLoadBytes(int media, int res, int paper);
// Paper eject byte 5.
std::uint8_t PaperEjectByte(int media, int res);
// Resolution class of the job start packet (byte 2).
std::uint8_t ResolutionClass(int res);

// Head position base of a page by print-head configuration (0, 1, 2, 5).
std::int16_t PositionBase(int media, int head, int res, int paper);

// Rows fed before the first swath, added to the top margin, by head code.
int FirstSwathFeed(int media, int headCode, int res, int paper);

// Lines per source row and dots per source pixel of a resolution code
// (the table colorpipe reads too).
using geometry::LineGeometry;
using geometry::LineGeometryFor;

// Spits per nozzle by temperature; -1 means "no packet".
enum class SpitKind { kJobStart, kLineFeed, kLineFeedIdle, kMove };
int SpitsFor(SpitKind kind, unsigned temperature);

// Bits 2..0 of the swath pass flags: resolution code, head code, the
// bidirectional flag and the swath number.
std::uint8_t PassPhaseBits(int res, int headCode, bool bidirectional, std::int32_t swath);

// Bit sub-position h of the dots a pass takes from each byte, by the pass
// phase (swath number modulo 4, 8 or 16 at codes 4, 6 and 8).
int PassSubPosition(int res, int phase);

// Steps of the catch-up swaths of the shingled colour-and-black intake and
// of the page flush.
extern const std::uint8_t kTwoHeadCatchUpSteps[9];
extern const std::uint8_t kFlushCatchUpShingle1[4];
extern const std::uint8_t kFlushCatchUpShingle2[8];
extern const std::uint8_t kFlushDrainShingle1[5];
extern const std::uint8_t kFlushDrainShingle2[9];

}  // namespace rasterpack::tables
