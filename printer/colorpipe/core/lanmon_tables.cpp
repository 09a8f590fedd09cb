// Tables of the print-mode decision and of the engines' set-up.
#include "printer/colorpipe/core/lanmon_tables.h"

#include <iterator>

namespace colorpipe::lanmon {
namespace {

//  dmYResolution  dots per swath row
const struct {
  std::int32_t resolution;
  std::uint16_t width;
} kSwathWidths[] = {
    {300, 2608},
    {600, 5200},
};

constexpr std::uint32_t kFirstMedia = 259;  // MEDIA_PLAIN
constexpr std::uint32_t kLastMedia = 265;

//  dmPaperSize  paper index
const struct {
  std::int16_t paper;
  std::uint8_t index;
} kPaperIndexes[] = {
    {1, 0},    {5, 1},    {7, 2},    {43, 3},   {66, 4},   {8, 5},    {9, 6},    {11, 7},   {70, 8},   {268, 9},
    {12, 10},  {13, 11},  {19, 12},  {20, 13},  {34, 14},  {28, 15},  {31, 16},  {27, 17},  {37, 18},  {38, 19},
    {265, 20}, {266, 21}, {267, 22}, {269, 23}, {272, 24}, {270, 25}, {271, 26}, {256, 27}, {273, 28}, {274, 29},
};
static_assert(std::size(kPaperIndexes) == 30);

constexpr std::uint32_t kAnyMedia = 0;

// Print-mode table: quality code / planes / type for dmPrintQuality -4, -3,
// -2, -1. A row with media kAnyMedia serves every media its document type
// has no row of its own for.
//  dmDocType  media  media  -4  -3  -2  -1
const struct {
  std::int32_t docType;
  std::uint32_t media[2];
  PrintMode modes[4];
} kPrintModes[] = {
    {0, {259, 259}, {{4, 4, 2}, {3, 4, 2}, {3, 4, 2}, {0, 4, 2}}},
    {0, {260, 261}, {{8, 3, 1}, {6, 3, 1}, {4, 3, 1}, {3, 3, 1}}},
    {0, {264, 264}, {{6, 3, 1}, {4, 3, 1}, {3, 3, 1}, {2, 3, 1}}},
    {0, {kAnyMedia, kAnyMedia}, {{6, 3, 1}, {4, 4, 2}, {3, 4, 2}, {2, 4, 2}}},
    {1, {259, 259}, {{4, 4, 4}, {3, 4, 4}, {3, 1, 0}, {0, 1, 0}}},
    {1, {261, 261}, {{8, 3, 5}, {6, 3, 5}, {4, 3, 5}, {3, 3, 5}}},
    {1, {kAnyMedia, kAnyMedia}, {{6, 3, 5}, {4, 4, 4}, {4, 1, 0}, {2, 1, 0}}},
};

// Photo cartridge: quality code for dmPrintQuality -4, -3, -2, -1.
//  media  media  -4 -3 -2 -1
const struct {
  std::uint32_t media[2];
  std::uint8_t quality[4];
} kPhotoQualities[] = {
    {{260, 261}, {8, 6, 4, 3}},
    {{kAnyMedia, kAnyMedia}, {6, 4, 3, 2}},
};

//  dmDocType  print-mode type with the photo cartridge
const struct {
  std::int32_t docType;
  std::uint8_t type;
} kPhotoTypes[] = {
    {0, 3},
    {1, 6},
};

// Black only for a missing colour cartridge: quality code for -4 .. -1.
const std::uint8_t kBlackOnlyQualities[4] = {4, 4, 3, 2};

// Halftone core of the print-mode types 0..6.
const int kHalftoneCores[] = {0, 1, 2, 3, 2, 1, 3};
static_assert(std::size(kHalftoneCores) == 7);

//  quality code  resolution  method  mode
const struct {
  std::uint8_t quality;
  std::int32_t resolution;
  int method;
  int mode;
} kHalftoneModes[] = {
    {0, 300, 1, 0},
    {2, 300, 0, 9},
    {3, 300, 0, 9},
    {2, 600, 0, 0},
    {3, 600, 0, 1},
    {4, 600, 0, 3},
    {6, 600, 0, 4},
    {8, 600, 0, 8},
};

//  halftone mode  dots per pixel
const struct {
  int mode;
  int dots;
} kHalftoneDots[] = {
    {0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 1}, {6, 2}, {8, 8}, {9, 2},
};

// Index of dmPrintQuality -4 .. -1 in the four-column tables, or -1.
int QualityColumn(std::int32_t print_quality) {
  return (print_quality >= -4 && print_quality <= -1) ? static_cast<int>(print_quality + 4) : -1;
}

bool MediaMatches(const std::uint32_t (&media)[2], std::uint32_t media_type) {
  return media[0] == media_type || media[1] == media_type;
}

}  // namespace

std::uint16_t SwathWidthFor(std::int32_t resolution) {
  for (const auto& w : kSwathWidths)
    if (w.resolution == resolution) return w.width;
  return 0;
}

int MediaIndexOf(std::uint32_t media_type) {
  if (media_type < kFirstMedia || media_type > kLastMedia) return -1;
  return static_cast<int>(media_type - kFirstMedia);
}

int PaperIndexOf(std::int32_t paper_size) {
  for (const auto& p : kPaperIndexes)
    if (p.paper == paper_size) return p.index;
  return -1;
}

bool LookupPrintMode(std::int32_t doc_type, std::uint32_t media_type, std::int32_t print_quality, PrintMode* mode) {
  const int column = QualityColumn(print_quality);
  if (column < 0) return false;
  // Rows of one document type: its own media first, then its catch-all.
  for (const auto& row : kPrintModes) {
    if (row.docType == doc_type && MediaMatches(row.media, media_type)) {
      *mode = row.modes[column];
      return true;
    }
  }
  for (const auto& row : kPrintModes) {
    if (row.docType == doc_type && row.media[0] == kAnyMedia) {
      *mode = row.modes[column];
      return true;
    }
  }
  return false;
}

bool PhotoHeadQuality(std::uint32_t media_type, std::int32_t print_quality, std::uint8_t* quality) {
  const int column = QualityColumn(print_quality);
  if (column < 0) return false;
  for (const auto& row : kPhotoQualities) {
    if (MediaMatches(row.media, media_type) || row.media[0] == kAnyMedia) {
      *quality = row.quality[column];
      return true;
    }
  }
  return false;
}

bool PhotoHeadType(std::int32_t doc_type, std::uint8_t* type) {
  for (const auto& row : kPhotoTypes) {
    if (row.docType == doc_type) {
      *type = row.type;
      return true;
    }
  }
  return false;
}

std::uint8_t BlackOnlyQuality(std::int32_t print_quality) {
  const int column = QualityColumn(print_quality);
  return column < 0 ? kBlackOnlyQualities[3] : kBlackOnlyQualities[column];
}

int HalftoneCoreOf(int print_mode_type) {
  if (print_mode_type < 0 || print_mode_type >= static_cast<int>(std::size(kHalftoneCores))) return print_mode_type;
  return kHalftoneCores[print_mode_type];
}

bool HalftoneMethodAndMode(std::uint8_t quality, std::int32_t resolution, int* method, int* mode) {
  for (const auto& m : kHalftoneModes) {
    if (m.quality == quality && m.resolution == resolution) {
      *method = m.method;
      *mode = m.mode;
      return true;
    }
  }
  return false;
}

int HalftoneDotsPerPixel(int mode) {
  for (const auto& d : kHalftoneDots)
    if (d.mode == mode) return d.dots;
  return 0;
}

namespace htt {

//  core  directory (document type 0)  directory (document type 1)  sub-tables
const struct {
  int core;
  Directory normal;
  Directory docType1;
  int subTables;
} kCoreTables[] = {
    {0, {0x4400, 0x4800}, {0x4400, 0x4800}, 1},
    {1, {0x4200, 0x4200}, {0x4800, 0x4200}, 4},
    {2, {0x4200, 0x4200}, {0x4800, 0x4200}, 4},
    {3, {0x4600, 0x4200}, {0x4600, 0x4200}, 6},
};

Directory DirectoryFor(int core, std::uint16_t doc_type) {
  for (const auto& c : kCoreTables)
    if (c.core == core) return doc_type == 1 ? c.docType1 : c.normal;
  return {0, 0};
}

int SubTablesFor(int core) {
  for (const auto& c : kCoreTables)
    if (c.core == core) return c.subTables;
  return 0;
}

}  // namespace htt

}  // namespace colorpipe::lanmon
