// The simulator's script, its scans through a tone table and its image files.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/scanhost/core/synthetic.h"

namespace scanhost {
namespace {

// Checks the script reader, the scan of a page area through a tone table, the turning of images,
// and the BMP and TIFF files made from scans. The scan and file tests start from this job: an area
// 1 wide and 2 high at resolutions 100 and 50, which gives 100 by 100 pixels. The turning test
// uses a small image of its own, whose six samples all differ, so that each one can be followed to
// its new place.
panel::JobRecord Job(int type, int depth) {
  panel::JobRecord job = {};
  job.imageType = static_cast<std::uint16_t>(type);
  job.depth = static_cast<std::uint16_t>(depth);
  job.resolutionX = 100;
  job.resolutionY = 50;
  job.scaleX = job.scaleY = 1.0f;
  job.outLeft = 0.5;
  job.outTop = 0.5;
  job.outRight = 1.5;
  job.outBottom = 2.5;
  job.threshold = 128;
  return job;
}

TEST(SimulatorScript, ReadsKeysAndRefusesUnknownOnes) {
  Script s;
  std::string error;
  EXPECT_EQ(s.limitSeconds, 60);
  // Mixes CRLF and LF line ends on purpose; both have to be accepted.
  ASSERT_TRUE(ParseScript("mode window\r\nrecord short\nfailure no-paper\nlayout wizard\naction preview\n"
                          "action shot a.bmp\nlimit 20\n", &s, &error));
  EXPECT_EQ(s.limitSeconds, 20);
  EXPECT_EQ(s.panelMode, 2);
  EXPECT_EQ(s.mode, Mode::kWindow);
  EXPECT_EQ(s.record, Record::kShort);
  EXPECT_EQ(s.failure, Failure::kNoPaper);
  // Actions are kept in script order, each with the whole rest of its line, blank included.
  EXPECT_EQ(s.actions, (std::vector<std::string>{"preview", "shot a.bmp"}));
  // Known keys with a bad value are refused like unknown keys; for limit, both 0 and 301 are out
  // of range.
  for (const char* bad : {"colour red\n", "mode other\n", "calls 0\n", "batch-rows -1\n", "layout tabs\n", "limit 0\n",
                          "limit 301\n"})
    EXPECT_FALSE(ParseScript(bad, &s, &error)) << bad;
}

TEST(SimulatorScan, JobsGoThroughTheirTable) {
  // A table that inverts channel 0 and halves the others, depth 9.
  std::vector<std::uint8_t> table(4 * 512);
  // Depth 9 means 512 entries per channel, one channel after the other, so an 8-bit value v sits
  // at index 2v or 2v + 1. For v = 200 both give 255 - 200 = 55 in channel 0 and 100 in the next
  // two.
  for (int i = 0; i < 512; ++i) {
    table[i] = static_cast<std::uint8_t>(255 - i / 2);
    table[512 + i] = table[1024 + i] = static_cast<std::uint8_t>(i / 4);
  }
  JobTable t = {table.data(), 9, false};
  ScannedImage image;
  ASSERT_TRUE(ScanJob(Page::kDocument, Job(panel::kTypeColor, panel::kDepth8), t, 1u << 20, &image));
  EXPECT_EQ(image.width, 100u);
  EXPECT_EQ(image.height, 100u);
  // Samples are taken at pixel centres: column 10 lies at 0.5 + 0.105 = 0.605 and row 20 at 0.5 +
  // 0.41 = 0.91.
  const Rgb p = PagePixel(Page::kDocument, 0.5 + 10.5 / 100, 0.5 + 20.5 / 50);
  EXPECT_EQ(image.At(10, 20, 0), 255 - p.r);
  EXPECT_EQ(image.At(10, 20, 1), p.g / 2);
  // Too many pixels, or none, are refused.
  EXPECT_FALSE(ScanJob(Page::kDocument, Job(panel::kTypeColor, panel::kDepth8), t, 9999, &image));
  // The limit of 9999 just above is one less than the 100 by 100 pixels of the job; here the area
  // has no width at all.
  panel::JobRecord empty = Job(panel::kTypeGray, panel::kDepth8);
  empty.outRight = empty.outLeft;
  EXPECT_FALSE(ScanJob(Page::kDocument, empty, t, 1u << 20, &image));
}

TEST(SimulatorScan, OrientTurnsClockwiseThenMirrors) {
  // A gray image 3 wide and 2 high of the values 0..5, row by row.
  struct Case {
    double rotation;
    // 1 swaps left and right, 2 swaps top and bottom and 3 does both, which is why 3 after a half
    // turn gives back the original image.
    int mirror;
    std::uint32_t width;
    std::vector<std::uint16_t> samples;
  };
  const Case cases[] = {
      {0, 0, 3, {0, 1, 2, 3, 4, 5}},   {90, 0, 2, {3, 0, 4, 1, 5, 2}},  // the left column becomes the top row
      {90, 1, 2, {0, 3, 1, 4, 2, 5}},  {270, 0, 2, {2, 5, 1, 4, 0, 3}},  // turn and left-right: the transpose
      {0, 2, 3, {3, 4, 5, 0, 1, 2}},   {180, 3, 3, {0, 1, 2, 3, 4, 5}},  {-90, 0, 2, {2, 5, 1, 4, 0, 3}},
  };
  for (const Case& c : cases) {
    ScannedImage image;
    image.width = 3;
    image.height = 2;
    image.channels = 1;
    image.dpiX = 100;
    image.dpiY = 50;
    image.samples = {0, 1, 2, 3, 4, 5};
    Orient(c.rotation, c.mirror, &image);
    EXPECT_EQ(image.width, c.width) << c.rotation << " " << c.mirror;
    EXPECT_EQ(image.height, 6 / c.width);
    // A quarter turn swaps the resolutions along with the sides, so the image 2 wide has the
    // former vertical 50 as its dpiX.
    EXPECT_EQ(image.dpiX, c.width == 3 ? 100 : 50);
    EXPECT_EQ(image.samples, c.samples) << c.rotation << " " << c.mirror;
  }
}

TEST(SimulatorFiles, BmpOfEveryKindReadsBack) {
  for (int type : {panel::kTypeColor, panel::kTypeGray, panel::kTypeBlackWhite}) {
    ScannedImage image, back;
    ASSERT_TRUE(ScanJob(Page::kPhotos, Job(type, panel::kDepth8), JobTable{}, 1u << 20, &image));
    ASSERT_TRUE(ReadBmp(BmpFile(image), &back)) << type;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.bits, image.bits);
    EXPECT_EQ(back.samples, image.samples) << type;
  }
  // Has the right two-letter mark but ends long before a BMP header would, so the reader has to
  // check the length as well.
  std::vector<std::uint8_t> bad = {'B', 'M', 0};
  ScannedImage back;
  EXPECT_FALSE(ReadBmp(bad, &back));
}

TEST(SimulatorFiles, SixteenBitScansAreBaselineTiff) {
  ScannedImage image;
  ASSERT_TRUE(ScanJob(Page::kDocument, Job(panel::kTypeColor, panel::kDepth16), JobTable{}, 1u << 20, &image));
  const std::vector<std::uint8_t> tiff = TiffFile(image);
  ASSERT_GT(tiff.size(), 8u);
  // The explicit length of 4 keeps the zero byte, at which a plain C string would end.
  EXPECT_EQ(std::string(tiff.begin(), tiff.begin() + 4), std::string("II*\0", 4));
  // An 8-byte header, a 2-byte entry count, 13 entries of 12 bytes, a 4-byte link to the next
  // directory, then 8 and 16 bytes more: 194 in all, before 60000 bytes of samples.
  EXPECT_EQ(tiff.size(), 8 + 2 + 13 * 12 + 4 + 8 + 16 + 100u * 100 * 3 * 2);
  std::uint16_t first;
  // The samples end the file, so the first one starts 60000 bytes before its end; memcpy reads it
  // whatever its alignment.
  std::memcpy(&first, tiff.data() + tiff.size() - 100u * 100 * 6, 2);
  EXPECT_EQ(first, image.At(0, 0, 0));
}

}  // namespace
}  // namespace scanhost
