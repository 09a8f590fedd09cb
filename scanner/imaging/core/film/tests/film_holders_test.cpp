// Film frame detection on drawn holder previews: the 5 x 7 holder (slides,
// strips across and along), the strip and 4 x 5 holders, the 8 x 10 holder
// and the choice by holder size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "scanner/imaging/core/film/film_frames.h"
#include "scanner/imaging/tests/film_testkit.h"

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
ImageRect Px(const Canvas& c, double l, double t, double r, double b) {
  return ImageRect{c.Px(l), c.Px(t), c.Px(r), c.Px(b)};
}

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
  // Every side darker than 10 on average: the side with the most bytes of
  // 10 or more wins (above, here: a portrait box).
  Canvas dim = film_test::Slides5x7(50, kSlideMeans, kSlideLie);
  dim.Fill(17, 9, 117, 109, film_test::Rgb{8, 8, 8});
  dim.Content(47, 39, 87, 79, 100);
  for (int y = dim.Px(25); y < dim.Px(37); ++y)
    for (int x = dim.Px(44); x < dim.Px(90); ++x) {
      const std::uint8_t v = (x + y) % 2 ? 12 : 5;
      dim.picture.Set(x, y, v, v, v);
    }
  f = Detect(pix::PositiveFrames5x7, dim.picture, 50);
  ASSERT_EQ(f.result, 6);
  EXPECT_TRUE(Near(f.frames[0], SlideBox(dim, 0, false), 2));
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
  const struct { int lastRow, frames; } cases[] = {{97, 6}, {96, 3}};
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
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, 249, p.lines, 50, out, 0), -2);          // narrower than 5 inches
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, 349, 50, out, 0), -2);          // shorter than 7
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, p.lines, 0, out, 0), -2);       // dpi
    EXPECT_EQ(r(p.data.data(), 3 * p.width - 1, p.width, p.lines, 50, out, 0), -2);     // short lines
    EXPECT_EQ(r(nullptr, p.bytesPerLine, p.width, p.lines, 50, out, 0), -2);            // no image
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

namespace {

// --- strip holder and 4 x 5 holder -----------------------------------------

TEST(FilmBirch, NegativeStripFramesAtThePitch) {
  for (int dpi : {50, 100, 150}) {
    const Canvas c = film_test::BirchNegative(dpi, 4);
    for (const Picture& p : {c.picture, c.picture.AsDib()}) {
      const Found f = Detect(pix::NegativeFramesBirch, p, dpi);
      ASSERT_EQ(f.result, 4) << dpi;
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.frames[i].top, c.Px(24 + 74.5 * i), 2 + dpi / 50) << dpi << " frame " << i;
        EXPECT_GE(f.frames[i].left, c.Px(10)) << dpi;
        EXPECT_LE(f.frames[i].right, c.Px(61)) << dpi;
      }
    }
  }
  // At 50 dpi the single-precision lengths give 65 x 43 pixel frames.
  const Found f = Detect(pix::NegativeFramesBirch, film_test::BirchNegative(50, 4).picture, 50);
  ASSERT_EQ(f.result, 4);
  EXPECT_EQ(f.frames[1].bottom - f.frames[1].top, 65);
  EXPECT_EQ(f.frames[1].right - f.frames[1].left, 43);
}

TEST(FilmBirch, RefusalsAnswerMinusTwoAndAnEmptyHolderNothing) {
  const Picture p = film_test::BirchNegative(50, 4).picture;
  ImageRect out[8];
  const std::uint8_t* d = p.data.data();
  // arguments, then the result (-2 where the codes 9, 2, 4, 6, 13 and 11
  // would read as frame counts)
  const struct {
    const std::uint8_t* image;
    std::uint32_t bpl, width, height;
    std::int32_t dpi;
    ImageRect* frames;
    std::uint8_t bottomUp;
  } refused[] = {
      {nullptr, p.bytesPerLine, p.width, p.lines, 50, out, 0},
      {d, 3 * p.width - 1, p.width, p.lines, 50, out, 0},
      {d, p.bytesPerLine, 69, p.lines, 50, out, 0},
      {d, p.bytesPerLine, p.width, 412, 50, out, 0},
      {d, p.bytesPerLine, p.width, p.lines, 0, out, 0},
      {d, p.bytesPerLine, p.width, p.lines, 50, nullptr, 0},
      {d, p.bytesPerLine, p.width, p.lines, 50, out, 2},
  };
  for (Routine r : {Routine{pix::NegativeFramesBirch}, Routine{pix::PositiveFramesBirch},
                    Routine{pix::NegativeFramesCedar}, Routine{pix::PositiveFramesCedar}})
    for (const auto& a : refused)
      EXPECT_EQ(r(a.image, a.bpl, a.width, a.height, a.dpi, a.frames, a.bottomUp), -2) << a.width << " " << a.dpi;
  EXPECT_EQ(pix::NegativeFramesBirch(d, p.bytesPerLine, 70, p.lines, 50, out, 0), 4);  // 70 = trunc(50 x 1.418)
  // A holder with no film: its window edges are -1, which finds nothing.
  const Canvas empty(72, 420, 50, 50, film_test::kHolder);
  EXPECT_EQ(Detect(pix::NegativeFramesBirch, empty.picture, 50).result, 0);
  // A lit opaque part: not this holder.
  Canvas lit = film_test::BirchNegative(50, 4);
  lit.Fill(0, 385, 72, 412, film_test::kLight);
  EXPECT_EQ(Detect(pix::NegativeFramesBirch, lit.picture, 50).result, 0);
}

TEST(FilmBirch, PositiveWindowsWidenedByTheirVotes) {
  // window 1 lies as layout A, window 2 as layout B, window 3 votes two and two
  const ImageRect windows[3] = {{3, 42, 67, 83}, {13, 180, 57, 244}, {5, 330, 65, 396}};
  for (int dpi : {50, 100}) {
    const Canvas c = film_test::BirchPositive(dpi, windows, {150, 120, 100});
    const Found f = Detect(pix::PositiveFramesBirch, c.picture, dpi);
    ASSERT_EQ(f.result, 3) << dpi;
    const double k = dpi / 50.0;
    auto t = [&](int v) { return static_cast<std::int32_t>(v * k); };
    EXPECT_TRUE(Near(f.frames[0], ImageRect{t(2), t(41), t(67), t(83)}, 0)) << dpi;  // box A
    // Box B is no wider than the measured frame: its edges pulled in.
    EXPECT_TRUE(Near(f.frames[1], ImageRect{c.Px(13) + 1, c.Px(180) + 1, c.Px(57) - 2, c.Px(244) - 2}, 0)) << dpi;
    EXPECT_TRUE(Near(f.frames[2], ImageRect{c.Px(5) + 1, c.Px(330) + 1, c.Px(65) - 2, c.Px(396) - 2}, 0)) << dpi;
  }
  // An empty window (mean 231) is skipped.
  const Canvas c = film_test::BirchPositive(50, windows, {150, 231, 100});
  const Found f = Detect(pix::PositiveFramesBirch, c.picture, 50);
  ASSERT_EQ(f.result, 2);
  EXPECT_EQ(f.frames[1].top, 331);
}

TEST(FilmCedar, ThreeNegativeStripsAndTheFirstFrameBeforeAStrip) {
  for (int dpi : {50, 100, 150}) {
    const Canvas c = film_test::CedarNegative(dpi, 0);
    const Found f = Detect(pix::NegativeFramesCedar, c.picture.AsDib(), dpi);
    ASSERT_EQ(f.result, 6) << dpi;
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(f.frames[i].left, c.Px(30 + 74.5 * (i % 2)), 2 + dpi / 50) << dpi << " frame " << i;
      EXPECT_GE(f.frames[i].top, c.Px(9 + 80 * (i / 2))) << dpi << " frame " << i;
      EXPECT_LE(f.frames[i].bottom, c.Px(67 + 80 * (i / 2))) << dpi << " frame " << i;
    }
  }
  // Brightest phase 37 puts the first centre 0.25 before the strip: half
  // its frame lies inside and it stays; phase 36, 1.25 before: it goes.
  EXPECT_EQ(Detect(pix::NegativeFramesCedar, film_test::CedarMarkedStrips(50, 37).picture, 50).result, 9);
  EXPECT_EQ(Detect(pix::NegativeFramesCedar, film_test::CedarMarkedStrips(50, 36).picture, 50).result, 6);
}

TEST(FilmCedar, PositiveWindowsWidenedToTheirLayouts) {
  const ImageRect windows[2] = {{70, 40, 134, 83}, {82, 140, 123, 207}};
  const Found f = Detect(pix::PositiveFramesCedar, film_test::CedarPositive(50, windows).picture, 50);
  ASSERT_EQ(f.result, 2);
  EXPECT_TRUE(Near(f.frames[0], ImageRect{69, 41, 134, 81}, 0));
  EXPECT_TRUE(Near(f.frames[1], ImageRect{81, 141, 123, 205}, 0));
}

}  // namespace

namespace {

// --- 8 x 10 holder ---------------------------------------------------------

// Where AlderSlides puts slot k's film (units), by kind.
ImageRect AlderFilm(const Canvas& c, int k, int kind) {
  const double mx = (k < 3 ? 102 : 274), my = 60 + 170 * (k % 3) + 9;
  const double w = kind == 1 ? 79 : 53, h = kind == 1 ? 53 : 79;  // a square film reads as portrait
  const double x = mx + (kind == 2 ? 20 : 10), y = my + (kind == 1 ? 20 : 10);
  return Px(c, x, y, x + w, y + h);
}

TEST(FilmAlder, SixSlidesAndEmptySlots) {
  const int slides[6] = {1, 2, 3, 2, 1, 1};
  for (int dpi : {60, 120}) {
    const Canvas c = film_test::AlderSlides(dpi, slides);
    const Found f = Detect(pix::PositiveFramesAlder, c.picture.AsDib(), dpi);
    ASSERT_EQ(f.result, 6) << dpi;
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(Near(f.frames[k], AlderFilm(c, k, slides[k]), 0)) << dpi << " " << k;
  }
  // An empty slot (open light) gives no box; one column of slides nothing.
  const int gap[6] = {1, 2, 1, 2, 0, 1};
  const Canvas c = film_test::AlderSlides(60, gap);
  const Found f = Detect(pix::PositiveFramesAlder, c.picture, 60);
  ASSERT_EQ(f.result, 5);
  EXPECT_TRUE(Near(f.frames[4], AlderFilm(c, 5, 1), 0));
  EXPECT_EQ(Detect(pix::PositiveFramesAlder, film_test::AlderSlides(60, slides, 1).picture, 60).result, 0);
}

TEST(FilmAlder, SheetOfFilm) {
  const Canvas framed = film_test::AlderSheet(60, 158, 174, 80, 72);
  Found f = Detect(pix::PositiveFramesAlder, framed.picture, 60);
  ASSERT_EQ(f.result, 1);
  EXPECT_TRUE(Near(f.frames[0], ImageRect{140, 150, 220, 222}, 0));
  // sheet, lit frame, result: equal window sums (no frame, or one inside
  // both windows), no size class
  const struct {
    double w, h, frameW, frameH;
    int result;
  } cases[] = {{158, 174, 0, 0, 0},   {174, 158, 80, 72, 1},   {120, 174, 80, 72, 0},
               {232, 238, 80, 72, 0}, {232, 238, 130, 135, 1}, {364, 332, 278, 220, 1}};
  for (const auto& k : cases)
    EXPECT_EQ(
        Detect(pix::PositiveFramesAlder, film_test::AlderSheet(60, k.w, k.h, k.frameW, k.frameH).picture, 60).result,
        k.result)
        << k.w << " x " << k.h << " frame " << k.frameW;
  // One row whose edge wanders out by more than 30: not straight.
  Canvas wander = film_test::AlderSheet(60, 158, 174, 80, 72);
  wander.Fill(65, 200, 100, 201, film_test::Rgb{10, 10, 10});
  EXPECT_EQ(Detect(pix::PositiveFramesAlder, wander.picture, 60).result, 0);
}

TEST(FilmAlder, AtScaleOneAndRefusals) {
  const int slides[6] = {1, 2, 1, 2, 1, 2};
  const Picture p = film_test::AlderSlides(60, slides).picture;
  ImageRect out[6];
  const pixrec::ImageView img{p.data.data(), p.bytesPerLine, static_cast<std::int32_t>(p.width),
                              static_cast<std::int32_t>(p.lines), false};
  EXPECT_EQ(pix::AlderPositiveAtScale(img, 1.0f, out), 6);
  EXPECT_TRUE(Near(out[1], ImageRect{122, 249, 175, 328}, 0));
  for (Routine r : {Routine{pix::PositiveFramesAlder}, Routine{pix::NegativeFramesAlder}}) {
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, 479, p.lines, 60, out, 0), -2);
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, 599, 60, out, 0), -2);
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, p.lines, 0, out, 0), -2);
    EXPECT_EQ(r(nullptr, p.bytesPerLine, p.width, p.lines, 60, out, 0), -2);
    EXPECT_EQ(r(p.data.data(), p.bytesPerLine, p.width, p.lines, 60, nullptr, 0), -2);
  }
}

TEST(FilmAlder, NegativeStripsAndANarrowOne) {
  const double widths[3] = {58, 58, 58};
  for (int dpi : {60, 100}) {
    const Canvas c = film_test::AlderStrips(dpi, widths);
    const Found f = Detect(pix::NegativeFramesAlder, c.picture, dpi);
    ASSERT_EQ(f.result, 18) << dpi;
    const int band = static_cast<int>(52 * dpi / 60.0 + 0.5);
    for (int i = 0; i < 18; ++i) {
      EXPECT_EQ(f.frames[i].right - f.frames[i].left + 1, band) << dpi << " frame " << i;
      EXPECT_NEAR(f.frames[i].top, c.Px(35 + 89.3 * (i % 6)), 2 + dpi / 30) << dpi << " frame " << i;
    }
  }
  // found two columns narrower than drawn: 51 of the 52 needed
  const double narrow[3] = {58, 53, 58};
  const Found f = Detect(pix::NegativeFramesAlder, film_test::AlderStrips(60, narrow).picture, 60);
  ASSERT_EQ(f.result, 12);
  EXPECT_GT(f.frames[6].left, 300);
  // A lit bar: not this holder.
  Canvas lit = film_test::AlderStrips(60, widths);
  lit.Fill(150, 100, 190, 300, film_test::kLight);
  EXPECT_EQ(Detect(pix::NegativeFramesAlder, lit.picture, 60).result, -1);
}

// --- holder choice -----------------------------------------------------------

TEST(FilmEntry, ChoosesByHolderSizeAndKind) {
  const Picture slides = film_test::Slides5x7(50, kSlideMeans, kSlideLie).picture;
  const Picture birch = film_test::BirchNegative(50, 4).picture;
  ImageRect out[pixrec::kFramesMost], direct[pixrec::kFramesMost];
  auto entry = [&](const Picture& p, int dpi, FilmHolderSize h) {
    return pix::AutoRegionEntry(p.data.data(), p.bytesPerLine, p.width, p.lines, dpi, out, 0, &h);
  };
  EXPECT_EQ(entry(slides, 50, {5.003f, 7.004f, 1}), 6);
  EXPECT_EQ(entry(slides, 50, {5.2f, 7.0f, 1}), 0);
  EXPECT_EQ(entry(slides, 50, {4.996f, 6.996f, 1}), 6);
  for (FilmHolderSize h :
       {FilmHolderSize{5, 7, 3}, FilmHolderSize{1.418f, 8.3f, 3}, FilmHolderSize{4, 5, 0}, FilmHolderSize{8, 10, 3}})
    EXPECT_EQ(entry(slides, 50, h), 0) << h.width;
  // The strip holder's negative routine, passed through as it answers.
  ASSERT_EQ(entry(birch, 50, {1.418f, 8.3f, 2}), 4);
  ASSERT_EQ(pix::NegativeFramesBirch(birch.data.data(), birch.bytesPerLine, birch.width, birch.lines, 50, direct, 0),
            4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(out[i], direct[i], 0)) << i;
  EXPECT_EQ(entry(birch, 0, {1.418f, 8.3f, 2}), -2);
  EXPECT_EQ(entry(slides, 50, {8, 10, 1}), -2);  // too small for the 8 x 10 holder
  // Null addresses: 0.
  const FilmHolderSize h{5, 7, 1};
  EXPECT_EQ(
      pix::AutoRegionEntry(slides.data.data(), slides.bytesPerLine, slides.width, slides.lines, 50, out, 0, nullptr),
      0);
  EXPECT_EQ(pix::AutoRegionEntry(nullptr, slides.bytesPerLine, slides.width, slides.lines, 50, out, 0, &h), 0);
  EXPECT_EQ(
      pix::AutoRegionEntry(slides.data.data(), slides.bytesPerLine, slides.width, slides.lines, 50, nullptr, 0, &h), 0);
}

}  // namespace
