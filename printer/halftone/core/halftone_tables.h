// Device facts of the halftone engine: print modes, fixed weight sets,
// which directory each core type reads and the planes of each core.
#pragma once

#include <cstdint>

namespace halftone {

struct ModeRow {
  int mode;
  int dotsPerPixel;     // F, across the line
  int linesPerRow;      // output lines per input row
  int colourScale[2];   // Ec for parameter sets 0 and 1
  int blackScale[2];    // Ek for parameter sets 0 and 1
};

// nullptr for a mode that does not exist (7, above 9, negative).
const ModeRow* FindMode(int mode);

struct FixedWeightRow {
  int dotsPerPixel;
  std::uint8_t black[2][4];   // first, second set (w0, w1, w2, w3)
  std::uint8_t colour[2][4];
};

// The row for F = 1, 2, 4 or 8.
const FixedWeightRow& FixedWeightsFor(int dotsPerPixel);

// Offset of the weight-set block the engine copies for F.
std::uint32_t WeightBlockFor(int dotsPerPixel);

struct DirectoryChoice {
  std::uint32_t directory;  // file offset of the directory
  std::uint32_t base;       // what its entries count from
  int subTables;            // consecutive sub-tables of a set
};

// Directory of a core type (document type 1 switches cores 1 and 2 to their
// second directory); false for a type that reads none.
bool ChooseDirectory(int core, std::uint16_t docType, DirectoryChoice* choice);

struct CorePlaneRow {
  int planeCount;
  int subTable[6];  // which sub-table of the set each plane uses
  bool black[6];
};

// nullptr for a core type that converts nothing.
const CorePlaneRow* CorePlanes(int core);

}  // namespace halftone
