// Helpers of ToneGrid's core tests: table sets, table file images in
// memory, table checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/core/table_set.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "shared/memory.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace tgtest {

struct SetDeleter {
  void operator()(tonegrid::TableSet* set) const { tonegrid::FreeTableSet(set); }
};
using SetPtr = std::unique_ptr<tonegrid::TableSet, SetDeleter>;

SetPtr NewSet(int depth);

// A file image of one kind for `depth`.
std::vector<std::uint8_t> FileImage(tonefilegen::Kind kind, int depth, bool identity = false);

// Reads the F, P and N files of `depth` (identity or plausible) into the set.
void LoadFiles(tonegrid::TableSet& set, bool identity);

std::vector<std::uint16_t> TableCopy(const tonegrid::TableSet& set, int index);
bool IsIdentity(const tonegrid::TableSet& set, int index);
// Every table of the set filled with its own index plus `salt` (test marks).
void MarkTables(tonegrid::TableSet& set, int first, int count, std::uint16_t salt);

// A top-down R, G, B image with rows of (3 x width + 3) rounded down to a
// multiple of 4 bytes, its pixels from `pixel(x, y, rgb)`.
struct TestImage {
  std::int32_t width, height, bytesPerLine;
  std::vector<std::uint8_t> bytes;

  template <typename Pixel>
  TestImage(std::int32_t w, std::int32_t h, Pixel pixel)
      : width(w), height(h), bytesPerLine((3 * w + 3) & ~3), bytes(static_cast<std::size_t>(bytesPerLine) * h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixel(x, y, &bytes[static_cast<std::size_t>(y) * bytesPerLine + 3 * x]);
  }
  pixrec::ImageView View() const { return {bytes.data(), bytesPerLine, width, height, false}; }
  // The same picture stored bottom-up in B, G, R.
  std::vector<std::uint8_t> BottomUp() const;
};

// Scene brightness (0..255) of channel c at (x, y) of a w x h picture: a
// wedge rising from left to right with colours that change down the rows.
int SceneLevel(int x, int y, int c, int w, int h);
// The picture as a colour negative on an orange film base (G and B
// arrive weaker), as the film unit sees it.
TestImage NegativeOf(int w, int h);

}  // namespace tgtest
