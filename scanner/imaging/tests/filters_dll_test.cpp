// PixCoreS.dll under Wine: the neighbourhood filters, the descreen and the
// band pipeline through their exports, with stdcall words, the build switch
// and the pipelines' separate state.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/tests/dll_binding.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using pixcores_test::Bind;

TEST(PixCoreSFiltersDll, BandFilters) {
  ASSERT_NE(pixcores_test::PixCoreS(), nullptr);
  // A 255 dot in a 5 x 3 black image and its look-ahead line: blur level 1
  // (0x101: only the low byte counts) makes its 3 x 3 block 28.
  auto blur = Bind<PFN_BlurGray>("BlurGray");
  Bytes img(4 * 8, 0), out(4 * 8, 0xEE), history(16, 0);
  img[1 * 8 + 2] = 255;
  EXPECT_EQ(blur(img.data(), out.data(), 8, 5, 4, 0, 0x101, 0x303, history.data(), nullptr), 0);
  for (int y = 0; y < 3; ++y) {
    for (int x = 1; x <= 3; ++x) EXPECT_EQ(out[y * 8 + x], 28) << x << "," << y;
  }
  EXPECT_EQ(out[3 * 8], 0xEE);  // the output is one line shorter
  EXPECT_EQ(blur(img.data(), out.data(), 8, 5, 4, 0, 1, 5, history.data(), nullptr), 13);
  const ImageRect column{2, 0, 2, 3};
  EXPECT_EQ(blur(img.data(), out.data(), 8, 5, 4, 0, 1, 4, nullptr, const_cast<ImageRect*>(&column)), 8);

  auto line = Bind<PFN_BlurLine>("BlurLine");
  Bytes l = {0, 0, 255, 0};
  EXPECT_EQ(line(l.data(), 4, 4, 1), 1);
  EXPECT_EQ(l, (Bytes{0, 63, 127, 63}));
  auto sharpenEx = Bind<PFN_SharpenLineEX>("SharpenLineEX");
  l = {0, 0, 255, 0};
  EXPECT_EQ(sharpenEx(l.data(), 4, 4, 1, 1), 1);
  EXPECT_EQ(l, (Bytes{0, 0, 255, 0}));
  EXPECT_EQ(sharpenEx(nullptr, 4, 4, 1, 1), 11);
}

// The builds differ in the colour median: by channel, or a whole pixel
// chosen by luminance. QTEST_PIXCORES_MMX forces the answer of the
// processor test.
TEST(PixCoreSFiltersDll, BuildSwitch) {
  auto median = Bind<PFN_MedianColor>("MedianColor");
  Bytes img(3 * 12, 0);
  for (int x = 0; x < 9; ++x) img[2 * 12 + x] = 255;
  img[0] = img[1] = img[2] = 255;
  img[12 + 3] = img[12 + 4] = img[12 + 5] = 5;
  img[12 + 2] = 250;
  // switch value: the centre pixel (by channel 5, 5, 250; by luminance the
  // left neighbour 0, 0, 250)
  const struct {
    const char* value;
    Bytes centre;
  } cases[] = {{"1", {5, 5, 250}}, {"0", {0, 0, 250}}, {nullptr, {5, 5, 250}}};
  for (const auto& c : cases) {
    SetEnvironmentVariableA("QTEST_PIXCORES_MMX", c.value);
    Bytes out(3 * 12, 0), history(24, 0);
    ASSERT_EQ(median(img.data(), out.data(), 12, 3, 3, 0, 3, history.data(), nullptr), 0);
    EXPECT_EQ(Bytes(out.begin() + 12 + 3, out.begin() + 12 + 6), c.centre) << (c.value ? c.value : "unset");
  }
}

TEST(PixCoreSFiltersDll, Descreen) {
  auto descreen = Bind<PFN_DescreenGray>("DescreenGray");
  // 250 dpi at 120 lpi is filter 8; resolutions in the low 16 bits.
  Bytes img(10 * 9, 0), out(10 * 9, 0), history(4 * 9, 0);
  img[3 * 9 + 4] = 200;
  ASSERT_EQ(descreen(img.data(), out.data(), 9, 9, 10, 0, 120, 0x100FA, 250, 3, history.data(), nullptr), 0);
  EXPECT_EQ(out[2 * 9 + 4], 25);
  EXPECT_EQ(out[3 * 9 + 3], 25);
  EXPECT_EQ(out[3 * 9 + 4], 103);
  EXPECT_EQ(out[4 * 9 + 4], 12);
  EXPECT_EQ(out[5 * 9 + 4], 1);
  // The same image in place in bands of 6, 2 and 2 lines.
  Bytes banded = img;
  std::uint8_t* at = banded.data();
  const std::uint32_t bands[3] = {6, 2, 2}, positions[3] = {0, 1, 2};
  for (int b = 0; b < 3; ++b) {
    ASSERT_EQ(descreen(at, at, 9, 9, bands[b], 0, 120, 250, 250, positions[b], history.data(), nullptr), 0);
    at += bands[b] * 9;
  }
  // Each band's output starts where its input did: 4 lines, then 2 and 2.
  Bytes joined(banded.begin(), banded.begin() + 4 * 9);
  joined.insert(joined.end(), banded.begin() + 6 * 9, banded.end());
  EXPECT_EQ(joined, Bytes(out.begin(), out.begin() + 8 * 9));
  EXPECT_EQ(descreen(img.data(), out.data(), 9, 9, 1, 0, 120, 250, 250, 0, history.data(), nullptr), 9);
}

TEST(PixCoreSFiltersDll, Pipeline) {
  auto extra = Bind<PFN_GetExtraLineNum>("GetExtraLineNum");
  EXPECT_EQ(extra(0x10014), 3);
  EXPECT_EQ(extra(0x07FF), 7);
  EXPECT_EQ(extra(0x0020), 0);

  // 100 lines with a blur in bands of 40, 40 and 21, bottom-up: buffers
  // are passed by their ends.
  auto process = Bind<PFN_DoImageProcess>("DoImageProcess");
  auto processEx = Bind<PFN_DoImageProcessEx>("DoImageProcessEx");
  ImageProcessInfo rec{};
  rec.bytesPerLine = 8;
  rec.width = 8;
  rec.totalLines = 101;
  rec.targetWidth = 8;
  rec.targetLines = 100;
  rec.pixelType = 1;
  rec.bottomUp = 1;
  rec.flags = 0x0004;
  rec.blurLevel = 1;
  const std::uint32_t bands[3] = {40, 40, 21};
  const std::uint32_t expected[3] = {39, 40, 21};
  for (int b = 0; b < 3; ++b) {
    Bytes src(bands[b] * 8, 60), dst(bands[b] * 8, 0);
    rec.bandLines = bands[b];
    rec.bandPosition = b == 0 ? 0 : 1;
    ASSERT_EQ(process(src.data() + src.size(), dst.data() + dst.size(), &rec), 1) << b;
    EXPECT_EQ(rec.outLines, expected[b]);
    EXPECT_EQ(dst[dst.size() - expected[b] * 8], 60) << "the output ends where the destination does";
    if (b == 0) {
      EXPECT_EQ(rec.totalLines, 100u);
      // The extended pipeline keeps its own image: none is in progress there.
      ImageProcessInfoEx ex{};
      ex.info = rec;
      ex.info.bandPosition = 1;
      EXPECT_EQ(processEx(src.data() + src.size(), dst.data() + dst.size(), &ex), 13);
    }
  }
  EXPECT_EQ(rec.bandPosition, 2);
  EXPECT_EQ(process(nullptr, nullptr, &rec), 11);

  // The extended record's mirror mode 0 becomes 1.
  ImageProcessInfoEx ex{};
  ex.info.bytesPerLine = 4;
  ex.info.width = 4;
  ex.info.bandLines = 1;
  ex.info.totalLines = 1;
  ex.info.pixelType = 1;
  ex.info.flags = 0x0002;
  ex.info.bandPosition = 3;
  Bytes src = {1, 2, 3, 4}, dst(4, 0);
  ASSERT_EQ(processEx(src.data(), dst.data(), &ex), 1);
  EXPECT_EQ(ex.mirrorMode, 1);
  EXPECT_EQ(dst, (Bytes{4, 3, 2, 1}));
}

}  // namespace
