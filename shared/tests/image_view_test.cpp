// The shared image view: lines in image order whatever the buffer's order,
// the size check, the colour byte order, and the line check of the trees
// that keep their assertions.
#include "shared/image_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ImageView, LinesInImageOrder) {
  // Three lines of 4 bytes (2 pixels of gray and padding); byte 0 of memory line m is m.
  std::vector<std::uint8_t> bytes(12, 0);
  for (int m = 0; m < 3; ++m) bytes[4 * m] = static_cast<std::uint8_t>(m);
  // bottom-up, memory line of image lines 0, 1, 2
  const struct {
    bool bottomUp;
    int memory[3];
  } cases[] = {{false, {0, 1, 2}}, {true, {2, 1, 0}}};
  for (const auto& c : cases) {
    const pixrec::ImageView v{bytes.data(), 4, 2, 3, c.bottomUp};
    for (int y = 0; y < 3; ++y) EXPECT_EQ(v.Row(y)[0], c.memory[y]) << "bottom-up " << c.bottomUp << " line " << y;
    EXPECT_EQ(v.RedOffset(), c.bottomUp ? 2 : 0);
    EXPECT_EQ(v.BlueOffset(), c.bottomUp ? 0 : 2);
  }
}

TEST(ImageView, HoldsItsPixels) {
  std::uint8_t byte = 0;
  // bytes per line, width, height, bytes a pixel, holds
  const struct {
    std::int64_t bytesPerLine, width, height, bpp;
    bool holds;
  } cases[] = {{12, 4, 2, 3, true},
               {11, 4, 2, 3, false},
               {4, 4, 2, 1, true},
               {0, 0, 2, 1, false},
               {12, 4, 0, 3, false},
               {12, -4, 2, 3, false},
               {12, 4, -1, 3, false},
               // 32-bit unsigned sizes pass unchanged: no wrap to a negative width.
               {std::int64_t{0xFFFFFFFF}, std::int64_t{0x80000000}, 1, 1, true}};
  for (const auto& c : cases) {
    const pixrec::ImageView v{&byte, c.bytesPerLine, c.width, c.height, false};
    EXPECT_EQ(v.Holds(c.bpp), c.holds) << c.bytesPerLine << " " << c.width << " " << c.height << " " << c.bpp;
  }
  EXPECT_FALSE((pixrec::ImageView{nullptr, 12, 4, 2, false}.Holds(3)));
}

TEST(ImageView, WritableViewReadsAsReadOnly) {
  std::uint8_t bytes[6] = {};
  const pixrec::MutableImageView w{bytes, 3, 1, 2, true};
  w.Row(0)[0] = 7;  // the last line in memory
  const pixrec::ImageView r = w;
  EXPECT_EQ(r.Row(0), bytes + 3);
  EXPECT_EQ(r.Row(0)[0], 7);
  EXPECT_TRUE(r.bottomUp);
}

#ifndef NDEBUG
TEST(ImageViewDeathTest, LineOutsideTheImageStops) {
  std::uint8_t bytes[6] = {};
  const pixrec::ImageView v{bytes, 3, 1, 2, false};
  EXPECT_DEATH(v.Row(2), "");
  EXPECT_DEATH(v.Row(-1), "");
}
#endif

}  // namespace
