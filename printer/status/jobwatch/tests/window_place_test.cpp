// The job status window's place: the bottom-right corner of the work area
// wherever the taskbar lies, on small screens and monitors left of or above
// the primary one, and a window larger than the work area kept at its
// top-left.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "printer/status/jobwatch/core/window_place.h"

namespace jobwatch {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(WindowPlace, BottomRightInsideTheWorkArea) {
  // work area, window width and height: top-left corner
  const struct {
    const char* name;
    ScreenRect work;
    std::int32_t width, height;
    WindowOrigin want;
  } cases[] = {
      {"no taskbar", {0, 0, 1280, 1024}, 350, 209, {925, 815}},
      {"taskbar at the bottom", {0, 0, 1280, 994}, 350, 209, {925, 785}},
      {"taskbar at the top", {0, 30, 1280, 1024}, 350, 209, {925, 815}},
      {"taskbar on the left", {60, 0, 1280, 1024}, 350, 209, {925, 815}},
      {"taskbar on the right", {0, 0, 1220, 1024}, 350, 209, {865, 815}},
      {"120 dpi on 800 x 600", {0, 0, 800, 570}, 437, 261, {358, 309}},
      {"640 x 480", {0, 0, 640, 450}, 350, 209, {285, 241}},
      {"monitor left of and above the primary", {-1024, -768, 0, -40}, 350, 209, {-355, -249}},
      {"fits only without the margin", {0, 0, 352, 300}, 350, 209, {0, 91}},
      {"exactly the work area's height", {0, 30, 640, 239}, 350, 209, {285, 30}},
      {"wider than the work area", {60, 0, 300, 480}, 350, 209, {60, 271}},
      {"taller than the work area", {0, 30, 640, 200}, 350, 209, {285, 30}},
      {"larger both ways", {10, 20, 300, 200}, 437, 261, {10, 20}},
      {"empty work area", {0, 0, 0, 0}, 350, 209, {0, 0}},
      {"the widest edges", {kMin, kMin, kMax, kMax}, kMax, kMax, {-5, 0}},
      {"beyond the widest edges", {kMax - 10, kMax - 10, kMax, kMax}, kMax, kMax, {kMax - 10, kMax - 10}},
  };
  for (const auto& c : cases) {
    const WindowOrigin got = BottomRightPlace(c.work, c.width, c.height);
    EXPECT_EQ(c.want.x, got.x) << c.name;
    EXPECT_EQ(c.want.y, got.y) << c.name;
    const std::int64_t workWidth = std::int64_t{c.work.right} - c.work.left;
    const std::int64_t workHeight = std::int64_t{c.work.bottom} - c.work.top;
    if (c.width + std::int64_t{kRightMargin} <= workWidth) {
      EXPECT_EQ(std::int64_t{c.work.right} - kRightMargin, std::int64_t{got.x} + c.width) << c.name << ": right edge";
    }
    if (c.height <= workHeight) {
      EXPECT_EQ(c.work.bottom, std::int64_t{got.y} + c.height) << c.name << ": bottom edge";
    }
    EXPECT_GE(got.x, c.work.left) << c.name;
    EXPECT_GE(got.y, c.work.top) << c.name;
  }
}

}  // namespace
}  // namespace jobwatch
