// The tools' PNG reader: pictures with transparent parts read as they show
// on white paper.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "tools/common/png_io.h"
#include "tools/common/tests/alpha_pictures.h"

namespace {

// Each picture of kCases is written to a temporary file, read back with ReadRGB and compared
// sample by sample with the colours expected on white. WriteTemp returns an empty path when the
// file cannot be created, which the test checks before reading. Process id and index keep the
// names of parallel runs and of cases apart.
std::string WriteTemp(const alphapics::Case& c, int index) {
  const std::string path =
      testing::TempDir() + "png_io_test_" + std::to_string(getpid()) + "_" + std::to_string(index) + ".png";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  std::fwrite(c.png, 1, c.size, f);
  std::fclose(f);
  return path;
}

TEST(PngIo, TransparentPartsReadAsOnWhitePaper) {
  int index = 0;
  for (const alphapics::Case& c : alphapics::kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteTemp(c, index++);
    ASSERT_FALSE(path.empty());
    pngio::Image image;
    std::string error;
    ASSERT_TRUE(pngio::ReadRGB(path, &image, &error)) << error;
    // Removed before the checks, as a failed ASSERT leaves the test at once and would leave the
    // file behind.
    std::remove(path.c_str());
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, 1);
    ASSERT_EQ(image.channels, 3);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width) * 3);
    for (int x = 0; x < c.width; ++x) {
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(int{image.pixels[3 * x + k]}, int{c.rgb[x][k]}) << "pixel " << x << ", sample " << k;
    }
  }
}

}  // namespace
