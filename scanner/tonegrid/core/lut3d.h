// 3-D colour lookup: the working grid (a table file's grid passed through
// the combined tables), the scan curves, and the trilinear conversion of
// 8-bit and 16-bit image lines.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// Node (r, g, b) holds (r, g, b) x 2048, 65535 for index 32.
void FillIdentityGrid(ColorGrid* grid);
// Refreshes the packed copy of the working grid.
void PackWorkGrid(TableSet& set);

enum class SourceKind { kNone, kReflective, kTransparency, kNegative };
// Source types 1 and 8 are reflective, 2 transparency, 4 negative film.
SourceKind SourceOf(std::uint16_t sourceType);

// The working grid for the current settings: the file grid of the source
// type (the second with grid variant 2) through the combined R, G, B tables
// (the film chain's for negative film, and only once a negative-film file
// was read). Nothing for other source types.
void PrepareWorkGrid(TableSet& set);
// Scan curves of reflective and transparency sources (not negative film).
void PrepareScanCurves(TableSet& set);
// Scan curves of negative film from the negative-film file's curves.
void PrepareNegativeScanCurves(TableSet& set);

// The conversions. Both return 0, changing nothing, until a table file was
// read; otherwise 1. Byte order 0 is R, G, B; 1 is B, G, R; other values
// skip the table passes.
std::int32_t LUT3DConvertImage(TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                               std::int32_t height, std::int32_t byteOrder);
std::int32_t LUT3DConvertImageW(TableSet& set, std::uint16_t* image, std::int32_t bytesPerLine, std::int32_t width,
                                std::int32_t height, std::int32_t byteOrder);

// Pixels through three tables from `first` (R, G, B) read as bytes, or
// through the working grid alone; neither inverts.
void PassTables8(const TableSet& set, int first, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                 std::int32_t height, std::int32_t byteOrder);
void GridConvert8(const TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                  std::int32_t height, std::int32_t byteOrder);

// LUT3DConvertImage without the loaded check (the conversion MakeToneGrid
// and the automatic analyses run on their image copies).
void ConvertImage8(TableSet& set, std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                   std::int32_t height, std::int32_t byteOrder);

}  // namespace tonegrid
