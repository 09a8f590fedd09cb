// The layout of each page: extent and resolution, scaling, posters, pages per
// sheet, paper runs, and the bounds of the record array.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "printer/pagelayout/core/layout_tables.h"
#include "printer/pagelayout/core/queries.h"
#include "printer/pagelayout/tests/fake_spool.h"
#include "printer/pagelayout/tests/layout_compare.h"

namespace {

using pagelayout_test::FakeSpool;

// Lays out whole fake jobs and checks the rectangles and counts in the resulting records. A test
// builds a FakeSpool from a job description, may change single settings records through page(),
// and passes it to Layout, which sizes the array with MaxPageNum before PrintFuncPara fills it.
// Spool page 1 comes before the document, so document page 1 is spool page 2 and its record is
// r[0]. The metafile source is null here, so no job in these tests uses fit to page.
std::vector<PageLayoutRecord> Layout(FakeSpool& spool) {
  std::vector<PageLayoutRecord> records(pagelayout::MaxPageNum(spool));
  std::uint32_t pages = 0, sheets = 0;
  EXPECT_TRUE(pagelayout::PrintFuncPara(spool, nullptr, records.data(), static_cast<std::uint32_t>(records.size()),
                                        &pages, &sheets));
  return records;
}

// For jobs that need no change to their settings records; the spool lives only for this call,
// while the records are returned by value.
std::vector<PageLayoutRecord> Layout(const char* job) {
  FakeSpool spool(job);
  return Layout(spool);
}

// Sides are in 0.1 mm, multiplied by the resolution before the division by 254, so the fraction is
// dropped only once: 990 * 600 / 254 gives 2338. Borderless output on papers 70 and 265 takes the
// full paper at 620 dpi (310 in draft), while paper 9 keeps its 4818 x 6874 even when borderless
// is asked for.
TEST(PageLayout, PageExtentAtTheOutputResolution) {
  struct Case {
    const char* job;
    LayoutRect page;
  };
  // job description                                                  page rectangle
  const Case cases[] = {
      {"paper=9", {0, 0, 4818, 6874}},
      {"paper=9 quality=-1", {0, 0, 2409, 3437}},
      {"paper=9 orientation=2", {0, 0, 6874, 4818}},
      {"paper=70 borderless=1", {0, 0, 1050 * 620 / 254, 1480 * 620 / 254}},
      {"paper=265 borderless=1", {0, 0, 2480, 3720}},
      {"paper=265 borderless=1 quality=-1", {0, 0, 1016 * 310 / 254, 1524 * 310 / 254}},
      {"paper=9 borderless=1", {0, 0, 4818, 6874}},
      {"paper=70", {0, 0, 990 * 600 / 254, 1420 * 600 / 254}},
  };
  for (const Case& c : cases) {
    std::vector<PageLayoutRecord> r = Layout(c.job);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].page, c.page) << c.job;
    EXPECT_EQ(r[0].destination, c.page) << c.job;
    EXPECT_EQ(r[0].source, c.page) << c.job;
    EXPECT_EQ(r[0].sheet, c.page) << c.job;
    // Four times -1 marks a record without a frame.
    EXPECT_EQ(r[0].frame, (LayoutRect{-1, -1, -1, -1})) << c.job;
    EXPECT_EQ(r[0].pagesPerSheet, 1);
    EXPECT_EQ(r[0].posterTiles, 1);
  }
}

TEST(PageLayout, ScalingPercentIsAFloatAt264) {
  struct Case {
    std::uint32_t bits;
    LayoutRect destination;
  };
  // The floats are copied into integers bit by bit, because the settings record holds this value
  // as a 32-bit integer. The integer 100 read as a float is about 1.4e-43, and 0xFFFFFFFB is a
  // NaN; both must leave the page at full size.
  float half = 50.0f, nan = std::numeric_limits<float>::quiet_NaN(), minus = -5.0f;
  std::uint32_t half_bits, nan_bits, minus_bits;
  std::memcpy(&half_bits, &half, 4);
  std::memcpy(&nan_bits, &nan, 4);
  std::memcpy(&minus_bits, &minus, 4);
  // value at 264           destination
  const Case cases[] = {
      {half_bits, {0, 0, 2409, 3437}},
      {100, {0, 0, 4818, 6874}},  // the integer 100
      {nan_bits, {0, 0, 4818, 6874}},
      {minus_bits, {0, 0, 4818, 6874}},
      {0xFFFFFFFB, {0, 0, 4818, 6874}},  // the integer -5
      {0x7F7FFFFF, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF}},  // the largest float: clamped
  };
  for (const Case& c : cases) {
    FakeSpool spool("pages=1");
    QUINCEDEVMODE& dm = spool.page(2);
    // The value counts only with its field bit set, so both are written to the record of document
    // page 1.
    dm.dmPrivate.dmPrivateFields |= devmode::kBitReservedValue;
    dm.dmPrivate.dmReservedValue = c.bits;
    std::vector<PageLayoutRecord> r = Layout(spool);
    EXPECT_EQ(r[0].destination, c.destination) << std::hex << c.bits;
    EXPECT_EQ(r[0].sheet, c.destination) << std::hex << c.bits;
    // Scaling changes the destination and the sheet, never the page extent: at 50 percent 4818 x
    // 6874 is drawn on 2409 x 3437.
    EXPECT_EQ(r[0].page, (LayoutRect{0, 0, 4818, 6874}));
  }
  // Without bit 0x8 the value means nothing.
  FakeSpool spool("pages=1");
  spool.page(2).dmPrivate.dmReservedValue = half_bits;
  EXPECT_EQ(Layout(spool)[0].destination, (LayoutRect{0, 0, 4818, 6874}));
}

// The output paper loses 3 mm on each side before conversion: 1480 - 60 = 1420, and 1420 * 600 /
// 254 - 1 = 3353. The second page is landscape, so its two sides change places.
TEST(PageLayout, PageFittingToTheOutputPaper) {
  FakeSpool spool("pages=2 orientation=1,2");
  for (std::uint32_t p : {2u, 3u}) {
    PRIDEVMODE& pri = spool.page(p).dmPrivate;
    pri.dmPrivateFields |= devmode::kBitPageFitting;
    pri.dmPageFitting = 1;
    pri.dmOutPaperWidth = 1480;  // A5, 0.1 mm
    pri.dmOutPaperLength = 2100;
  }
  // The same A5 paper in the other unit: 583 * 2.54 is 1480.8 and 827 * 2.54 is 2100.6, both cut
  // to whole tenths of a millimetre.
  spool.page(3).dmPrivate.dmOutPaperWidth = 583;  // 0.01 inch: 1480 (0.1 mm)
  spool.page(3).dmPrivate.dmOutPaperLength = 827;  // 2100
  std::vector<PageLayoutRecord> r = Layout(spool);
  LayoutRect portrait{0, 0, 1420 * 600 / 254 - 1, 2040 * 600 / 254 - 1};
  EXPECT_EQ(r[0].destination, portrait);
  EXPECT_EQ(r[0].sheet, portrait);
  EXPECT_EQ(r[1].destination, (LayoutRect{0, 0, 2040 * 600 / 254 - 1, 1420 * 600 / 254 - 1}));
}

TEST(PageLayout, FourUpPageThree) {
  std::vector<PageLayoutRecord> r = Layout("pages=4 nup=4 border=1");
  ASSERT_EQ(r.size(), 4u);
  // Page 3 takes the lower left cell of the 2 x 2 grid, and its destination is that cell less 100
  // pixels on each side: 0 + 100, 3437 + 100, 2409 - 100, 6874 - 100.
  EXPECT_EQ(r[2].destination, (LayoutRect{100, 3537, 2309, 6774}));
  EXPECT_EQ(r[2].sheet, r[2].destination);
  EXPECT_EQ(r[2].frame, (LayoutRect{40, 3477, 2369, 6834}));  // the cell {0, 3437, 2409, 6874} less 40
  EXPECT_EQ(r[2].rotation, 0);
  EXPECT_EQ(r[2].pagesPerSheet, 4);
  EXPECT_EQ(r[2].source, (LayoutRect{0, 0, 4818, 6874}));
  // Without the border bit no frame.
  EXPECT_EQ(Layout("pages=4 nup=4")[2].frame, (LayoutRect{-1, -1, -1, -1}));
  // Draft: gap 50, inset 20.
  EXPECT_EQ(Layout("pages=4 nup=4 quality=-1")[0].destination, (LayoutRect{50, 50, 1204 - 50, 1718 - 50}));
}

// Tiles of one page follow each other row by row, and the pages come one after the other, so tile
// k of a page is at page * 4 + k. Neighbouring tiles share a strip of 121 pixels, 2469 - 2348
// across and 3497 - 3376 down.
TEST(PageLayout, PosterTwoByTwo) {
  std::vector<PageLayoutRecord> r = Layout("pages=2 poster=2");
  ASSERT_EQ(r.size(), 8u);
  // tile  page rectangle
  const LayoutRect tiles[] = {
      {0, 0, 2469, 3497}, {2348, 0, 4817, 3497}, {0, 3376, 2469, 6873}, {2348, 3376, 4817, 6873}};
  for (int page = 0; page < 2; ++page) {
    for (int k = 0; k < 4; ++k) {
      const PageLayoutRecord& t = r[page * 4 + k];
      EXPECT_EQ(t.page, tiles[k]) << "page " << page << " tile " << k;
      EXPECT_EQ(t.source, tiles[k]) << "a tile draws only its part";
      // In a poster record the frame is no border: left and top equal the sheet's width and
      // height, and right and bottom are twice those less 236, as in 2 * 4818 - 236 = 9400.
      EXPECT_EQ(t.frame, (LayoutRect{4818, 6874, 9400, 13512}));
      EXPECT_EQ(t.destination, (LayoutRect{0, 0, 4818, 6874}));
      EXPECT_EQ(t.sheet, t.destination);
      EXPECT_EQ(t.posterTiles, 4);
      EXPECT_EQ(t.pagesPerSheet, 1);
    }
  }
}

TEST(PageLayout, WithABackgroundTheDocumentStartsAtSpoolPageThree) {
  FakeSpool spool("pages=2 background=1:1 paper=9,70");
  // Gives the background page a paper that no document page has, so a layout that wrongly started
  // at spool page 2 would show in r[0].
  spool.page(2).dmPublic.dmPaperSize = 265;  // the background page's own record
  spool.page(2).dmPublic.dmPaperWidth = 1016;
  spool.page(2).dmPublic.dmPaperLength = 1524;
  std::vector<PageLayoutRecord> r = Layout(spool);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].page, (LayoutRect{0, 0, 4818, 6874}));
  EXPECT_EQ(r[1].page, (LayoutRect{0, 0, 990 * 600 / 254, 1420 * 600 / 254}));
}

TEST(PageLayout, PaperRunsStartNewSheets) {
  std::vector<PageLayoutRecord> r = Layout("pages=5 nup=2 paper=9,9,9,70,70");
  ASSERT_EQ(r.size(), 5u);
  // Page 3 has the last sheet of its paper to itself and reports 1, although it is still placed in
  // a cell of the 2-up grid.
  const int expected_per_sheet[] = {2, 2, 1, 2, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i].pagesPerSheet, expected_per_sheet[i]) << "page " << i + 1;
  // Page 3 is alone on its sheet, in position 1 as page 1; page 4 starts the
  // next sheet in position 1 on its own paper.
  EXPECT_EQ(r[2].destination, r[0].destination);
  // A one-page job on the second paper gives the reference for position 1, as page 4 must not
  // depend on the sheets before it.
  std::vector<PageLayoutRecord> a6 = Layout("pages=1 nup=2 paper=70");
  EXPECT_EQ(r[3].destination, a6[0].destination);
  EXPECT_NE(r[4].destination, r[3].destination);
}

// Pages per sheet for every N and each orientation of the sheet's first page
// (F) and of the other pages (O): every cell, frame and destination lies in
// the sheet, and no two destinations of a sheet overlap.
TEST(PageLayout, EveryCellStaysInsideTheSheet) {
  struct Case {
    int n;
    int f, o;
    bool landscape_sheet;
  };
  // For 2 and 6 pages per sheet a landscape first page turns the sheet to 6874 x 4818; for 4, 9
  // and 16 the sheet stays upright whatever the orientations.
  const Case cases[] = {
      {2, 1, 1, false}, {2, 1, 2, false}, {2, 2, 1, true}, {2, 2, 2, true},
      {6, 1, 1, false}, {6, 1, 2, false}, {6, 2, 1, true}, {6, 2, 2, true},
      {4, 1, 1, false}, {4, 1, 2, false}, {4, 2, 1, false}, {4, 2, 2, false},
      {9, 1, 1, false}, {9, 1, 2, false}, {9, 2, 1, false}, {9, 2, 2, false},
      {16, 1, 1, false}, {16, 1, 2, false}, {16, 2, 1, false}, {16, 2, 2, false},
  };
  for (const Case& c : cases) {
    // As many pages as cells keeps the job on one sheet, so all destinations can be compared with
    // each other. The border is needed too: without it the frames would be -1 and fail the bounds
    // check.
    std::string job = "border=1 pages=" + std::to_string(c.n) + " nup=" + std::to_string(c.n) +
                      " orientation=" + std::to_string(c.f) + "," + std::to_string(c.o);
    std::vector<PageLayoutRecord> r = Layout(job.c_str());
    ASSERT_EQ(r.size(), static_cast<std::size_t>(c.n));
    std::int32_t sheet_w = c.landscape_sheet ? 6874 : 4818, sheet_h = c.landscape_sheet ? 4818 : 6874;
    for (int i = 0; i < c.n; ++i) {
      for (const LayoutRect& box : {r[i].frame, r[i].destination}) {
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.left < box.right && box.top < box.bottom &&
                    box.right <= sheet_w && box.bottom <= sheet_h)
            << job << " page " << i + 1 << " " << box;
      }
      for (int j = 0; j < i; ++j) {
        const LayoutRect &a = r[i].destination, &b = r[j].destination;
        // Right and bottom are taken as exclusive, so destinations that only share an edge count
        // as apart.
        bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        EXPECT_TRUE(apart) << job << " pages " << j + 1 << " and " << i + 1 << ": " << b << " " << a;
      }
    }
  }
}

TEST(PageLayout, SplitOfPagesPerSheet) {
  struct Case {
    std::int32_t n, a, d;
  };
  // For a supported count a * d is n with a no larger than d, as in 6 = 2 * 3; other counts, zero
  // and negatives give 0 and 0.
  const Case cases[] = {{2, 1, 2}, {4, 2, 2}, {6, 2, 3}, {9, 3, 3}, {16, 4, 4},
                       {1, 0, 0}, {3, 0, 0}, {0, 0, 0}, {-4, 0, 0}};
  for (const Case& c : cases) {
    pagelayout::Split s = pagelayout::SplitPagesPerSheet(c.n);
    EXPECT_EQ(s.a, c.a) << c.n;
    EXPECT_EQ(s.d, c.d) << c.n;
  }
}

TEST(PageLayout, PagesPerSheetOrPosterOfZeroOrLessIsOff) {
  FakeSpool spool("pages=3 nup=2 poster=2");
  // Covers the page before the document and the three document pages, so no record still asks for
  // either setting.
  for (std::uint32_t p = 1; p <= 4; ++p) {
    spool.page(p).dmPrivate.dmNup = 0;
    spool.page(p).dmPrivate.dmPoster = -1;
  }
  std::vector<PageLayoutRecord> r = Layout(spool);
  ASSERT_EQ(r.size(), 3u);
  for (const PageLayoutRecord& rec : r) {
    // Switched off is reported as 1 in the records, never as the 0 or -1 stored in the settings.
    EXPECT_EQ(rec.pagesPerSheet, 1);
    EXPECT_EQ(rec.posterTiles, 1);
    EXPECT_EQ(rec.destination, (LayoutRect{0, 0, 4818, 6874}));
  }
}

TEST(PageLayout, TheRecordArrayBoundsEveryWrite) {
  // Room for one record too few: nothing is written.
  FakeSpool spool("pages=3 poster=2");
  // Three pages of 2 x 2 tiles need 12 records. The array has all 12 but the call is told 11, so a
  // stray write would land in owned memory and break the 0xAB pattern.
  std::vector<PageLayoutRecord> records(12);
  std::memset(records.data(), 0xAB, records.size() * sizeof records[0]);
  std::uint32_t pages = 0, sheets = 0;
  EXPECT_FALSE(pagelayout::PrintFuncPara(spool, nullptr, records.data(), 11, &pages, &sheets));
  for (const PageLayoutRecord& rec : records) EXPECT_EQ(rec.pagesPerSheet, static_cast<std::int32_t>(0xABABABAB));
  // The counts are filled in even when the call fails.
  EXPECT_EQ(pages, 3u);
  EXPECT_EQ(sheets, 12u);
  EXPECT_FALSE(pagelayout::PrintFuncPara(spool, nullptr, nullptr, 100, &pages, &sheets));

  // A later page asking for a larger poster takes the job's: 2 x 2 tiles
  // each, nothing past the 12 records (the sanitizers watch the array).
  spool.page(3).dmPrivate.dmPoster = 4;
  records.assign(12, PageLayoutRecord{});
  ASSERT_TRUE(pagelayout::PrintFuncPara(spool, nullptr, records.data(), 12, &pages, &sheets));
  for (const PageLayoutRecord& rec : records) EXPECT_EQ(rec.posterTiles, 4);
  EXPECT_EQ(records[4].page, records[0].page);
  EXPECT_EQ(records[7].page, records[3].page);
}

}  // namespace
