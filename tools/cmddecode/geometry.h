// Geometry of a print mode as the swath engine lays it out: head rows,
// nozzle offsets and delays, carriage units, feed units and the device
// tables the swath header uses. Internal to the decoder.
#pragma once

#include <cstdint>

#include "tools/cmddecode/cmddecode.h"

namespace cmddec {

constexpr int kNoPlane = -1;

// One print head as seen by the swaths of one print-head code.
struct HeadGeometry {
  int code = 0;            // print-head code of its swaths (0, 1, 3, 4, 5, 7)
  bool black = false;      // 38-byte columns (black packer), else 54-byte
  int column_bytes = 0;
  int rows = 0;            // R, staging rows of a swath
  int nozzle_offset = 0;   // nozzles before the one that prints staging row 0
  int margin = 0;          // M, columns of the staggered start
  int q_shift = 0;         // Q of the carriage positions
  int extra_columns = 0;   // blank columns after the last one
  int row_base = 0;        // line of staging row 0 relative to the swath's line
  int plane_of_row[3] = {kNoPlane, kNoPlane, kNoPlane};  // line plane per head row
  int delay_even[3] = {0, 0, 0};  // nozzle delay in columns by head row
  int delay_odd[3] = {0, 0, 0};
};

struct Geometry {
  PrintMode mode;
  int config = 0;          // bPrintHead: 0, 1, 2 or 5
  int line_bytes = 0;
  int dots_per_byte = 8;   // d, dots of one pass per byte
  int gap = 1;             // g = 8 / d
  int units_per_byte = 0;  // u, carriage units per byte column
  int feed_per_line = 2;   // paper feed units per line
  int nozzle_step = 1;     // lines between neighbouring nozzles
  bool bidirectional = false;
  bool composite_black = false;
  int top_margin = 0;      // wTopMargin
  int first_feed = 0;      // table I of the first swath's code
  int pos_base = 0;        // wPosBase
  int band_rows = 0;       // E = N / g of the first swath's head, interleaved codes
  HeadGeometry heads[2];   // [0] the head of pass-flag bit 7 = 1, [1] bit 7 = 0
  bool has_head[2] = {false, false};
};

// Builds the geometry; false with *why when the mode is not one the swath
// engine produces.
bool MakeGeometry(const PrintMode& mode, Geometry* geo, std::string* why);

// Carriage start of a swath for its code, less u times its left (forward)
// or right (backward) byte column; 16-bit arithmetic.
std::uint16_t StartBase(const Geometry& geo, const HeadGeometry& head, bool forward);

// Sub-position h of the dots a pass takes, from the pass flags' V bits.
// Returns -1 when V fits no phase of the mode; *ambiguous when phases with
// different sub-positions share it.
int FineShiftFromFlags(const Geometry& geo, const HeadGeometry& head, bool forward, int v, FineShift reading,
                       bool* ambiguous);

// Nozzle maps of the packed columns: for byte b, bit t (7 = MSB) of an
// unreversed column, the head row and nozzle number (1-based), or nozzle 0
// for a bit that carries no nozzle.
struct NozzleRef {
  std::uint8_t row;
  std::uint16_t nozzle;
};
const NozzleRef* BlackColumnMap();   // 38 x 8 entries, [byte * 8 + (7 - bit)]
const NozzleRef* ColourColumnMap();  // 54 x 8 entries

// ---- device tables (cmddecode_tables.cpp)
int TopMarginTable(int config, int resolution, int paper);
int FirstFeedTable(int code, int media, int resolution, int paper);
int PosBaseTable(int config, int media, int resolution, int paper);
// V bits of the pass flags and the sub-position for phase f (swath number
// modulo the period); period 1 at codes without sub-positions.
int PhasePeriod(int resolution);
int PassFlagV(int resolution, int code, bool bidirectional, int phase);
int SubPosition(int resolution, int phase);

}  // namespace cmddec
