// Print-head codes and the geometry of the delay buffers: passes, bands and
// the rows each buffer holds, shared by set-up, intake, advance and packers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/swath_state.h"

namespace rasterpack {

// bPrintHead: configurations 0, 1, 2, 5 and the parts the swath builder
// sends them as (3 colour and 4 black of configuration 2, 7 photo of 5).
enum HeadCode : std::uint8_t {
  kHeadBlack = 0,
  kHeadColor = 1,
  kHeadColorBlack = 2,
  kHeadColorPart = 3,
  kHeadBlackPart = 4,
  kHeadPhoto = 5,
  kHeadPhotoPart = 7,
  kHeadNone = 0xFF,  // a plane count the engine does not print
};

// The longest plane line: 5200 dots at 600 dpi, one byte per dot at the
// finest mode. Extents use 6000 as "empty", so lines stay below it.
constexpr std::uint16_t kMaxLineBytes = 5200;

// Plain mode: one pass, rows placed by their page row.
inline bool IsPlain(const SwathState& s) { return s.bResolution < 3 && s.bShingle == 0; }

// Rows of a current buffer per head row: twice the head at codes 3 and up.
inline int HeightFactor(int res) { return (res == 3 || res == 4 || res == 6 || res == 8) ? 2 : 1; }

// Passes per row by shingling mode.
inline int Passes(int shingle) {
  switch (shingle) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 8;
    case 5: return 16;
    default: return 1;
  }
}

// Divisor of the next-band buffer height (the head rows over it are one band).
inline int NextDivisor(int res, int shingle) {
  switch (res) {
    case 8: return 8;
    case 6: return 4;
    case 4: return 2;
    case 3: return 1;
    default:
      switch (shingle) {
        case 1: return 2;
        case 2: return 4;
        case 3: return 3;
        default: return 1;
      }
  }
}

// Rows of the black area of configuration 2 (plane 3 of pDelayBuf), or 0
// for a mode that has none.
inline int BlackAreaRows(const SwathState& s) {
  int n = s.wKRows, g = s.wKExtraRows;
  if (s.bResolution == 4) return n / 2 + 2 * g + 4 * n;
  if (s.bResolution == 3) return 5 * n + 2 * g;
  switch (s.bShingle) {
    case 0: return 3 * s.wColorRows;
    case 1: return n / 2 + 2 * n + g;
    case 2: return n / 4 + 2 * n + g;
    default: return 0;
  }
}

// Rows per plane of the head rows' current and next-band buffers.
inline int HeadRowsOfPlane(const SwathState& s, int plane) {
  return (s.bPrintHead == kHeadBlack && plane == 3) ? s.wKRows : s.wColorRows;
}

// Rows allocated for plane `plane` of pDelayBuf and pNextDelayBuf in the
// document's configuration (0 when the plane has no buffer).
int CurrentRows(const SwathState& s, int plane);
int NextRows(const SwathState& s, int plane);

// Planes that carry buffers in configuration `head`: bit p for plane p.
unsigned PlaneMask(std::uint8_t head);

// Number of line planes of a configuration (1, 3, 4 or 6).
int LinePlanes(std::uint8_t head);

// Offset of row `row` in a buffer of `wLineBytes` bytes per row.
inline std::size_t RowOffset(const SwathState& s, int row) {
  return static_cast<std::size_t>(row) * s.wLineBytes;
}

// Offset of row `row` of plane `plane`'s current rows, which may have been
// turned as a ring (alDelayBase).
inline std::size_t DelayRowOffset(const SwathState& s, int plane, int row) {
  const std::int32_t base = s.alDelayBase[plane];
  if (base != 0) {
    const int rows = CurrentRows(s, plane);
    row += base;
    if (row >= rows) row -= rows;
  }
  return RowOffset(s, row);
}

}  // namespace rasterpack
