// The film frame exports of PixCoreS.dll under Wine: argument handling,
// argument words, a drawn holder through each routine and the dispatcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "film_testkit.h"
#include "scanner/imaging/tests/dll_binding.h"

namespace {

using film_test::Picture;
using pixcores_test::Bind;

// Runs the eight film routines and their common entry on drawn film holders, first with arguments
// that must be refused and then with holders whose frame count is known. The routines share one
// signature, so a name from a table is enough to bind and call each of them. They return the
// number of frames and write the rectangles into the caller's array, while the dispatcher returns
// a status and puts the count into its record.
const char* const kRoutines[8] = {"TPOPositiveAutoRegion",      "TPONegativeAutoRegion",
                                  "TPOPositiveAutoRegionBirch", "TPONegativeAutoRegionBirch",
                                  "TPOPositiveAutoRegionCedar", "TPONegativeAutoRegionCedar",
                                  "TPOPositiveAutoRegionAlder", "TPONegativeAutoRegionAlder"};

TEST(DllFilm, RefusalsAnswerMinusTwo) {
  // One picture serves all eight routines, because the answer here must depend on the bad argument
  // and not on the kind of holder.
  const Picture p = film_test::BirchNegative(100, 4).picture;
  ImageRect out[pixrec::kFramesMost];
  for (const char* name : kRoutines) {
    const auto fn = Bind<PFN_FilmRegion>(name);
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_EQ(fn(nullptr, p.bytesPerLine, p.width, p.lines, 100, out, 0), -2) << name;
    EXPECT_EQ(fn(p.data.data(), p.bytesPerLine, p.width, p.lines, 100, nullptr, 0), -2) << name;
    EXPECT_EQ(fn(p.data.data(), p.bytesPerLine, p.width, p.lines, 0, out, 0), -2) << name;
    // One byte less than a row of 3-byte pixels needs: a width of 100 takes 300 bytes, so 299
    // would be refused.
    EXPECT_EQ(fn(p.data.data(), 3 * p.width - 1, p.width, p.lines, 100, out, 0), -2) << name;
  }
  const auto entry = Bind<PFN_TPOAutoRegionEntry>("TPOAutoRegionEntry");
  const FilmHolderSize strip{1.418f, 8.3f, pixrec::FILM_NEGATIVE};
  // The entry answers 0 frames for a missing holder or picture, unlike the -2 of the routines, but
  // a dpi of 0 still gives -2.
  EXPECT_EQ(entry(p.data.data(), p.bytesPerLine, p.width, p.lines, 100, out, 0, nullptr), 0);
  EXPECT_EQ(entry(nullptr, p.bytesPerLine, p.width, p.lines, 100, out, 0, &strip), 0);
  EXPECT_EQ(entry(p.data.data(), p.bytesPerLine, p.width, p.lines, 0, out, 0, &strip), -2);
}

TEST(DllFilm, DrawnHoldersThroughTheExports) {
  const bool lie[6] = {true, false, true, false, true, false};
  const int slides[6] = {1, 2, 1, 2, 1, 2};
  const ImageRect birchWindows[3] = {{3, 42, 67, 83}, {13, 180, 57, 244}, {5, 330, 65, 396}};
  const ImageRect cedarWindows[2] = {{70, 40, 134, 83}, {82, 140, 123, 207}};
  const double widths[3] = {58, 58, 58};
  // export, preview (bottom-up, as the scan dialog holds them), dpi, frames
  const struct {
    const char* name;
    // Held by value, so the pixels outlive the temporary holder that each table row is drawn from.
    Picture picture;
    // The dpi must be the one the holder was drawn at, since it relates pixels to film sizes.
    int dpi, frames;
  } cases[] = {
      {"TPOPositiveAutoRegion", film_test::Slides5x7(100, {90, 120, 150, 90, 120, 150}, lie).picture.AsDib(), 100, 6},
      {"TPONegativeAutoRegion", film_test::Strips5x7(100, true, 25).picture.AsDib(), 100, 6},
      {"TPOPositiveAutoRegionBirch", film_test::BirchPositive(100, birchWindows, {150, 120, 100}).picture.AsDib(), 100,
       3},
      {"TPONegativeAutoRegionBirch", film_test::BirchNegative(100, 4).picture.AsDib(), 100, 4},
      {"TPOPositiveAutoRegionCedar", film_test::CedarPositive(100, cedarWindows).picture.AsDib(), 100, 2},
      {"TPONegativeAutoRegionCedar", film_test::CedarNegative(100, 0).picture.AsDib(), 100, 6},
      {"TPOPositiveAutoRegionAlder", film_test::AlderSlides(60, slides).picture.AsDib(), 60, 6},
      {"TPONegativeAutoRegionAlder", film_test::AlderStrips(60, widths).picture.AsDib(), 60, 18},
  };
  for (const auto& c : cases) {
    // One slot more than the most frames possible, so the slot after the last frame exists even
    // for a full holder. The -7 marks slots that were not written.
    std::vector<ImageRect> out(pixrec::kFramesMost + 1, ImageRect{-7, -7, -7, -7});
    const Picture& p = c.picture;
    // The orientation word travels in its low 8 bits.
    EXPECT_EQ(Bind<PFN_FilmRegion>(c.name)(p.data.data(), p.bytesPerLine, p.width, p.lines, c.dpi, out.data(), 0x301),
              c.frames)
        << c.name;
    // With 18 frames, for example, slots 0 to 17 are filled and slot 18 must keep its -7.
    EXPECT_EQ(out[static_cast<std::size_t>(c.frames)].left, -7) << c.name;
  }
}

TEST(DllFilm, DispatcherCodes) {
  const Picture p = film_test::BirchNegative(100, 4).picture;
  // Zeroed, which leaves the orientation at top-down. That matches this picture, which isn't
  // turned into a bottom-up copy.
  ImageProcessInfoEx ex{};
  ex.info.bytesPerLine = p.bytesPerLine;
  ex.info.width = p.width;
  ex.info.bandLines = p.lines;
  ImageRect out[pixrec::kFramesMost];
  const FilmHolderSize strip{1.418f, 8.3f, pixrec::FILM_NEGATIVE};
  const ImageRect* frames = out;
  const FilmHolderSize* holder = &strip;
  // The dpi at 0, the address of the frames at 4, that of the holder after it and the frame count
  // last. With 4-byte pointers the offsets are 0, 4, 8 and 12. Wider pointers would not be aligned
  // there, hence the copies by memcpy.
  std::uint8_t record[4 + 2 * sizeof(void*) + 4] = {};
  const std::int32_t dpi = 100;
  std::memcpy(record, &dpi, 4);
  std::memcpy(record + 4, &frames, sizeof frames);
  std::memcpy(record + 4 + sizeof frames, &holder, sizeof holder);
  auto* src = const_cast<std::uint8_t*>(p.data.data());
  const auto ex3009 = Bind<PFN_DoIPSpecificEx>("DoIPSpecificEx");
  // The 0 is a status. The four frames found are reported only in the last four bytes of the
  // record.
  ASSERT_EQ(ex3009(src, nullptr, &ex, 3009, sizeof record, record), 0);
  std::int32_t stored;
  std::memcpy(&stored, record + 4 + 2 * sizeof(void*), 4);
  EXPECT_EQ(stored, 4);
  // The plain export does not know 3005 to 3009.
  EXPECT_EQ(Bind<PFN_DoIPSpecific>("DoIPSpecific")(src, src, &ex.info, 3006, 4 + sizeof(void*) + 4, record), 13);
}

}  // namespace
