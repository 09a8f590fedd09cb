// Faded colour restoration: per-channel input levels and gammas found in
// the most varied blocks of a (converted) preview, and the faded-colour
// group made from them.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// How the analysis cut a rectangle into blocks (for callers that want to
// know what was counted).
struct FadedBlocks {
  int margin, blockSize, rows, columns, firstCounted, cutCount;
};
// The blocks of a w x h rectangle (w = right - left, h = bottom - top);
// false when it holds no whole block.
bool FadedBlockLayout(std::int32_t w, std::int32_t h, FadedBlocks* out);

// Writes the R, G, B and master restoration records; false (records
// unchanged) for a rectangle under 5 pixels a side, one without a whole
// block, or no memory.
bool AnalyseFadedColor(const pixrec::ImageView& image, const ImageRect& rect, ToneLevelRecord records[4]);

// The level maker into the faded-colour group (8-bit levels).
inline bool MakeFadedColorTable(TableSet& set, const LevelArgs& args, std::int32_t channel) {
  return MakeGroupLevel(set, kFaded, args, channel, Units::kLevels8);
}
// The four tables from restoration records (a refused record keeps its table).
void MakeFadedTables(TableSet& set, const ToneLevelRecord records[4]);

}  // namespace tonegrid
