// The tilted box estimate on member maps of turned rectangles.
#include "scanner/imaging/core/region/tilted_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/tests/region_testkit.h"

namespace {

using region_test::Bytes;
using region_test::TurnedRectMap;

double Estimate(const Bytes& map, int w, int h, ImageRect* box) {
  // The rows are packed, so the line length equals the width.
  return pix::EstimateTiltedBox(pixrec::ImageView{map.data(), w, w, h}, box);
}

TEST(EstimateTiltedBox, TurnedRectanglesGiveTheirTiltAndOwnSize) {
  // turn (counterclockwise as displayed), expected tilt, reported width and height
  const struct {
    // Tilts are reported within a full turn, so -3 degrees comes back as 357.
    double degrees, tilt;
    bool swapped;
  } cases[] = {{3, 3, false}, {10, 10, false}, {-3, 357, false}, {-10, 350, false}};
  const int w = 400, h = 320;
  const double rw = 240, rh = 150, cx = 200.5, cy = 160.5;
  for (const auto& c : cases) {
    const Bytes map = TurnedRectMap(w, h, cx, cy, rw, rh, c.degrees);
    ImageRect box{};
    const double tilt = Estimate(map, w, h, &box);
    EXPECT_NEAR(tilt, c.tilt, 0.5) << c.degrees;
    // The size must be the rectangle's own, not that of its bounding box, which at 10 degrees
    // would be about 262 x 189 instead of 240 x 150.
    EXPECT_NEAR(box.right - box.left + 1, rw, 2) << c.degrees;
    EXPECT_NEAR(box.bottom - box.top + 1, rh, 2) << c.degrees;
    EXPECT_NEAR((box.left + box.right) / 2.0, cx, 2) << c.degrees;
    EXPECT_NEAR((box.top + box.bottom) / 2.0, cy, 2) << c.degrees;
  }
}

TEST(EstimateTiltedBox, UprightSmallAndThinMapsGiveNoTilt) {
  ImageRect box{};
  const Bytes upright = TurnedRectMap(200, 150, 100, 75, 120, 80, 0);
  // No tilt still yields a usable box, the extent of the set pixels: 100 plus and minus 60 across,
  // 75 plus and minus 40 down.
  EXPECT_EQ(Estimate(upright, 200, 150, &box), 0.0);
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.right, 160);
  EXPECT_EQ(box.top, 35);
  EXPECT_EQ(box.bottom, 115);

  const Bytes small = TurnedRectMap(9, 40, 4, 20, 6, 30, 5);
  EXPECT_EQ(Estimate(small, 9, 40, &box), 0.0);
  // The OR is 0 only if all four sides are 0, so a map too small to judge gives an empty box
  // rather than its extent.
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);

  Bytes outline(100 * 100, 0);  // a frame one pixel wide: no run of full rows
  for (int i = 10; i < 90; ++i)
    outline[10 * 100 + i] = outline[89 * 100 + i] = outline[i * 100 + 10] = outline[i * 100 + 89] = 1;
  EXPECT_EQ(Estimate(outline, 100, 100, &box), 0.0);
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
}

// Fills the extent's corner triangles so that those corners show no arms.
void FillCorner(Bytes& map, int w, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) map[static_cast<std::size_t>(y) * w + x] = 1;
}

TEST(EstimateTiltedBox, OneFailedCornerStillTiltsTwoDoNot) {
  const int w = 400, h = 320;
  Bytes map = TurnedRectMap(w, h, 200.5, 160.5, 240, 150, 8);
  ImageRect extent{};
  ImageRect box{};
  // Proves the untouched map tilts, so that later results can be put down to the filled corners.
  ASSERT_NEAR(Estimate(map, w, h, &box), 8, 0.5);
  // The top-right corner of the extent filled solid.
  int top = h, right = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (map[static_cast<std::size_t>(y) * w + x]) top = std::min(top, y), right = std::max(right, x);
  // The block grows inwards from the extent's corner, so the extent itself stays the same and only
  // the corner's shape is lost.
  FillCorner(map, w, right - 40, top, right, top + 30);
  const double one = Estimate(map, w, h, &box);
  EXPECT_NEAR(one, 8, 0.5);
  EXPECT_NEAR(box.right - box.left + 1, 240, 3);
  int bottom = 0, left = w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (map[static_cast<std::size_t>(y) * w + x]) bottom = std::max(bottom, y), left = std::min(left, x);
  // Now the opposite corner goes as well, leaving two usable ones.
  FillCorner(map, w, left, bottom - 30, left + 40, bottom);
  // With two corners lost the estimate falls back to tilt 0 and the plain extent, not to an empty
  // box.
  EXPECT_EQ(Estimate(map, w, h, &extent), 0.0);
  EXPECT_EQ(extent.left, left);
  EXPECT_EQ(extent.bottom, bottom);
}

TEST(EstimateTiltedBox, WindowFormOffsetsTheBoxAndRefusesAWindowOutside) {
  const int w = 400, h = 320;
  const Bytes map = TurnedRectMap(w, h, 200.5, 160.5, 240, 150, 6);
  // Starts at a value no estimate gives, so a tilt left unwritten would show.
  float tilt = -1;
  ImageRect box{};
  const ImageRect window{50, 40, 370, 300};
  pix::EstimateTiltedBoxInWindow(map.data(), w, h, &tilt, &window, &box);
  EXPECT_NEAR(tilt, 6, 0.5);
  // The centre is expected in map coordinates; relative to the window it would be 150.5.
  EXPECT_NEAR((box.left + box.right) / 2.0, 200.5, 2);
  EXPECT_NEAR(box.right - box.left + 1, 240, 2);
  // Sides are inclusive, so right 400 is one past the last column, 399. Tilt and box still hold
  // the previous result, and the zeros below show that a refusal overwrites both.
  const ImageRect outside{50, 40, 400, 300};
  pix::EstimateTiltedBoxInWindow(map.data(), w, h, &tilt, &outside, &box);
  EXPECT_EQ(tilt, 0.0f);
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
}

}  // namespace
