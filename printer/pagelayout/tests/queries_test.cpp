// The spool page queries over fake spool pages: counts, settings records,
// paper and orientation flags.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printer/pagelayout/core/queries.h"
#include "printer/pagelayout/tests/fake_spool.h"

namespace {

using pagelayout_test::FakeSpool;

// Asks the page queries about fake jobs and compares counts, copied settings records and flags.
// Job-wide settings such as pages per sheet, poster, background and watermark are read from spool
// page 1, so tests change that record to change the job, and later records to change one page.
// Outputs start at values no query should return, such as 99 or -7, to reveal one that was not
// written.
TEST(PageQueries, CountsOfPagesPostersAndSheets) {
  struct Case {
    const char* job;
    std::uint32_t max_pages, source, sheets;
  };
  // job description                                   max  source sheets
  const Case cases[] = {
      {"pages=0", 0, 0, 0},
      {"pages=3", 3, 3, 3},
      {"pages=5 nup=4", 5, 5, 2},
      {"pages=5 nup=4 paper=9,9,9,70,70", 5, 5, 2},
      {"pages=5 nup=4 paper=9,9,70,9,9", 5, 5, 3},
      {"pages=8 nup=6 paper=9,70,70,70,70,70,70,9", 8, 8, 3},
      {"pages=2 poster=3", 18, 2, 18},
      {"pages=3 background=1:4", 3, 3, 3},
      {"pages=0 background=1:4", 0, 0, 0},
      {"pages=4 nup=2 background=1:4", 4, 4, 2},
  };
  for (const Case& c : cases) {
    FakeSpool spool(c.job);
    // A description that fails to parse gives no spool pages, and its zero counts would pass the
    // pages=0 rows unnoticed.
    ASSERT_GT(spool.PageCount(), 0u) << c.job;
    std::uint32_t source = 99, sheets = 99;
    pagelayout::SrcAndDstNum(spool, &source, &sheets);
    EXPECT_EQ(pagelayout::MaxPageNum(spool), c.max_pages) << c.job;
    EXPECT_EQ(source, c.source) << c.job;
    EXPECT_EQ(sheets, c.sheets) << c.job;
  }
}

TEST(PageQueries, TheBackgroundBitAloneAddsNoBackgroundPage) {
  // Every new settings record carries bit 0x2000 with dmBackGround 0.
  FakeSpool spool("pages=3");
  ASSERT_TRUE(spool.page(1).dmPrivate.dmPrivateFields & devmode::kBitBackGround);
  EXPECT_EQ(pagelayout::MaxPageNum(spool), 3u);
  EXPECT_EQ(pagelayout::SpoolPageReader(spool).GetNupPoster().firstDocumentPage, 2u);
  // The spool pages stay the same, but the second is now taken as the background, which leaves two
  // of the three for the document.
  spool.page(1).dmPrivate.dmBackGround = 1;
  EXPECT_EQ(pagelayout::MaxPageNum(spool), 2u);
  EXPECT_EQ(pagelayout::SpoolPageReader(spool).GetNupPoster().firstDocumentPage, 3u);
}

TEST(PageQueries, SettingsOfZeroOrLessCountAsOff) {
  FakeSpool spool("pages=4 nup=2 poster=2");
  // Only spool page 1 is changed; the other records still ask for 2 per sheet and a poster, and
  // must not bring them back.
  spool.page(1).dmPrivate.dmNup = 0;
  spool.page(1).dmPrivate.dmPoster = -3;
  pagelayout::JobPages job = pagelayout::SpoolPageReader(spool).GetNupPoster();
  EXPECT_EQ(job.pagesPerSheet, 0);
  EXPECT_EQ(job.posterTiles, 0u);
  EXPECT_EQ(pagelayout::MaxPageNum(spool), 4u);
}

TEST(PageQueries, AHugePosterSaturatesTheCount) {
  FakeSpool spool("pages=3 poster=50000");
  // 50000 * 50000 tiles on each of 3 pages is 7,500,000,000, which does not fit 32 bits; the count
  // must stop at the largest signed value instead of wrapping.
  EXPECT_EQ(pagelayout::MaxPageNum(spool), 0x7FFFFFFFu);
}

TEST(PageQueries, AnUnreadablePageKeepsThePaperOfThePageBefore) {
  // Papers A A ? B at 2 per sheet: the unreadable page runs with A.
  FakeSpool spool("pages=4 nup=2 paper=9,9,70,70");
  spool.SetUnreadable(4);  // document page 3
  std::uint32_t sheets = 0;
  pagelayout::SrcAndDstNum(spool, nullptr, &sheets);
  // Three pages run on paper 9 and take two sheets, then page 4 takes one. Two sheets would mean
  // that the unreadable page was grouped with page 4.
  EXPECT_EQ(sheets, 3u);
  // Without spool page 1 every setting is off.
  FakeSpool lost("pages=4 nup=2");
  lost.SetUnreadable(1);
  pagelayout::SrcAndDstNum(lost, nullptr, &sheets);
  EXPECT_EQ(sheets, 4u);
}

TEST(PageQueries, PageDevModeMakesTheResolutionAgreeWithTheQuality) {
  struct Case {
    std::int16_t quality, stored, expected;
  };
  // quality  in spool  returned
  const Case cases[] = {{-1, 600, 300}, {-2, 300, 600}, {-3, 300, 600}, {-4, 300, 600}, {3, 1234, 1234}};
  for (const Case& c : cases) {
    FakeSpool spool("pages=2");
    spool.page(3).dmPublic.dmPrintQuality = c.quality;
    spool.page(3).dmPublic.dmYResolution = c.stored;
    QUINCEDEVMODE out{};
    pagelayout::PageDevMode(spool, reinterpret_cast<std::uint8_t*>(&out), 3);
    EXPECT_EQ(out.dmPublic.dmYResolution, c.expected) << c.quality;
    // Shows that the rest of the record was copied, not just the resolution set.
    EXPECT_EQ(out.dmPublic.dmPaperSize, 9);
  }
}

TEST(PageQueries, PageDevModeLeavesTheBufferOfAMissingPage) {
  FakeSpool spool("pages=1");
  std::vector<std::uint8_t> buffer(392, 0x5A);
  pagelayout::PageDevMode(spool, buffer.data(), 0);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(392, 0x5A));
  // Page 7 does not exist: only the resolution rule applies (0x5A5A is no quality).
  pagelayout::PageDevMode(spool, buffer.data(), 7);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(392, 0x5A));
  pagelayout::PageDevMode(spool, nullptr, 1);  // no buffer: nothing
}

TEST(PageQueries, ASettingsRecordIsCopiedOnlyAsFarAsItsSizesSay) {
  // A bare public part: the private part reads as zeros.
  FakeSpool spool("pages=1 nup=4");
  spool.page(2).dmPublic.dmDriverExtra = 0;
  QUINCEDEVMODE out;
  // Filled with 0x77 so that bytes the reader neither copies nor clears show up in the tail.
  std::memset(&out, 0x77, sizeof out);
  ASSERT_TRUE(pagelayout::SpoolPageReader(spool).ReadPageDevMode(2, &out));
  EXPECT_EQ(out.dmPublic.dmPaperSize, 9);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&out);
  // The public part is 220 of the 392 bytes, which leaves 172 that must read as zeros.
  std::vector<std::uint8_t> tail(bytes + 220, bytes + sizeof out);
  EXPECT_EQ(tail, std::vector<std::uint8_t>(172, 0));
  // A record claiming more than 392 bytes gives exactly 392.
  spool.page(2).dmPublic.dmDriverExtra = 60000;
  ASSERT_TRUE(pagelayout::SpoolPageReader(spool).ReadPageDevMode(2, &out));
  EXPECT_EQ(out.dmPrivate.dmNup, 4);
  EXPECT_FALSE(pagelayout::SpoolPageReader(spool).ReadPageDevMode(9, &out));
}

TEST(PageQueries, PaperSizeFlags) {
  struct Case {
    const char* job;
    std::uint32_t count;
    bool with_flags;
    std::vector<std::uint32_t> flags;
    std::int32_t uniform;
  };
  // spool pages are counted from the page before the document
  const Case cases[] = {
      {"pages=3 paper=9,70,9", 4, false, {}, 1},
      {"pages=3 paper=9,70,9", 4, true, {1, 0, 1, 1}, 0},
      {"pages=3 paper=9,9,9", 4, true, {1, 0, 0, 0}, 1},
      {"pages=3 orientation=1,2,1", 4, false, {}, 0},
      {"pages=3 paper=9,70,9", 2, true, {1, 0}, 1},
      {"pages=3 paper=9,70,9", 0x10002, true, {1, 0}, 1},  // 16 bits of the count
  };
  for (const Case& c : cases) {
    FakeSpool spool(c.job);
    // One element more than the count keeps its 0xEE unless the query writes too far.
    std::vector<std::uint32_t> flags(c.flags.size() + 1, 0xEE);
    std::int32_t uniform = -7;
    pagelayout::PaperSizeFlag(spool, c.count, c.with_flags ? flags.data() : nullptr, &uniform);
    EXPECT_EQ(uniform, c.uniform) << c.job << " count " << c.count;
    if (!c.with_flags) continue;
    EXPECT_EQ(std::vector<std::uint32_t>(flags.begin(), flags.end() - 1), c.flags) << c.job;
    EXPECT_EQ(flags.back(), 0xEEu) << c.job << ": written past the count";
  }
  FakeSpool spool("pages=3");
  std::int32_t uniform = -7;
  pagelayout::PaperSizeFlag(spool, 0, nullptr, &uniform);
  // With a count of zero the output is left as it was.
  EXPECT_EQ(uniform, -7);
}

TEST(PageQueries, WatermarkBackgroundAndFitFromTheFirstPage) {
  FakeSpool spool("pages=2 watermark=2:5 background=1:3 fit=1 paper=70");
  std::int32_t wm = 0, bg = 0, wmi = 0, bgi = 0, fit = 0, xy = 0;
  pagelayout::WMAndBGJudge(spool, &wm, &bg, &wmi, &bgi);
  pagelayout::FitToPageJudge(spool, &fit, &xy);
  EXPECT_EQ((std::vector<std::int32_t>{wm, bg, wmi, bgi, fit, xy}), (std::vector<std::int32_t>{2, 1, 5, 3, 1, 1}));

  QUINCEDEVMODE& first = spool.page(1);
  // Only the field bits are cleared and the values stay in the record, so all six zeros show that
  // the bits decide.
  first.dmPrivate.dmPrivateFields &= ~(devmode::kBitWaterMark | devmode::kBitBackGround | devmode::kBitFitToPage);
  pagelayout::WMAndBGJudge(spool, &wm, &bg, &wmi, &bgi);
  pagelayout::FitToPageJudge(spool, &fit, &xy);
  EXPECT_EQ((std::vector<std::int32_t>{wm, bg, wmi, bgi, fit, xy}), (std::vector<std::int32_t>(6, 0)));
  // Each output is optional, and a null one is skipped.
  pagelayout::WMAndBGJudge(spool, nullptr, nullptr, nullptr, nullptr);
  pagelayout::FitToPageJudge(spool, nullptr, nullptr);
}

}  // namespace
