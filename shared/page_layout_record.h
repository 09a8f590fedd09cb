// PageLayoutRecord: where one document page (or poster tile) goes on which
// sheet, as pagelayout computes it for pageexport. 92 bytes, 23 i32.
#pragma once

#include <cstddef>
#include <cstdint>

// Left, top, right, bottom in device pixels of the output resolution.
struct LayoutRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct PageLayoutRecord {
  // Pages per sheet (1 when off); 1 on the last page before a change of paper.
  std::int32_t pagesPerSheet;
  // Poster tiles (tiles per side squared; 1 when off).
  std::int32_t posterTiles;
  // Turn of the page on the sheet in degrees: 0, 90 or 270.
  std::int32_t rotation;
  // Printable extent of the page {0, 0, W, H}; a poster tile's part of it.
  LayoutRect page;
  // Where the page is drawn on the sheet.
  LayoutRect destination;
  // The part of the page that is drawn.
  LayoutRect source;
  // The destination once placement is done; a poster tile's area before tiling.
  LayoutRect sheet;
  // The page border, all -1 without one. For a poster tile instead the sizes
  // W, H, poster width, poster height (after fit to page: tile width, tile
  // height, sheet width, sheet height).
  LayoutRect frame;
};

static_assert(sizeof(LayoutRect) == 16);
static_assert(sizeof(PageLayoutRecord) == 92, "23 little-endian i32");
static_assert(offsetof(PageLayoutRecord, pagesPerSheet) == 0);
static_assert(offsetof(PageLayoutRecord, posterTiles) == 4);
static_assert(offsetof(PageLayoutRecord, rotation) == 8);
static_assert(offsetof(PageLayoutRecord, page) == 12);
static_assert(offsetof(PageLayoutRecord, destination) == 28);
static_assert(offsetof(PageLayoutRecord, source) == 44);
static_assert(offsetof(PageLayoutRecord, sheet) == 60);
static_assert(offsetof(PageLayoutRecord, frame) == 76);
