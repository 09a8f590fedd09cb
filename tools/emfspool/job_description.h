// A print job described in a few words, for the spool-file writer: document
// pages and their settings, and the part of each page that is drawn on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/quince_devmode.h"

namespace emfspool {

// Words "key=value", separated by blanks:
//   pages=5               document pages
//   paper=9,9,9,70,70     paper number per document page (the last repeats)
//   orientation=1,2       1 portrait, 2 landscape, per page
//   quality=-2            dmPrintQuality per page (-1 draft)
//   nup=4 border=1        pages per sheet, page borders
//   poster=2              poster tiles per side
//   fit=1                 fit to page
//   watermark=2:5         choice (1 over, 2 under) and store index
//   background=1:3        choice and index; adds the background page
//   scale=50              scaling percentage (a float at offset 264)
//   borderless=1
//   margins=30,30,30,30   left, top, right, bottom, 0.1 mm
//   area=0,0,50,50        what the drawing covers, percent of the page
//   device=TX6200         the printer name in each settings record
struct JobDescription {
  std::uint32_t pages = 1;
  std::vector<std::int32_t> papers{devmode::kPaperA4};
  std::vector<std::int32_t> orientations{1};
  std::vector<std::int32_t> qualities{-2};
  std::int32_t nup = 0;
  std::int32_t border = 0;
  std::int32_t poster = 0;
  std::int32_t fit = 0;
  std::int32_t watermark = 0;
  std::int32_t watermarkIndex = 0;
  std::int32_t background = 0;
  std::int32_t backgroundIndex = 0;
  float scale = 0.0f;  // 0: off
  std::int32_t borderless = 0;
  std::int32_t margins[4] = {30, 30, 30, 30};
  std::int32_t area[4] = {0, 0, 100, 100};
  std::u16string device = u"TX6200";
};

// False with a message naming the word that could not be read.
bool ParseDescription(const std::string& text, JobDescription* out, std::string* error);

// A document page's value from a per-page list (the last one repeats).
std::int32_t PerPage(const std::vector<std::int32_t>& values, std::uint32_t page);

// The settings record of every spool page, in spool order: the page before
// the document (the first page's settings), the background page when one is
// chosen, then each document page.
std::vector<QUINCEDEVMODE> SpoolPageRecords(const JobDescription& job);

// Paper width and length in 0.1 mm of the papers the writer knows.
bool PaperSize(std::int32_t paper, std::int16_t* width, std::int16_t* length);

// The printable page of a settings record as a printer DC would show it:
// pixels at 300 dpi for draft or 600, paper less margins, turned for
// landscape.
struct PageExtent {
  std::int32_t width;
  std::int32_t height;
  std::int32_t dpi;
};
PageExtent PageExtentOf(const QUINCEDEVMODE& dm);

}  // namespace emfspool
