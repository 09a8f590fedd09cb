// Fit to page over spool files of header-only metafiles: the fitted source
// of each page, the poster split and malformed spool files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer/pagelayout/core/fit_to_page.h"
#include "printer/pagelayout/core/queries.h"
#include "printer/pagelayout/tests/fake_spool.h"
#include "printer/pagelayout/tests/layout_compare.h"
#include "tools/emfspool/spool_image.h"

namespace {

using pagelayout_test::FakeSpool;

constexpr LayoutRect kEmpty = {0, 0, -1, -1};  // a metafile that draws nothing

// A job and its spool file; bounds[i] is what document page i + 1 draws on.
struct FitFixture {
  FakeSpool spool;
  std::vector<std::uint8_t> file;
  std::vector<PageLayoutRecord> records;

  FitFixture(const char* description, const std::vector<LayoutRect>& bounds) : spool(std::vector<QUINCEDEVMODE>{}) {
    emfspool::JobDescription job;
    EXPECT_TRUE(emfspool::ParseDescription(description, &job, nullptr));
    std::vector<QUINCEDEVMODE> dms = emfspool::SpoolPageRecords(job);
    std::vector<std::vector<std::uint8_t>> pages;
    std::size_t before = dms.size() - job.pages;
    for (std::size_t i = 0; i < dms.size(); ++i) {
      emfspool::PageExtent e = emfspool::PageExtentOf(dms[i]);
      // The page before the document and the background draw all over.
      LayoutRect b = i < before ? LayoutRect{0, 0, e.width, e.height} : bounds[i - before];
      pages.push_back(emfspool::MinimalEmf(b, e.width, e.height, e.dpi));
    }
    file = emfspool::BuildSpoolFile(u"fit", dms, pages);
    spool = FakeSpool(dms);
    records.resize(pagelayout::MaxPageNum(spool));
  }

  bool Run() {
    emfspool::MemorySource source(file);
    return pagelayout::PrintFuncPara(spool, &source, records.data(), static_cast<std::uint32_t>(records.size()),
                                     nullptr, nullptr);
  }
};

TEST(FitToPage, SourceClippedAndEnlargedToThePagesAspect) {
  struct Case {
    LayoutRect source, bounds, fitted;
  };
  // source                 drawing bounds            fitted source
  const Case cases[] = {
      {{0, 0, 1000, 1400}, {0, 0, 500, 700}, {0, 0, 500, 700}},          // same aspect
      {{0, 0, 1000, 1400}, {0, 0, 1000, 100}, {0, 0, 1000, 1400}},       // heightened, not cut
      {{0, 0, 1000, 1400}, {400, 600, 600, 650}, {400, 485, 600, 765}},  // heightened around its centre
      {{0, 0, 1000, 1400}, {100, 100, 200, 700}, {0, 100, 428, 700}},    // widened, kept inside
      {{100, 200, 1100, 1600}, {100, 1500, 1100, 1600}, {100, 200, 1100, 1600}},
      {{0, 0, 1000, 1400}, {2000, 2000, 3000, 3000}, {0, 0, 1000, 1400}},  // nothing in the source
      {{0, 0, 1000, 1400}, kEmpty, {0, 0, 1000, 1400}},
      {{0, 0, 0, 0}, {0, 0, 10, 10}, {0, 0, 0, 0}},  // an empty source stays
  };
  for (const Case& c : cases) {
    LayoutRect s = c.source;
    pagelayout::FitSourceToBounds(&s, c.bounds);
    EXPECT_EQ(s, c.fitted) << "source " << c.source << " bounds " << c.bounds;
  }
}

TEST(FitToPage, EachPageTakesItsOwnDrawing) {
  // A6 at 600 dpi with 3 mm margins: 2338 x 3354 pixels.
  const LayoutRect quarter = {100, 200, 1000, 1600};  // in the upper left quarter
  const LayoutRect strip = {0, 3000, 2338, 3100};
  for (const char* job : {"pages=2 paper=70 fit=1", "pages=2 paper=70 fit=1 background=1:1"}) {
    FitFixture fit(job, {quarter, strip});
    ASSERT_TRUE(fit.Run()) << job;
    ASSERT_EQ(fit.records.size(), 2u);
    // Widened to 2338 / 3354 of its height around its centre.
    EXPECT_EQ(fit.records[0].source, (LayoutRect{62, 200, 1037, 1600})) << job;
    EXPECT_EQ(fit.records[1].source, (LayoutRect{0, 0, 2338, 3354})) << job;
    EXPECT_EQ(fit.records[0].destination, (LayoutRect{0, 0, 2338, 3354}));
  }
}

TEST(FitToPage, OnlyOnTheTwoBorderlessPapers) {
  FitFixture fit("pages=1 paper=9 fit=1", {{0, 0, 100, 100}});
  ASSERT_TRUE(fit.Run());
  EXPECT_EQ(fit.records[0].source, (LayoutRect{0, 0, 4818, 6874}));
  FitFixture off("pages=1 paper=265 fit=0", {{0, 0, 100, 100}});
  ASSERT_TRUE(off.Run());
  EXPECT_EQ(off.records[0].source, off.records[0].page);
}

TEST(FitToPage, APosterSplitsTheFittedSourcePerTile) {
  for (int n : {2, 3}) {
    std::string job = "pages=1 paper=70 fit=1 poster=" + std::to_string(n);
    FitFixture fit(job.c_str(), {{0, 0, 2338, 3354}});
    ASSERT_TRUE(fit.Run()) << job;
    ASSERT_EQ(fit.records.size(), static_cast<std::size_t>(n * n));
    // Overlap on the sheet 118 pixels (5 mm at 600 dpi), in source pixels
    // 118 / n; the tiles run from edge to edge.
    int ox = 118 / n;
    for (int k = 0; k < n * n; ++k) {
      const LayoutRect& s = fit.records[k].source;
      int c = k % n, r = k / n;
      std::string where = job + " tile " + std::to_string(k);
      if (c == 0) {
        EXPECT_EQ(s.left, 0) << where;
      } else {
        EXPECT_NEAR(fit.records[k - 1].source.right - s.left, ox, 2) << where;
      }
      if (r == 0) {
        EXPECT_EQ(s.top, 0) << where;
      } else {
        EXPECT_NEAR(fit.records[k - n].source.bottom - s.top, ox, 2) << where;
      }
      if (c == n - 1) {
        EXPECT_NEAR(s.right, 2338, 1) << where;
      }
      if (r == n - 1) {
        EXPECT_NEAR(s.bottom, 3354, 1) << where;
      }
      EXPECT_EQ(fit.records[k].frame.right, 2338);
      EXPECT_EQ(fit.records[k].frame.bottom, 3354);
    }
  }
}

TEST(FitToPage, MalformedSpoolFilesFail) {
  FitFixture good("pages=2 paper=70 fit=1", {{0, 0, 10, 10}, {0, 0, 10, 10}});
  ASSERT_TRUE(good.Run());
  const std::vector<std::uint8_t> bytes = good.file;
  std::size_t header = bytes[4] | bytes[5] << 8;  // the header record's size
  std::size_t last_page = bytes.size() - emfspool::MinimalEmf(kEmpty, 1, 1, 600).size() - 8;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  std::vector<Case> cases = {
      {"cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)},
      {"last page missing", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + last_page)},
      {"head cut short", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + last_page + 5)},
      {"header smaller than its head", bytes},
      {"oversized page", bytes},
      {"page is no metafile", bytes},
  };
  cases[3].file[4] = 4;
  cases[3].file[5] = 0;
  // Spool page 1's record follows the header and a settings record (8 + 392).
  cases[4].file[header + 400 + 4] = 0xFF;
  cases[4].file[header + 400 + 7] = 0x7F;
  cases[5].file[last_page + 8 + 40] ^= 0xFF;  // the signature
  for (Case& c : cases) {
    emfspool::MemorySource source(c.file);
    pagelayout::FitJob job{2, false, good.records.data(), 0, 0};
    EXPECT_FALSE(pagelayout::FitPageToPaper(&source, job)) << c.what;
  }
  EXPECT_FALSE(pagelayout::FitPageToPaper(nullptr, {2, false, good.records.data(), 0, 0}));
}

}  // namespace
