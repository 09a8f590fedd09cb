// ToneGrid.dll under Wine: the 50 exports bound by name, and the scan
// dialog's calls through them on generated table files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tonegrid/tonegrid_api.h"
#include "shared/win/proc_lookup.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace {

// The 48 names the scan dialog binds, in its order, then the other two.
const char* const kNames[] = {
    "NewToneGrid",         "FreeToneGrid",        "GetTableBit",         "InitTable",
    "GetTable",            "GetTableW",           "CombineOneTable",     "SetTPONegativeFlag",
    "MakeTPOGainTable",    "MakeTPOGainTableW",   "MakeTPOLevelTable",   "MakeTPOLevelTableW",
    "MakeTPOGammaTable",   "ResetTPOLevel",       "TPOAutoLevel",        "AdjustTPOAutoLevel",
    "TPOAutoLumiGamma",    "ResetTPOHistogram",   "GetTPOHistogram",     "StatistTPOHistogram",
    "MakeCISTable",        "MakeLevelTable",      "MakeLevelTableW",     "MakeCurveTable",
    "MakeCurveTableW",     "MakeColorBalanceTable", "MakeColorAdjustTable", "MakeBrightContrastTable",
    "MakeChromaTable",     "MakeFlavorTable",     "ResetMapHistogram",   "GetMapHistogram",
    "StatistMapHistogram", "HLStoRGB",            "SetDefGammaTable",    "SetDefCurveTable",
    "SetDefCurveTableEx",  "SetDefTableFlag",     "TPOAutoLumiGammaEx",  "TPOAWB",
    "MakeDefCurveTable",   "MakeDefCurveTableW",  "SetOriginal",         "ReadTable",
    "MakeToneGrid",        "LUT3DConvertImage",   "LUT3DConvertImageW",  "ReadTableEx",
    "GetAutoParameter",    "MakeFadedColorTable",
};
// Fails the build when a name is added or dropped without changing the count, so the list cannot
// shrink unnoticed.
static_assert(sizeof kNames / sizeof kNames[0] == 50);

// Member initialisers run in declaration order, and each lookup uses module, so module must stay
// the first member. Tests assert that module is not null before they call through the pointers.
struct Dll {
  HMODULE module = LoadLibraryA("ToneGrid.dll");
  PFN_NewToneGrid NewToneGrid = qwin::ProcAddress<PFN_NewToneGrid>(module, "NewToneGrid");
  PFN_FreeToneGrid FreeToneGrid = qwin::ProcAddress<PFN_FreeToneGrid>(module, "FreeToneGrid");
  PFN_GetTableBit GetTableBit = qwin::ProcAddress<PFN_GetTableBit>(module, "GetTableBit");
  PFN_GetTable GetTable = qwin::ProcAddress<PFN_GetTable>(module, "GetTable");
  PFN_GetTableW GetTableW = qwin::ProcAddress<PFN_GetTableW>(module, "GetTableW");
  PFN_MakeLevelTable MakeLevelTable = qwin::ProcAddress<PFN_MakeLevelTable>(module, "MakeLevelTable");
  PFN_MakeCurveTable MakeCurveTable = qwin::ProcAddress<PFN_MakeCurveTable>(module, "MakeCurveTable");
  PFN_CombineOneTable CombineOneTable = qwin::ProcAddress<PFN_CombineOneTable>(module, "CombineOneTable");
  PFN_HLStoRGB HLStoRGB = qwin::ProcAddress<PFN_HLStoRGB>(module, "HLStoRGB");
  PFN_MakeBrightContrastTable MakeBrightContrastTable =
      qwin::ProcAddress<PFN_MakeBrightContrastTable>(module, "MakeBrightContrastTable");
  PFN_ResetMapHistogram ResetMapHistogram = qwin::ProcAddress<PFN_ResetMapHistogram>(module, "ResetMapHistogram");
  PFN_StatistMapHistogram StatistMapHistogram =
      qwin::ProcAddress<PFN_StatistMapHistogram>(module, "StatistMapHistogram");
  PFN_GetMapHistogram GetMapHistogram = qwin::ProcAddress<PFN_GetMapHistogram>(module, "GetMapHistogram");
  PFN_ReadTable ReadTable = qwin::ProcAddress<PFN_ReadTable>(module, "ReadTable");
  PFN_ReadTableEx ReadTableEx = qwin::ProcAddress<PFN_ReadTableEx>(module, "ReadTableEx");
  PFN_MakeToneGrid MakeToneGrid = qwin::ProcAddress<PFN_MakeToneGrid>(module, "MakeToneGrid");
  PFN_LUT3DConvertImage LUT3DConvertImage = qwin::ProcAddress<PFN_LUT3DConvertImage>(module, "LUT3DConvertImage");
  PFN_SetTPONegativeFlag SetTPONegativeFlag =
      qwin::ProcAddress<PFN_SetTPONegativeFlag>(module, "SetTPONegativeFlag");
  PFN_MakeTPOGainTable MakeTPOGainTable = qwin::ProcAddress<PFN_MakeTPOGainTable>(module, "MakeTPOGainTable");
  PFN_MakeTPOGammaTable MakeTPOGammaTable = qwin::ProcAddress<PFN_MakeTPOGammaTable>(module, "MakeTPOGammaTable");
  PFN_ResetTPOHistogram ResetTPOHistogram = qwin::ProcAddress<PFN_ResetTPOHistogram>(module, "ResetTPOHistogram");
  PFN_StatistTPOHistogram StatistTPOHistogram =
      qwin::ProcAddress<PFN_StatistTPOHistogram>(module, "StatistTPOHistogram");
  PFN_TPOAutoLevel TPOAutoLevel = qwin::ProcAddress<PFN_TPOAutoLevel>(module, "TPOAutoLevel");
  PFN_AdjustTPOAutoLevel AdjustTPOAutoLevel =
      qwin::ProcAddress<PFN_AdjustTPOAutoLevel>(module, "AdjustTPOAutoLevel");
  PFN_TPOAutoLumiGammaEx TPOAutoLumiGammaEx =
      qwin::ProcAddress<PFN_TPOAutoLumiGammaEx>(module, "TPOAutoLumiGammaEx");
  PFN_TPOAWB TPOAWB = qwin::ProcAddress<PFN_TPOAWB>(module, "TPOAWB");
  PFN_GetAutoParameter GetAutoParameter = qwin::ProcAddress<PFN_GetAutoParameter>(module, "GetAutoParameter");
  PFN_MakeFadedColorTable MakeFadedColorTable =
      qwin::ProcAddress<PFN_MakeFadedColorTable>(module, "MakeFadedColorTable");
};

const Dll& TheDll() {
  // The library is loaded at the first call and shared by all tests in the process; the tests keep
  // their state apart through their own handles.
  static const Dll dll;
  return dll;
}

// A fresh folder for generated table files.
std::string TempFolder(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = std::string(temp) + name + "\\";
  // The result is ignored on purpose of reuse: when the folder already exists the call fails, and
  // the old folder is used with whatever it holds. WriteBytes then replaces files of the same
  // name.
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The ASSERT macros need a void function and leave only this one, so a caller goes on after a
// failed write, with the test already marked as failed.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the length check, because a failing ASSERT returns at once and would leave the
  // handle open.
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size());
}

// A job record as the scan dialog fills it for display: colour, no user
// adjustment, bottom-up previews, every engine table switch on.
ToneSettings DisplayRecord(std::uint16_t source) {
  ToneSettings s;
  // Clears padding as well as fields. It also supplies the first curve point, (0, 0), so the code
  // below sets only the second one to get a straight curve.
  std::memset(&s, 0, sizeof s);
  s.channelMode = 2;
  s.sourceType = source;
  s.bottomUp = 1;
  s.filmParameterSet = 5;
  s.lightness = 0.5;
  for (int c = 0; c < 4; ++c) {
    s.levels[c] = {0, 255, 0, 255, 1.0f};
    s.curves[c].pointCount = 2;
    s.curves[c].points[1] = {255, 255};
  }
  s.scanCurveFlag = s.colorGridFlag = s.filmGainFlag = s.autoFilmLevelFlag = 1;
  return s;
}

// The identity flag asks for neutral tables, which let the conversion test predict exact pixels.
// The film fixture passes false and checks only the shape of the result.
std::vector<std::uint8_t> FileOf(tonefilegen::Kind kind, int depth, bool identity) {
  tonefilegen::FileSpec file_shape;
  file_shape.kind = kind;
  file_shape.depth = depth;
  file_shape.identity = identity;
  return tonefilegen::BuildFile(file_shape);
}

TEST(ToneGridDll, ExportsEveryName) {
  ASSERT_NE(TheDll().module, nullptr);
  // Uses EXPECT, not ASSERT, so one run reports every missing name.
  for (const char* name : kNames)
    EXPECT_NE(qwin::ProcAddress<FARPROC>(TheDll().module, name), nullptr) << name;
}

TEST(ToneGridDll, TablesThroughTheExports) {
  const Dll& d = TheDll();
  ASSERT_NE(d.module, nullptr);
  // A handle value that is not null and not real, so that the comparison with h proves the call
  // wrote to out.
  ToneGridHandle out = reinterpret_cast<ToneGridHandle>(1);
  // Asking for 4 bits gives an 8-bit set, as the GetTableBit check shows.
  ToneGridHandle h = d.NewToneGrid(&out, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(out, h);
  EXPECT_EQ(d.GetTableBit(h), 8);
  // Room for four tables of 1024 entries. Reading at 10 bits spreads the 8-bit table over the
  // longer one: entry 1023 holds 255 and entry 401 holds 100, about a quarter of its index.
  std::vector<std::uint8_t> bytes(4 * 1024);
  EXPECT_EQ(d.GetTable(h, bytes.data(), 10, 0x1), 0);
  EXPECT_EQ(bytes[1023], 255);
  EXPECT_EQ(bytes[401], 100);
  // 64-bit reals by value.
  d.MakeLevelTable(h, 0, 255, 0, 255, 1.5, 0);
  std::vector<std::uint16_t> level(4 * 256);
  d.GetTableW(h, level.data(), 8, 0x1);
  // Gamma 1.5 raises entry / 255 to the power 1 / 1.5: entry 16 gives 40.3 and entry 128 gives
  // 161.1, both truncated. A gamma passed at the wrong width would change these values.
  EXPECT_EQ(level[16], 40);
  EXPECT_EQ(level[128], 161);
  std::int32_t r = -1, g = -1, b = -1;
  d.HLStoRGB(h, 0.5, 0.5, 1.0, &r, &g, &b, 8);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 121);
  EXPECT_EQ(b, 0);
  d.MakeBrightContrastTable(h, 0, 50);
  // Code 16 runs the main chain, and mask 0x80 reads its result. The level gamma was made for
  // channel 0 only, so G shows the contrast table by itself.
  d.CombineOneTable(h, 16);
  d.GetTable(h, bytes.data(), 8, 0x80);
  EXPECT_EQ(bytes[256 + 100], 73);  // G: brightness/contrast only
  EXPECT_EQ(d.SetTPONegativeFlag(h, 1), 1);
  // A null handle is refused by every export.
  EXPECT_EQ(d.GetTableBit(nullptr), 0);
  EXPECT_EQ(d.GetMapHistogram(nullptr, 0), nullptr);
  // Freeing a real handle returns 0 as well, so this result does not tell a refusal from a
  // success.
  EXPECT_EQ(d.FreeToneGrid(nullptr), 0);
  EXPECT_EQ(d.FreeToneGrid(h), 0);
}

TEST(ToneGridDll, TableFilesMakeToneGridAndConversion) {
  const Dll& d = TheDll();
  ASSERT_NE(d.module, nullptr);
  const std::string dir = TempFolder("tonegrid_dll_test");
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative})
    WriteBytes(dir + tonefilegen::FileName("TX6200A", kind, false), FileOf(kind, 8, true));
  WriteBytes(dir + "short.bin", std::vector<std::uint8_t>(1000));

  ToneGridHandle h = d.NewToneGrid(nullptr, 8);
  ASSERT_NE(h, nullptr);
  std::vector<std::uint8_t> px = {10, 100, 250, 0, 128, 255};
  // Before any grid is made the conversion is refused with 0. It must leave px alone, since the
  // same six bytes are the input of the successful call further down.
  EXPECT_EQ(d.LUT3DConvertImage(h, px.data(), 6, 2, 1, 0), 0);
  EXPECT_EQ(d.ReadTable(h, (dir + "short.bin").c_str(), (dir + "short.bin").c_str()), 0);
  EXPECT_EQ(d.ReadTableEx(h, 7, dir.c_str(), "missing"), 0);
  // All three generated kinds are in the folder by now. The two failed reads before this one do
  // not keep the handle from loading them.
  EXPECT_EQ(d.ReadTableEx(h, 7, dir.c_str(), "TX6200A"), 1);

  // Display tables of a colour job: curves then the identity grid; the
  // contrast stretch is folded into the grid.
  ToneSettings s;
  std::memset(&s, 0, sizeof s);
  s.channelMode = 2;
  s.sourceType = 1;
  s.bottomUp = 1;
  s.lightness = 0.5;
  s.contrast = 50;
  for (int c = 0; c < 4; ++c) {
    s.levels[c] = {0, 255, 0, 255, 1.0f};
    s.curves[c].pointCount = 2;
    s.curves[c].points[1] = {255, 255};
  }
  s.scanCurveFlag = 1;
  s.colorGridFlag = 1;
  d.MakeToneGrid(h, nullptr, 0, 0, 0, nullptr, &s);
  EXPECT_EQ(d.LUT3DConvertImage(h, px.data(), 6, 2, 1, 1), 1);
  // The curves and the grid are neutral, so contrast 50 alone decides: 10 becomes 0, 100 becomes
  // 73, 128 becomes 129 and 250 becomes 255.
  const std::uint8_t want[] = {0, 73, 255, 0, 129, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(px[i], want[i]) << i;

  // Bounds are inclusive and in pixels: left, top, right, bottom. The image is only 2 pixels wide,
  // so the right edge of 5 is cut back and only the second pixel counts, whose middle byte, G, is
  // 129.
  const ImageRect rect = {1, 0, 5, 0};
  d.StatistMapHistogram(h, px.data(), 6, 2, 1, &rect, 0, 1);
  EXPECT_EQ(d.GetMapHistogram(h, 1)[129], 1u);
  d.FreeToneGrid(h);
}

// A gray wedge of 16 steps (4 columns each) from black to white, as a
// colour negative on an orange base, bottom-up B, G, R as the film unit's
// previews arrive.
struct NegativeWedge {
  // A row is 3 x 64 = 192 bytes, already a multiple of 4, so there is no padding and the image can
  // be walked as one run of pixels.
  static constexpr int kSteps = 16, kWidth = 4 * kSteps, kHeight = 24, kBytesPerLine = 3 * kWidth;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kBytesPerLine * kHeight);
  NegativeWedge() {
    static const int kBase[3] = {235, 170, 120};  // R, G, B
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Integer division gives the step number 0..15, and 17 x 15 = 255, so the steps cover the
        // full range evenly.
        const int scene = 17 * (x / 4);
        std::uint8_t* p = &bytes[y * kBytesPerLine + 3 * x];
        // Brighter scene steps give darker bytes, as on a negative. R runs from 12 + 235 = 247
        // down to 12 + 235 x 51 / 255 = 59, so no channel leaves the byte range. The index 2 - c
        // stores R, G, B as B, G, R.
        for (int c = 0; c < 3; ++c) p[2 - c] = static_cast<std::uint8_t>(12 + kBase[c] * (255 - 4 * scene / 5) / 255);
      }
  }
  // Luminance of each step's first pixel.
  static std::vector<double> StepLuminance(const std::vector<std::uint8_t>& image) {
    std::vector<double> out;
    for (int k = 0; k < kSteps; ++k) {
      // Reads the first stored row only, which is enough because all rows are alike. A step is 4
      // pixels of 3 bytes, so step k starts at byte 12 x k.
      const std::uint8_t* p = &image[3 * 4 * k];
      out.push_back(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]);
    }
    return out;
  }
};

// The positive rises with the scene: never down, and from the darkest to
// the brightest step by most of the range.
void ExpectRisingWedge(const std::vector<double>& lum, const char* what) {
  for (std::size_t k = 1; k < lum.size(); ++k) EXPECT_GE(lum[k], lum[k - 1]) << what << " step " << k;
  EXPECT_GT(lum.back() - lum.front(), 150) << what;
  int rises = 0;
  for (std::size_t k = 1; k < lum.size(); ++k) rises += lum[k] > lum[k - 1];
  // Of the 15 transitions, up to three may be level, for example where the ends clip; a flat or
  // coarsely stepped result still fails.
  EXPECT_GE(rises, 12) << what;
}

class FilmThroughTheDll : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the bodies can rely on a loaded
  // library, a valid handle and tables that were read.
  void SetUp() override {
    ASSERT_NE(d.module, nullptr);
    const std::string dir = TempFolder("tonegrid_film_test");
    for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative})
      WriteBytes(dir + tonefilegen::FileName("TX6200A", kind, true), FileOf(kind, 8, false));
    h = d.NewToneGrid(nullptr, 8);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(d.ReadTableEx(h, 7, dir.c_str(), "TX6200A"), 1);
  }
  void TearDown() override { d.FreeToneGrid(h); }

  const Dll& d = TheDll();
  ToneGridHandle h = nullptr;
  NegativeWedge wedge;
};

// The scan dialog's film look of a preview without job tables: the film
// tables alone, read as bytes and applied to the drawn pixels.
TEST_F(FilmThroughTheDll, FilmLookTurnsTheNegativePositive) {
  const ImageRect area = {0, 0, NegativeWedge::kWidth - 1, NegativeWedge::kHeight - 1};
  EXPECT_EQ(d.SetTPONegativeFlag(h, 1), 1);
  EXPECT_EQ(d.MakeTPOGainTable(h, 200, 180, 80, 0, 0, 0), 0);
  EXPECT_EQ(d.ResetTPOHistogram(h), 0);
  d.StatistTPOHistogram(h, wedge.bytes.data(), NegativeWedge::kBytesPerLine, NegativeWedge::kWidth,
                        NegativeWedge::kHeight, &area, 1, 1);
  const std::int32_t highB = d.AdjustTPOAutoLevel(h, 0, 0, 0, 0, 200, 180, 80, 0.5f, 0.5f, 0.5f, 0);
  EXPECT_GE(highB, 210);  // the negative-film file's high B minimum
  float g = 1.0f;
  d.TPOAutoLumiGammaEx(h, &g, 0);
  d.MakeTPOGammaTable(h, g, g, g);
  float r = 1.0f, gr = 1.0f, b = 1.0f;
  d.TPOAWB(h, &r, &gr, &b, 0);
  EXPECT_GT(r, 0.0f);
  // The second gamma table takes g times each balance factor, so the common gamma is passed again
  // and is not lost when the earlier table is replaced.
  d.MakeTPOGammaTable(h, g * r, g * gr, g * b);
  d.CombineOneTable(h, 2);
  std::vector<std::uint8_t> tables(3 * 256);
  d.GetTable(h, tables.data(), 8, 0x80000);
  std::vector<std::uint8_t> shown = wedge.bytes;
  // The tables come in the order R, G, B while the pixels are B, G, R, so the first table goes
  // with byte 2 and the third with byte 0.
  for (std::size_t i = 0; i < shown.size(); i += 3) {
    shown[i + 2] = tables[shown[i + 2]];
    shown[i + 1] = tables[256 + shown[i + 1]];
    shown[i] = tables[512 + shown[i]];
  }
  ExpectRisingWedge(NegativeWedge::StepLuminance(shown), "film look");
}

// A job's display: MakeToneGrid on the preview, then the 3-D conversion.
TEST_F(FilmThroughTheDll, JobTablesTurnTheNegativePositive) {
  // Unlike the film look, this job makes no film calls of its own: MakeToneGrid gets the preview
  // and the record's switches and does the film steps itself.
  ToneSettings s = DisplayRecord(4);
  d.MakeToneGrid(h, wedge.bytes.data(), NegativeWedge::kBytesPerLine, NegativeWedge::kWidth, NegativeWedge::kHeight,
                 nullptr, &s);
  // Converts a copy, so the fixture's wedge stays the negative that was measured.
  std::vector<std::uint8_t> shown = wedge.bytes;
  EXPECT_EQ(d.LUT3DConvertImage(h, shown.data(), NegativeWedge::kBytesPerLine, NegativeWedge::kWidth,
                                NegativeWedge::kHeight, 1),
            1);
  ExpectRisingWedge(NegativeWedge::StepLuminance(shown), "job");
}

// Exports the scan dialog does not bind: the automatic parameters and the
// faded-colour maker, and the results of the film exports.
TEST_F(FilmThroughTheDll, AutomaticParametersAndResults) {
  std::vector<std::uint8_t> gray(16 * 8 * 3, 128);
  ToneSettings s = DisplayRecord(1);
  s.brightness = 40;
  EXPECT_EQ(d.GetAutoParameter(h, &s, 1, gray.data(), 48, 16, 8, nullptr, nullptr), 1);
  // Measured through the tables it left: the converted gray's channels.
  std::vector<std::uint8_t> converted = gray;
  d.LUT3DConvertImage(h, converted.data(), 48, 16, 8, 1);
  // The loaded tables are not neutral, so gray 128 may come out with three different channel
  // values. Their lowest and highest serve as the expected clip points.
  const int lo = std::min({converted[0], converted[1], converted[2]});
  const int hi = std::max({converted[0], converted[1], converted[2]});
  // The division is on integers and drops a half: 120 and 125 would give 122, and so a brightness
  // of 6. The earlier brightness of 40 plays no part in the expected value.
  EXPECT_EQ(+s.brightness, std::clamp(128.0 - (lo + hi) / 2, -100.0, 100.0));
  EXPECT_NEAR(+s.contrast, (1 - (hi - lo) / 255.0) * 100, 1e-9);
  // Fifteen pixels take 45 bytes, and a padded row would be 48, so the stride is refused.
  EXPECT_EQ(d.GetAutoParameter(h, &s, 1, gray.data(), 45, 15, 8, nullptr, nullptr), 0);
  EXPECT_EQ(d.GetAutoParameter(nullptr, &s, 1, gray.data(), 48, 16, 8, nullptr, nullptr), 0);
  EXPECT_EQ(d.MakeFadedColorTable(h, 0, 255, 0, 255, 1.0, 3), 0);
  EXPECT_EQ(d.TPOAutoLevel(h), 0);
  // Must come before the next call, because the flag decides its result: with the flag at 1 the
  // film look test gets a high B of at least 210, and here 0.
  EXPECT_EQ(d.SetTPONegativeFlag(h, 0), 0);
  EXPECT_EQ(d.AdjustTPOAutoLevel(h, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0), 0);  // positive film
  // Null outputs are accepted, so a caller may ignore all three factors.
  EXPECT_EQ(d.TPOAWB(h, nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
