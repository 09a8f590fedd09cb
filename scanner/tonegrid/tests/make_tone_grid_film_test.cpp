// MakeToneGrid's image steps: film analysis, faded-colour restoration, the
// film chains and the clipping of the rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scanner/tonegrid/core/faded_color.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/tests/test_support.h"
#include "shared/memory.h"

namespace {

using namespace tonegrid;
using tgtest::NewSet;
using tgtest::TestImage;

// Runs the whole MakeToneGrid call with film and restoration settings and compares the resulting
// tables, histograms and settings. A Preview holds the bottom-up bytes of a test image, FilmRecord
// and Record build the settings, and Block copies tables out of a set so that two runs can be
// compared. Most checks set one run against another that differs in a single setting. The call can
// write into the settings it is given, so tests that need the old values copy them first.
const pixrec::ImageView kNoImage = {nullptr, 0, 0, 0, true};

// A bottom-up B, G, R preview as the scan dialog hands it over.
struct Preview {
  explicit Preview(const TestImage& picture)
      : width(picture.width), height(picture.height), bytesPerLine(picture.bytesPerLine), bytes(picture.BottomUp()) {}
  // The view points into bytes, so the Preview has to live until the call returns.
  pixrec::ImageView View() const { return {bytes.data(), bytesPerLine, width, height, true}; }
  std::int32_t width, height, bytesPerLine;
  std::vector<std::uint8_t> bytes;
};

ToneSettings FilmRecord(std::uint8_t restoration) {
  ToneSettings s = DefaultToneSettings();
  s.sourceType = 4;
  s.restorationMode = restoration;
  s.filmParameterSet = 5;
  return s;
}

// Relies on the tables lying one after another, each with t.entries values. Without arguments it
// copies them all, so one comparison covers the whole set.
std::vector<std::uint16_t> Block(const TableSet& t, int first = 0, int count = kTableCount) {
  const std::uint16_t* p = t.Table(first);
  return std::vector<std::uint16_t>(p, p + count * static_cast<std::size_t>(t.entries));
}

// Reads 48 bytes from each pointer, so both must point to the start of a restorationLevels array.
// Gamma has to match bit for bit.
bool RecordsEqual(const ToneLevelRecord* a, const ToneLevelRecord* b) { return std::memcmp(a, b, 48) == 0; }

class FilmCall : public ::testing::Test {
 protected:
  Preview preview{tgtest::NegativeOf(160, 120)};
};

TEST_F(FilmCall, SourceFourWithoutImageIsAReflectiveCall) {
  auto film = NewSet(10), reflective = NewSet(10);
  ToneSettings s = FilmRecord(4);
  // A setting off its default, so that the two sets do not match merely because nothing was
  // changed.
  s.brightness = 20;
  MakeToneGrid(*film, kNoImage, nullptr, s);
  ToneSettings r = s;
  r.sourceType = 1;
  MakeToneGrid(*reflective, kNoImage, nullptr, r);
  // Compares the tables that come before the scan curves.
  EXPECT_EQ(Block(*film, 0, kScanCurves), Block(*reflective, 0, kScanCurves));
  EXPECT_EQ(film->negativeFilm, 0u);
  EXPECT_EQ(film->filmHistogram[0][200], 0u);
  // Without an image no film analysis runs, and the film tables from kFilmGain up to kCis stay at
  // identity.
  for (int t = kFilmGain; t < kCis; ++t) EXPECT_TRUE(tgtest::IsIdentity(*film, t)) << t;
}

TEST_F(FilmCall, AnalysesTheNegative) {
  // The negative-film file's limits hold the automatic levels.
  auto set = NewSet(10);
  tgtest::LoadFiles(*set, false);
  ToneSettings s = FilmRecord(0);
  MakeToneGrid(*set, preview.View(), nullptr, s);
  EXPECT_EQ(set->negativeFilm, 1u);
  std::uint64_t counted = 0;
  for (std::uint32_t c : set->filmHistogram[0]) counted += c;
  // 90 % of the 19200 pixels is 17280; losing about 2 % at each end leaves some 18400, well above
  // that bound.
  EXPECT_GT(counted, 160u * 120 * 9 / 10);  // 2 % clipped at either end of R
  EXPECT_GT(set->autoLevels[5], set->autoLevels[4]);
  // The film tables invert: dense film (low levels) becomes bright.
  for (int c = 0; c < 3; ++c) {
    EXPECT_GT(set->Table(kFilmCombined + c)[100], set->Table(kFilmCombined + c)[900]) << c;
    EXPECT_FALSE(tgtest::IsIdentity(*set, kFilmLevel + c)) << c;
    EXPECT_FALSE(tgtest::IsIdentity(*set, kFilmGamma + c)) << c;
  }
  // The last chain table takes the green film table first and then the combined master: entry 300
  // goes through kFilmCombined + 1, and its result is the index into kCombined + 3.
  EXPECT_EQ(set->Table(kFilmChain + 3)[300], set->Table(kCombined + 3)[set->Table(kFilmCombined + 1)[300]]);
  EXPECT_EQ(set->rebuild, 0u);

  // Without the automatic film levels flag, the level and gamma groups end
  // at identity.
  s.autoFilmLevelFlag = 0;
  // The same set is used again on purpose: its level and gamma tables are filled from the first
  // call, so identity now means that this call reset them.
  MakeToneGrid(*set, preview.View(), nullptr, s);
  for (int c = 0; c < 3; ++c) {
    EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmLevel + c)) << c;
    EXPECT_TRUE(tgtest::IsIdentity(*set, kFilmGamma + c)) << c;
  }
}

TEST_F(FilmCall, RectangleBeyondTheImageIsTheWholeImage) {
  auto whole = NewSet(10), beyond = NewSet(10);
  ToneSettings a = FilmRecord(4), b = FilmRecord(4);
  MakeToneGrid(*whole, preview.View(), nullptr, a);
  // Reaches past all four sides; after clipping, both the tables and the counts must equal those
  // of a call without a rectangle.
  const ImageRect r = {-5, -5, preview.width + 10, preview.height + 10};
  MakeToneGrid(*beyond, preview.View(), &r, b);
  EXPECT_EQ(Block(*whole), Block(*beyond));
  EXPECT_EQ(std::memcmp(whole->filmHistogram, beyond->filmHistogram, sizeof whole->filmHistogram), 0);
}

TEST_F(FilmCall, ColourCorrectionChangesTheFilmTables) {
  auto plain = NewSet(10), corrected = NewSet(10);
  ToneSettings a = FilmRecord(0), b = FilmRecord(4);
  MakeToneGrid(*plain, preview.View(), nullptr, a);
  MakeToneGrid(*corrected, preview.View(), nullptr, b);
  EXPECT_NE(Block(*plain, kFilmCombined, 3), Block(*corrected, kFilmCombined, 3));
  // The nine tables from kFilmGain on do not depend on the restoration mode; the correction comes
  // in only where they are combined.
  EXPECT_EQ(Block(*plain, kFilmGain, 9), Block(*corrected, kFilmGain, 9));
}

// The record's invert flag turns the film output: without the negative-film
// file by inverting the film chain (scan requests only), with it through the
// negative scan curves, at once (the current settings still hold the
// previous flag when the histogram is counted without the file's curves).
TEST_F(FilmCall, InvertFlagTurnsTheFilmOutput) {
  // files read; device-tables flag; table that turns
  const struct {
    bool files;
    std::uint32_t deviceTables;
    int table;
  } cases[] = {{false, 1, kFilmChain + 3}, {true, 0, kScanCurves + 1}};
  for (const auto& c : cases) {
    auto plain = NewSet(8), inverted = NewSet(8);
    if (c.files) {
      tgtest::LoadFiles(*plain, true);
      tgtest::LoadFiles(*inverted, true);
    }
    ToneSettings a = FilmRecord(0);
    a.deviceTables = c.deviceTables;
    a.scanCurveFlag = 0;
    // Copied before either call, so the two records differ in the invert flag alone.
    ToneSettings b = a;
    b.invert = 1;
    MakeToneGrid(*plain, preview.View(), nullptr, a);
    MakeToneGrid(*inverted, preview.View(), nullptr, b);
    // Both sets are 8-bit, so a turned value is 255 minus the plain one; the two ends and one
    // middle entry are checked.
    for (int i : {0, 77, 255}) EXPECT_EQ(inverted->Table(c.table)[i], 255 - plain->Table(c.table)[i]) << c.table;
  }
}

class Restoration : public ::testing::Test {
 protected:
  ToneSettings Record(std::uint32_t deviceTables) const {
    ToneSettings s = DefaultToneSettings();
    s.restorationMode = 1;
    s.deviceTables = deviceTables;
    // These values differ from what analysing the gray picture gives (100, 102 and 1.2), so a test
    // can tell stored records from analysed ones.
    for (int c = 0; c < 4; ++c) s.restorationLevels[c] = {10, 200, 0, 255, 0.8f};
    return s;
  }
  // Must be declared before preview, which is built from it. One level, 100, in all pixels makes
  // the analysis result easy to predict.
  const TestImage gray{101, 101, [](int, int, std::uint8_t* p) { p[0] = p[1] = p[2] = 100; }};
  Preview preview{gray};
};

TEST_F(Restoration, StoredRecordsForScanRequests) {
  auto set = NewSet(8), reference = NewSet(8);
  ToneSettings s = Record(1);
  const ToneSettings before = s;
  MakeToneGrid(*set, preview.View(), nullptr, s);
  EXPECT_TRUE(RecordsEqual(s.restorationLevels, before.restorationLevels));
  // With deviceTables set the preview is not analysed: the faded group has to equal the one made
  // directly from the stored records.
  MakeFadedTables(*reference, before.restorationLevels);
  EXPECT_EQ(Block(*set, kFaded, 4), Block(*reference, kFaded, 4));
}

TEST_F(Restoration, AnalysisWritesTheRecords) {
  auto set = NewSet(8);
  ToneSettings s = Record(0);
  MakeToneGrid(*set, preview.View(), nullptr, s);
  for (int c = 0; c < 3; ++c) {
    // The single level 100 becomes the range 100 to 102, so the ends never meet. The unary plus
    // hands the macro a temporary value instead of a reference to the record's field.
    EXPECT_EQ(+s.restorationLevels[c].inputLow, 100) << c;
    EXPECT_EQ(+s.restorationLevels[c].inputHigh, 102) << c;
    EXPECT_FLOAT_EQ(+s.restorationLevels[c].gamma, 1.2f) << c;
  }
  // The set keeps the analysed records as well, not the ones that were passed in.
  EXPECT_TRUE(RecordsEqual(set->current.restorationLevels, s.restorationLevels));
  // Entries below the range go to 0 and those above it to 255, as 99 and 103 show.
  EXPECT_EQ(set->Table(kFaded)[99], 0);
  EXPECT_EQ(set->Table(kFaded)[103], 255);
  // The faded group reaches the combined tables.
  EXPECT_EQ(set->Table(kCombined)[99], 0);
}

TEST_F(Restoration, WithoutImageTheRecordsStay) {
  auto set = NewSet(8);
  // A rebuild or reset of the faded group would wipe these marks, so finding them again proves
  // that it was skipped.
  tgtest::MarkTables(*set, kFaded, 4, 2);
  const auto marked = Block(*set, kFaded, 4);
  ToneSettings s = Record(10);
  const ToneSettings before = s;
  MakeToneGrid(*set, kNoImage, nullptr, s);
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
  EXPECT_EQ(Block(*set, kFaded, 4), marked);
}

TEST_F(Restoration, NoMemoryForTheCopyStopsTheCall) {
  auto set = NewSet(8);
  ToneSettings first = DefaultToneSettings();
  // A complete call first gives the set known current settings, against which a half-done copy can
  // be seen.
  MakeToneGrid(*set, kNoImage, nullptr, first);
  ToneSettings s = Record(0);
  s.sourceType = 2;
  s.brightness = 40;
  const ToneSettings before = s;
  // Armed just before the call and set back to 0 just after it, so the failure meets MakeToneGrid
  // and neither the set-up nor the checks.
  mem::FailNth(mem::Kind::kHeap, 1);
  MakeToneGrid(*set, preview.View(), nullptr, s);
  mem::FailNth(mem::Kind::kHeap, 0);
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0);
  EXPECT_EQ(+set->current.sourceType, 2);    // the head was copied
  EXPECT_EQ(+set->current.brightness, 0.0);  // the rest was not
  // The brightness of 40 never reached the tables, because the call stopped before building them.
  EXPECT_TRUE(tgtest::IsIdentity(*set, kBrightContrast));
}

}  // namespace
