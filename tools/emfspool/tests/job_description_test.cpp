// Job descriptions of the spool-file writer and the settings records they give.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/testsupport/debug_capture.h"
#include "tools/emfspool/job_description.h"

namespace {

// Checks the path from a line of text through the parsed job to the settings records and the page
// extent worked out from them. The tests cover values that differ per page, the private settings
// with their validity bits, words that must be refused, and extents in pixels. Most cases parse a
// description first, so a parse failure stops that test before its records are looked at.
TEST(JobDescription, SettingsRecordsPerSpoolPage) {
  emfspool::JobDescription job;
  std::string error;
  ASSERT_TRUE(emfspool::ParseDescription(
      "pages=3 paper=9,70 orientation=2 quality=-1,-3 nup=4 border=1 poster=2 fit=1 watermark=2:5 background=1:3 "
      "scale=50 borderless=1 margins=1,2,3,4 area=0,0,50,50 device=P1",
      &job, &error))
      << error;
  std::vector<QUINCEDEVMODE> records = emfspool::SpoolPageRecords(job);
  ASSERT_EQ(records.size(), 5u);  // before the document, background, 3 pages
  // The two pages ahead of the document take the first page's values. Document page 2 takes the
  // second value, and page 3 repeats it because the lists have just two entries.
  const std::int16_t papers[] = {9, 9, 9, 70, 70};
  const std::int16_t qualities[] = {-1, -1, -1, -3, -3};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const QUINCEDEVMODE& dm = records[i];
    EXPECT_EQ(dm.dmPublic.dmPaperSize, papers[i]) << i;
    EXPECT_EQ(dm.dmPublic.dmPrintQuality, qualities[i]) << i;
    EXPECT_EQ(dm.dmPublic.dmYResolution, qualities[i] == -1 ? 300 : 600) << i;
    EXPECT_EQ(dm.dmPublic.dmOrientation, 2);
    EXPECT_EQ(dm.dmPublic.dmDeviceName[0], u'P');
  }
  const PRIDEVMODE& p = records[0].dmPrivate;
  std::uint32_t bits = devmode::kBitNup | devmode::kBitPageBorder | devmode::kBitPoster | devmode::kBitReservedValue |
                       devmode::kBitWaterMark | devmode::kBitBackGround | devmode::kBitFitToPage |
                       devmode::kBitBorderless;
  // Compared under the mask, so further validity bits may be set without failing the test.
  EXPECT_EQ(p.dmPrivateFields & bits, bits);
  EXPECT_EQ(p.dmNup, 4);
  EXPECT_EQ(p.dmPoster, 2);
  EXPECT_EQ(p.dmWaterMark, 2);
  EXPECT_EQ(p.dmWaterMarkIndex, 5);
  EXPECT_EQ(p.dmBackGround, 1);
  EXPECT_EQ(p.dmBackGroundIndex, 3);
  EXPECT_EQ(p.dmFitToPage, 1);
  EXPECT_EQ(p.dmMarginBottom, 4);
  // The field carries the bits of a float, so they are copied out rather than converted as a
  // number.
  float scale;
  std::memcpy(&scale, &p.dmReservedValue, 4);
  EXPECT_EQ(scale, 50.0f);
  EXPECT_EQ(job.area[2], 50);
}

TEST(JobDescription, RecordsPassTheirOwnChecks) {
  // Jobs as the demo and the tests describe them; each settings record is
  // in range wherever its validity bits are set.
  for (const char* text : {"pages=5 nup=4 border=1 watermark=2:1 paper=9,9,9,11", "pages=1 poster=2 watermark=2:1",
                           "pages=2 paper=70 fit=1 borderless=1", "pages=2 nup=6 background=1:3 quality=-1",
                           "pages=1 poster=4 fit=1 paper=265"}) {
    emfspool::JobDescription job;
    ASSERT_TRUE(emfspool::ParseDescription(text, &job, nullptr)) << text;
    for (const QUINCEDEVMODE& dm : emfspool::SpoolPageRecords(job)) {
      // A new capture for each record, so that a failure message shows the text for that record.
      testsupport::DebugCapture capture;
      EXPECT_TRUE(devmode::ValidatePrivate(&dm)) << text << ": " << capture.Text();
    }
  }
}

TEST(JobDescription, BadWordsAreNamed) {
  emfspool::JobDescription job;
  // Each text is a single faulty word, so the whole of it can be looked for in the message.
  for (const char* text : {"pages", "pages=x", "pages=-1", "margins=1,2,3", "watermark=2", "colour=red", "scale=",
                           "paper=9,,9"}) {
    std::string error;
    EXPECT_FALSE(emfspool::ParseDescription(text, &job, &error)) << text;
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
}

TEST(JobDescription, PrintablePageOfARecord) {
  struct Case {
    const char* job;
    std::int32_t width, height, dpi;
  };
  // Paper 9 is 2100 x 2970 tenths of a millimetre; less margins of 30 a side, 2040 * 600 / 254
  // gives 4818 and 2910 gives 6874, rounded down. Borderless paper 70 keeps its full 1050 x 1480
  // at 620 dpi, giving 2562 x 3612, while borderless paper 9 comes out the same as with margins.
  const Case cases[] = {
      {"paper=9", 4818, 6874, 600},
      {"paper=9 orientation=2", 6874, 4818, 600},
      {"paper=9 quality=-1", 2409, 3437, 300},
      {"paper=70 borderless=1", 2562, 3612, 620},
      {"paper=9 borderless=1", 4818, 6874, 600},
  };
  for (const Case& c : cases) {
    emfspool::JobDescription job;
    ASSERT_TRUE(emfspool::ParseDescription(c.job, &job, nullptr));
    // The last record is a document page, whatever comes before the document.
    emfspool::PageExtent e = emfspool::PageExtentOf(emfspool::SpoolPageRecords(job).back());
    EXPECT_EQ(e.width, c.width) << c.job;
    EXPECT_EQ(e.height, c.height) << c.job;
    EXPECT_EQ(e.dpi, c.dpi) << c.job;
  }
}

}  // namespace
