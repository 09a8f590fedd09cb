// Band preparation: white fill, landscape rotation, trace layout and names.
#include <gtest/gtest.h>

#include <vector>

#include "printer/render/core/banding.h"

namespace {

using namespace rasterdrv;

// Checks the band arithmetic and pixel moves on small bitmaps, without GDI or a printer. Strip
// owns its bytes and gives each pixel a recognisable value: first byte the row from the top,
// second the column, third the constant 7. A test can therefore tell from a moved pixel where it
// came from.
struct Strip {
  std::vector<std::uint8_t> bytes;
  Bitmap24 bmp;
  Strip(int w, int h) : bytes(static_cast<size_t>(RowBytes(w)) * h) {
    bmp = {bytes.data(), w, h, RowBytes(w)};
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = bmp.TopRow(r) + 3 * x;
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(x);
        p[2] = 7;
      }
  }
};

TEST(Banding, BandHeightAndRowBytes) {
  EXPECT_EQ(BandHeight(300), 800);
  EXPECT_EQ(BandHeight(600), 400);
  EXPECT_EQ(BandHeight(620), 400);
  // 2480 pixels take 7440 bytes, already a multiple of four; a single pixel takes 3 and is padded
  // to 4.
  EXPECT_EQ(RowBytes(2480) * 800u, 7440u * 800u);
  EXPECT_EQ(RowBytes(1), 4u);
}

TEST(Banding, LastPortraitBandIsWhitenedBelowThePrintableLength) {
  // A4 at 600 dpi: the 18th band starts at 6800; margins 31 + 33 = 151 dots.
  const std::int32_t margins = (31 + 33) * 600 / 254;
  // Leaves 7015 - 6800 - 151 = 64 rows. For the band at 6400 the same sum gives 464, which is
  // capped at the band height of 400.
  EXPECT_EQ(PortraitRowsKept(6800, 400, 7015, margins), 7015 - 6800 - margins);
  EXPECT_EQ(PortraitRowsKept(6400, 400, 7015, margins), 400);
  EXPECT_EQ(PortraitRowsKept(7200, 400, 7015, margins), 0);  // the extra band past the page

  Strip band(3, 5);
  WhitenPortraitBand(band.bmp, 2);
  EXPECT_EQ(band.bmp.TopRow(1)[0], 1);
  // The loop runs over the whole stride, so the 3 padding bytes after the 9 pixel bytes must be
  // white too.
  for (int r = 2; r < 5; ++r)
    for (std::uint32_t i = 0; i < band.bmp.stride; ++i) ASSERT_EQ(band.bmp.TopRow(r)[i], 0xFF) << r;
}

TEST(Banding, LandscapeStripColumnsBecomeBandRows) {
  const int L = 4, H = 3;  // strip of 4 columns, page height 3
  Strip strip(L, H);
  std::vector<std::uint8_t> buffer(RowBytes(H) * L, 0);
  RotateLandscapeStrip(strip.bmp, 3, buffer.data(), RowBytes(H));
  for (int j = 0; j < L; ++j)
    for (int m = 0; m < H; ++m) {
      // Column j lands in memory row L - 1 - j, so column 0 is the last row in memory. Column 3,
      // past the 3 kept, is row 0.
      const std::uint8_t* got = buffer.data() + (L - 1 - j) * RowBytes(H) + 3 * m;
      const std::uint8_t* src = strip.bytes.data() + m * strip.bmp.stride + 3 * j;
      if (j < 3) {
        EXPECT_EQ(got[0], src[0]) << j << "," << m;
        EXPECT_EQ(got[1], src[1]);
        EXPECT_EQ(got[2], src[2]);
      } else {
        EXPECT_EQ(got[0], 0xFF) << "column past the page stays white";
      }
    }
  EXPECT_EQ(LandscapeColumnsKept(0, 400, 7015, 0), 400);
  EXPECT_EQ(LandscapeColumnsKept(6800, 400, 7015, 151), 64);
  EXPECT_EQ(LandscapeColumnsKept(7200, 400, 7015, 0), 0);
}

TEST(Banding, TraceLayoutHasNoRowPadding) {
  Strip band(3, 2);
  std::string portrait;
  TracePortraitBand(band.bmp, &portrait);
  // 3 pixels x 2 rows x 3 bytes; with padding it would be 24.
  ASSERT_EQ(portrait.size(), 18u);
  EXPECT_EQ(static_cast<std::uint8_t>(portrait[0]), 0);   // top row first
  EXPECT_EQ(static_cast<std::uint8_t>(portrait[9]), 1);   // then the next row down
  std::string landscape;
  TraceLandscapeStrip(band.bmp, &landscape);
  ASSERT_EQ(landscape.size(), 18u);
  // Column 0 first, its pixels in memory-row order (bottom row first).
  EXPECT_EQ(static_cast<std::uint8_t>(landscape[0]), 1);
  EXPECT_EQ(static_cast<std::uint8_t>(landscape[1]), 0);
  // A column holds 2 pixels, so column 1 starts at byte 6, and byte 7 is its column number.
  EXPECT_EQ(static_cast<std::uint8_t>(landscape[7]), 1);  // column 1
}

TEST(Banding, TraceNamesCannotLeaveTheTraceFolder) {
  struct Case {
    std::u16string in, out;
  };
  //  document name                     file name part
  const Case cases[] = {
      {u"report.doc", u"report.doc"},
      {u"..\\..\\windows\\system32\\x", u".._.._windows_system32_x"},
      {u"c:/a", u"c__a"},
      {u"a*b?c\"d<e>f|g", u"a_b_c_d_e_f_g"},
      {u"tab\there", u"tab_here"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeTraceName(c.in), c.out);
  EXPECT_EQ(TracePath(u"c:\\raw\\", u"doc", 3, 259), u"c:\\raw\\doc3.raw");
  // Beyond the 259-character limit the path is empty, not cut short; OpenTrace then skips the
  // trace.
  EXPECT_TRUE(TracePath(u"c:\\raw\\", std::u16string(300, u'x'), 1, 259).empty());
}

}  // namespace
