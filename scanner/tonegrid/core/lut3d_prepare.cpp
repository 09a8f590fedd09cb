// The working grid and the scan curves.
#include <cstring>

#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/trilinear.h"

namespace tonegrid {
namespace {

const ColorGrid* SourceGrid(const TableSet& set) {
  const int variant = set.current.gridVariant == 2 ? 1 : 0;
  switch (SourceOf(set.current.sourceType)) {
    case SourceKind::kReflective: return &set.fileGrids[0][variant];
    case SourceKind::kTransparency: return &set.fileGrids[1][variant];
    case SourceKind::kNegative: return set.fileTable ? &set.fileGrids[2][variant] : nullptr;
    default: return nullptr;
  }
}

// The ramp (i, i, i) through the file curves at `files`, then through the
// working grid or through the tables at `chain` (channel table, then master,
// each reading the R component).
void RampCurves(TableSet& set, int files, int chain) {
  const std::uint16_t* f[3] = {set.Table(files), set.Table(files + 1), set.Table(files + 2)};
  std::uint16_t* scan[3] = {set.Table(kScanCurves), set.Table(kScanCurves + 1), set.Table(kScanCurves + 2)};
  const int shift = 16 - set.depth;
  const std::uint16_t* master = set.Table(chain + kMaster);
  for (std::uint32_t i = 0; i < set.entries; ++i) {
    // These values index the chain tables or enter the grid, so file curves must stay within
    // 0..max.
    const std::uint32_t in[3] = {f[0][i], f[1][i], f[2][i]};
    // The working grid already contains the combined or film chain tables, so this path skips the
    // chain. The grid must be prepared before the ramp runs.
    if (set.current.colorGridFlag) {
      std::uint32_t out[3];
      TrilinearPixel(set.workGrid.v, set.depth, in, out);
      for (int c = 0; c < 3; ++c) scan[c][i] = static_cast<std::uint16_t>(out[c] >> shift);
    } else {
      // The three curves differ only by their channel table, as all start from the same R value
      // and end in the same master.
      for (int c = 0; c < 3; ++c) scan[c][i] = master[set.Table(chain + c)[in[0]]];
    }
  }
}

}  // namespace

SourceKind SourceOf(std::uint16_t sourceType) {
  switch (sourceType) {
    case 1:
    case 8: return SourceKind::kReflective;
    case 2: return SourceKind::kTransparency;
    case 4: return SourceKind::kNegative;
    default: return SourceKind::kNone;
  }
}

void FillIdentityGrid(ColorGrid* grid) {
  std::uint16_t* v = grid->v;
  for (int r = 0; r < kGridSide; ++r)
    for (int g = 0; g < kGridSide; ++g)
      for (int b = 0; b < kGridSide; ++b) {
        const int idx[3] = {r, g, b};
        // Index 32 would give 65536, which wraps to 0 in 16 bits.
        for (int c = 0; c < 3; ++c) *v++ = static_cast<std::uint16_t>(idx[c] == 32 ? 65535 : idx[c] * 2048);
      }
}

void PackWorkGrid(TableSet& set) {
  // Each 16-bit value gets its own 21-bit field, leaving five spare bits above it, so fields can
  // be scaled by up to 32 without spilling into the next. The copy does not follow workGrid by
  // itself: refresh it after every change to the grid.
  const std::uint16_t* v = set.workGrid.v;
  for (int n = 0; n < kGridNodes; ++n, v += 3)
    set.packedGrid[n] = v[0] | static_cast<std::uint64_t>(v[1]) << 21 | static_cast<std::uint64_t>(v[2]) << 42;
}

void PrepareWorkGrid(TableSet& set) {
  const ColorGrid* source = SourceGrid(set);
  // The previous working grid and its packed copy stay in place when there is no source.
  if (source == nullptr) return;
  const int first = SourceOf(set.current.sourceType) == SourceKind::kNegative ? kFilmChain : kCombined;
  const std::uint16_t* t[3] = {set.Table(first), set.Table(first + 1), set.Table(first + 2)};
  // Grid values are cut to table units for the lookup and shifted back after: at depth 12, 65535
  // reads entry 4095, and an identity table returns 65520. Starting from the file grid each time
  // keeps repeated calls from compounding.
  const int shift = 16 - set.depth;
  for (int i = 0; i < kGridValues; i += 3)
    for (int c = 0; c < 3; ++c)
      set.workGrid.v[i + c] = static_cast<std::uint16_t>(t[c][source->v[i + c] >> shift] << shift);
  PackWorkGrid(set);
}

void PrepareScanCurves(TableSet& set) {
  int files;
  switch (SourceOf(set.current.sourceType)) {
    case SourceKind::kReflective: files = kReflectiveCurves; break;
    case SourceKind::kTransparency: files = kTransparencyCurves; break;
    default: return;
  }
  // Colour mode takes the file curves unchanged. The single copy relies on the three tables of a
  // group lying back to back, each with `entries` 16-bit values.
  if (set.current.channelMode == 2)
    std::memcpy(set.Table(kScanCurves), set.Table(files), 3 * static_cast<std::size_t>(set.entries) * 2);
  else
    RampCurves(set, files, kCombined);
}

void PrepareNegativeScanCurves(TableSet& set) {
  // Must come before RampCurves, which reads the working grid when this flag is set.
  if (set.current.colorGridFlag) PrepareWorkGrid(set);
  RampCurves(set, kNegativeCurves, kFilmChain);
  if (!set.current.invert) return;
  for (int c = 0; c < 3; ++c) {
    std::uint16_t* t = set.Table(kScanCurves + c);
    // Inverts in table units, not 16-bit ones: with max 4095, 100 becomes 3995.
    for (std::uint32_t i = 0; i < set.entries; ++i) t[i] = static_cast<std::uint16_t>(set.max - t[i]);
  }
}

}  // namespace tonegrid
