// Film frame detection on drawn holder previews: the 5 x 7 holder (slides,
// strips across and along), the strip and 4 x 5 holders, the 8 x 10 holder
// and the choice by holder size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "film_testkit.h"
#include "scanner/imaging/core/film_frames.h"

namespace {

using film_test::Canvas;
using film_test::Picture;
using Routine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                 ImageRect*, std::uint8_t);

struct Found {
  std::int32_t result;
  std::vector<ImageRect> frames;
};

// Runs a routine on the picture with a guarded result array; the array
// past the result must be untouched.
Found Detect(Routine routine, const Picture& p, int dpi) {
  std::vector<ImageRect> out(pixrec::kFramesMost + 4, ImageRect{-7, -7, -7, -7});
  Found f{routine(p.data.data(), p.bytesPerLine, p.width, p.lines, dpi, out.data(), p.bottomUp ? 1 : 0), {}};
  for (int i = 0; i < f.result; ++i) f.frames.push_back(out[static_cast<std::size_t>(i)]);
  for (std::size_t i = static_cast<std::size_t>(std::max(f.result, 0)); i < out.size(); ++i)
    EXPECT_EQ(out[i].left, -7) << "element " << i << " written";
  return f;
}

::testing::AssertionResult Near(const ImageRect& got, const ImageRect& want, int slack) {
  if (std::abs(got.left - want.left) <= slack && std::abs(got.top - want.top) <= slack &&
      std::abs(got.right - want.right) <= slack && std::abs(got.bottom - want.bottom) <= slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.left << ", " << got.top << ", " << got.right << ", "
                                       << got.bottom << ") want (" << want.left << ", " << want.top << ", "
                                       << want.right << ", " << want.bottom << ")";
}

// A rectangle of template units at a dpi, inclusive pixels.
ImageRect Px(const Canvas& c, double l, double t, double r, double b) { return ImageRect{c.Px(l), c.Px(t), c.Px(r), c.Px(b)}; }

}  // namespace

namespace {

// --- 5 x 7 holder ----------------------------------------------------------

constexpr int kSlideMeans[6] = {120, 90, 160, 130, 110, 140};
constexpr bool kSlideLie[6] = {true, false, true, false, false, true};

// The box of slide k at the centre the drawing gives it (template units).
ImageRect SlideBox(const Canvas& c, int k, bool landscape) {
  const double cx = k < 3 ? 66 : 185, cy = (k % 3) * 118 + 59;
  const double hw = landscape ? 32 : 20, hh = landscape ? 20 : 32;
  return Px(c, cx - hw, cy - hh, cx + hw, cy + hh);
}

TEST(Film5x7, SixSlidesLandscapeOrPortraitAsPlaced) {
  for (int dpi : {50, 100, 150}) {
    const Canvas c = film_test::Slides5x7(dpi, kSlideMeans, kSlideLie);
    for (const Picture& p : {c.picture, c.picture.AsDib()}) {
      const Found f = Detect(pix::PositiveFrames5x7, p, dpi);
      ASSERT_EQ(f.result, 6) << dpi;
      for (int k = 0; k < 6; ++k) EXPECT_TRUE(Near(f.frames[k], SlideBox(c, k, kSlideLie[k]), 2)) << dpi << " " << k;
    }
  }
}

TEST(Film5x7, DarkDividersEmptyWindowsAndEqualProbes) {
  // divider mean, result
  const struct {
    std::uint8_t divider;
    int result;
  } dividers[] = {{10, 6}, {11, -1}};
  for (const auto& d : dividers) {
    Canvas c = film_test::Slides5x7(50, kSlideMeans, kSlideLie);
    c.Fill(121, 11, 131, 341, film_test::Rgb{d.divider, d.divider, d.divider});
    EXPECT_EQ(Detect(pix::PositiveFrames5x7, c.picture, 50).result, d.result) << int{d.divider};
  }
  // A window of 251 is open light: skipped, the others reported.
  int means[6] = {120, 90, 251, 130, 110, 140};
  Found f = Detect(pix::PositiveFrames5x7, film_test::Slides5x7(50, means, kSlideLie).picture, 50);
  ASSERT_EQ(f.result, 5);
  EXPECT_TRUE(Near(f.frames[2], SlideBox(film_test::Slides5x7(50, means, kSlideLie), 3, false), 2));
  // A square window lights all four probes alike: the left one wins.
  Canvas square = film_test::Slides5x7(50, kSlideMeans, kSlideLie);
  square.Fill(185 - 35, 177 - 35, 185 + 35, 177 + 35, film_test::Rgb{120, 120, 120});
  f = Detect(pix::PositiveFrames5x7, square.picture, 50);
  ASSERT_EQ(f.result, 6);
  EXPECT_TRUE(Near(f.frames[4], SlideBox(square, 4, true), 2));
}

TEST(Film5x7, StripsAcrossAndAlongAtThePitch) {
  // dpi, lying along, holder offset (units)
  const struct {
    int dpi;
    bool along;
    double offset;
  } cases[] = {{50, false, 20}, {50, true, 0}, {100, true, 30}, {60, false, 45}, {150, false, 10}};
  for (const auto& k : cases) {
    const Canvas c = film_test::Strips5x7(k.dpi, k.along, k.offset);
    const Found f = Detect(pix::NegativeFrames5x7, c.picture, k.dpi);
    ASSERT_EQ(f.result, 6) << k.dpi << " " << k.along;
    const int band = static_cast<int>(42 * k.dpi * 0.02 + 0.5), length = static_cast<int>(65 * k.dpi * 0.02 + 0.5);
    for (int i = 0; i < 6; ++i) {
      const ImageRect& r = f.frames[i];
      const int a0 = k.along ? r.top : r.left, a1 = k.along ? r.bottom : r.right;
      const int b0 = k.along ? r.left : r.top, b1 = k.along ? r.right : r.bottom;
      const double drawn = 20 + 74.5 * (i % 3), across = (i < 3 ? 48 : 155) + (k.along ? 0 : k.offset);
      const double along = k.along ? k.offset : 0;
      EXPECT_EQ(b1 - b0 + 1, band) << k.dpi << " frame " << i;
      EXPECT_NEAR(a1 - a0, length, 1) << k.dpi << " frame " << i;
      EXPECT_NEAR(a0, c.Px(drawn + along), 3 + k.dpi / 50) << k.dpi << " frame " << i;
      EXPECT_GE(b0, c.Px(across)) << k.dpi << " frame " << i;
      EXPECT_LE(b1, c.Px(across + 53)) << k.dpi << " frame " << i;
    }
  }
}

TEST(Film5x7, StripOfExactlyTheBandKeptOneRowLessSkipped) {
  // rows left lit in the first strip (found: two fewer), frames
  const struct {
    int lastRow, frames;
  } cases[] = {{97, 6}, {96, 3}};
  for (const auto& k : cases) {
    Canvas c = film_test::Strips5x7(50, false, 0);
    c.Fill(0, 40, 250, 53, film_test::kHolder);
    c.Fill(0, k.lastRow, 250, 110, film_test::kHolder);
    EXPECT_EQ(Detect(pix::NegativeFrames5x7, c.picture, 50).result, k.frames) << k.lastRow;
  }
}

TEST(Film5x7, RefusalsAndHolderTests) {
  const Canvas slides = film_test::Slides5x7(50, kSlideMeans, kSlideLie);
  const Canvas strips = film_test::Strips5x7(50, false, 20);
  ImageRect out[8];
  for (Routine r : {Routine{pix::PositiveFrames5x7}, Routine{pix::NegativeFrames5x7}}) {
    const Picture& p = r == pix::PositiveFrames5x7 ? slides.picture : strips.picture;
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, 249, p.lines, 50, out, 0), -2);         // narrower than 5 inches
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, 349, 50, out, 0), -2);         // shorter than 7
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, p.lines, 0, out, 0), -2);      // dpi
    EXPECT_EQ(r(p.data.data(), 3 * p.width - 1, p.width, p.lines, 50, out, 0), -2);    // short lines
    EXPECT_EQ(r(nullptr, p.bytesPerLine, p.width, p.lines, 50, out, 0), -2);           // no image
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, p.lines, 50, nullptr, 0), -2);  // no array
  }
  // Strips: no holder span (all light) and a lit holder (both bar sets lit).
  Canvas light(250, 350, 50, 50, film_test::kLight);
  EXPECT_EQ(Detect(pix::NegativeFrames5x7, light.picture, 50).result, -1);
  Canvas lit = film_test::Strips5x7(50, false, 20);
  lit.Fill(17, 29, 238, 60, film_test::kBase);
  EXPECT_EQ(Detect(pix::NegativeFrames5x7, lit.picture, 50).result, -1);
}

}  // namespace
