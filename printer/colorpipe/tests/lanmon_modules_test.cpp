// The three engines of a LANMON job: load and release order, the arguments
// they are started with, the table files, and a failure injected at every
// step of loading (each releases what was loaded, in reverse).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/tests/lanmon_fixture.h"

namespace {

using namespace lmtest;
using testsupport::DebugCapture;
using Log = std::vector<std::string>;

// The whole log of a successful start. Each library is followed by its engine's start call before
// the next library is loaded, so comparing for equality also catches an extra load, a release or a
// changed order.
const Log kLoadLog = {"load inkcolor.dll",   "ColorStartPage", "load Halftone.dll", "HalftoneStartPage",
                      "load rasterpack.dll", "PGStartDoc"};

// rfind(prefix, 0) can only match at position 0, so this counts entries that begin with the
// prefix: "free " counts every library release, "free Halftone.dll" just that one.
int Count(const Log& log, const std::string& prefix) {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
}

// A normal end releases in load order, while a failed load releases in reverse. In both cases an
// engine's end call has to come before its library is freed, because the function lives in that
// library.
TEST(LanmonModules, LoadedInOrderAndReleasedInTheSameOrder) {
  Lanmon lm;
  ASSERT_NE(lm.Start(), nullptr);
  EXPECT_EQ(Fakes().log, kLoadLog);
  EXPECT_TRUE(lm.chr->dwFlags & chr::CHR_INDOC);
  // The table files are closed once start returns; the engines work from the images held in
  // memory.
  EXPECT_EQ(lm.host.openFiles, 0);
  Fakes().log.clear();
  // A document without a page began no printer job and ends none.
  EXPECT_EQ(lm.EndDoc(), 1);
  EXPECT_EQ(Fakes().log, (Log{"ColorEndPage", "free inkcolor.dll", "HalftoneEndPage", "free Halftone.dll",
                              "PGEndDoc", "free rasterpack.dll"}));
}

// Uses settings away from the defaults, so that a swapped or unconverted argument shows up in what
// the recording engines saw.
TEST(LanmonModules, EngineArguments) {
  Lanmon lm;
  lm.job.dm = Settings(-3, 262);
  lm.job.dm.dmPrivate.dmBrightness = 3;
  lm.job.dm.dmPrivate.dmContrast = -2;
  // 0x101 has the low byte 1, which must arrive as 25, just as brightness 3 arrives as 75 and
  // contrast -2 as -50.
  lm.job.dm.dmPrivate.dmSaturation = 0x101;  // the low byte counts
  lm.job.dm.dmPrivate.dmTone = -3;
  lm.job.dm.dmPrivate.dmVividColor = 1;
  ASSERT_NE(lm.Start(), nullptr);
  const auto& c = Fakes().colorStart;
  EXPECT_EQ(c.type, 2);
  EXPECT_EQ(c.brightness, 75);
  EXPECT_EQ(c.contrast, -50);
  EXPECT_EQ(c.saturation, 25);
  // Tone moves in half steps compared with the others: -3 * 25 / 2 is -37.5, cut toward zero to
  // -37.
  EXPECT_EQ(c.tone, -37);
  EXPECT_EQ(c.level, 2);
  EXPECT_EQ(c.width, 5200);
  const std::uint8_t* image = static_cast<const std::uint8_t*>(lm.chr->color.tableFile);
  // The engine gets pointers into the loaded file image, not copies. Here the index is 23 % 12 =
  // 11, so all three tables start at 11 * 39304 = 432344.
  for (const std::uint8_t* t : c.tables) EXPECT_EQ(t, image + (3 * 7 + 2) % 12 * 39304);
  const auto& q = Fakes().tableQuery;
  EXPECT_EQ(q.media, 3);
  EXPECT_EQ(q.type, 2);
  // dmVividColor 1 is passed on as kind 2; a setting of 0 gives kind 0 or 1 depending on the
  // paper, as the next test shows.
  EXPECT_EQ(q.vivid, 2);
  EXPECT_EQ(q.quality, 4);
  EXPECT_EQ(q.level, 2);
  const auto& h = Fakes().halftoneStart;
  EXPECT_EQ(h.core, 2);
  EXPECT_EQ(h.method, 0);
  EXPECT_EQ(h.mode, 3);
  EXPECT_EQ(h.width, 5200);
  EXPECT_EQ(h.set, 0);
  EXPECT_EQ(h.file, lm.chr->halftone.tableFile);
  EXPECT_EQ(h.media, 3);
  EXPECT_EQ(h.quality, 4);
  EXPECT_EQ(h.docType, 0);
}

// The halftone core goes with the ink planes of the print mode: media 259 at quality -1 prints
// four planes and gets core 2, media 260 at -4 prints three and gets core 1. Method 1 appears only
// in the row for plain paper at -1.
TEST(LanmonModules, VividKindAndHalftoneModes) {
  // paper vivid  doc quality media  | vivid kind  core method mode
  const struct {
    std::int16_t paper;
    std::int32_t vivid;
    int doc, quality;
    std::uint32_t media;
    int kind, core, method, mode;
  } cases[] = {
      {9, 0, 0, -1, 259, 0, 2, 1, 0},   {70, 0, 0, -2, 259, 1, 2, 0, 1},  {265, 0, 0, -4, 260, 1, 1, 0, 8},
      {9, 5, 0, -2, 264, 0, 1, 0, 1},   {9, 0, 1, -3, 259, 0, 2, 0, 1},   {9, 0, 1, -2, 261, 0, 1, 0, 3},
      {9, 0, 0, -3, 260, 0, 1, 0, 4},   {9, 0, 0, -1, 264, 0, 1, 0, 9},   {9, 0, 1, -4, 262, 0, 1, 0, 4},
  };
  for (const auto& c : cases) {
    // A new fixture for each row resets the recorded calls and ends the previous row's job.
    Lanmon lm;
    lm.job.dm = Settings(c.quality, c.media, c.doc);
    lm.job.dm.dmPublic.dmPaperSize = c.paper;
    lm.job.dm.dmPrivate.dmVividColor = c.vivid;
    DebugCapture capture;
    ASSERT_NE(lm.Start(), nullptr) << c.paper << " " << c.quality;
    EXPECT_EQ(Fakes().tableQuery.vivid, c.kind) << c.paper << " " << c.vivid;
    // The message must appear for the row with 5 and be absent from the others; 1 is the highest
    // value accepted.
    EXPECT_EQ(capture.Has("LoadColorModule: dmVividColor out of range, set to Natural\n"), c.vivid > 1);
    EXPECT_EQ(Fakes().halftoneStart.core, c.core) << c.quality << " " << c.media;
    EXPECT_EQ(Fakes().halftoneStart.method, c.method) << c.quality << " " << c.media;
    EXPECT_EQ(Fakes().halftoneStart.mode, c.mode) << c.quality << " " << c.media;
  }
}

TEST(LanmonModules, ColourTablesFallBackToTheNormalFile) {
  Lanmon lm;
  // The host starts without this file, so the fallback has to be created here, as a full-size copy
  // that passes the size checks.
  lm.host.files["QV28Crn.lut"] = lm.host.files["QV28Crx.lut"];
  // The changed first byte shows which of the two files was actually loaded.
  lm.host.files["QV28Crn.lut"][0] = 0x77;
  lm.host.files.erase("QV28Crx.lut");
  DebugCapture capture;
  ASSERT_NE(lm.Start(), nullptr);
  EXPECT_TRUE(capture.Has("LoadColorModule: CreateFile(BackUp) fail\n"));
  EXPECT_EQ(static_cast<const std::uint8_t*>(lm.chr->color.tableFile)[0], 0x77);
}

// The cases follow the order of loading. A missing or unreadable table file fails before its
// library is loaded, but a table outside the file is noticed only afterwards: the colour table at
// 78608 needs 78608 + 39304 = 117912 bytes and the file has 1000.
TEST(LanmonModules, FailureAtEachStepReleasesWhatWasLoaded) {
  using Setup = std::function<void(Lanmon&)>;
  // what goes wrong  lines  what was loaded (all of it released again)
  const struct {
    const char* name;
    // Runs on a complete host, before the job starts. The halftone cases aim at the directory at
    // 0x4200: a file of 0x4000 bytes ends before it, and a 1 in the third byte of entry 3 makes
    // the offset at least 65536, beyond the 22528 bytes of the file.
    Setup setup;
    // Messages that must be among the debug output; others may appear too.
    std::vector<std::string> lines;
    // Only the "load" entries, in order; empty when the failure comes before the first library.
    Log loaded;
  } cases[] = {
      {"no colour table", [](Lanmon& lm) { lm.host.files.erase("QV28Crx.lut"); },
       {"LoadColorModule: CreateFile(Normal) fail\n", "InitDVDATAREC: LoadColorModule fail\n"}, {}},
      {"short colour read", [](Lanmon& lm) { lm.host.shortRead.insert("QV28Crx.lut"); },
       {"LoadColorModule: ReadFile fail, file size not match\n"}, {}},
      {"colour read fails", [](Lanmon& lm) { lm.host.failRead.insert("QV28Crx.lut"); },
       {"LoadColorModule: ReadFile fail\n"}, {}},
      {"colour table file too short", [](Lanmon& lm) { lm.host.files["QV28Crx.lut"].resize(1000); },
       {"LoadColorModule: Color table outside the file, offset 78608, size 39304, file size 1000\n"},
       {"load inkcolor.dll"}},
      {"no inkcolor", [](Lanmon& lm) { lm.host.missingModules.insert("inkcolor.dll"); },
       {"LoadColorModule: LoadLibrary fail\n"}, {}},
      {"no ColorConvert", [](Lanmon& lm) { lm.host.missingFunctions.insert("ColorConvert"); },
       {"LoadColorModule: GetProcAddress fail\n"}, {"load inkcolor.dll"}},
      {"no colour engine", [](Lanmon&) { Fakes().colorEngineNull = true; },
       {"LoadColorModule: ColorStartPage fail\n"}, {"load inkcolor.dll"}},
      {"no halftone table", [](Lanmon& lm) { lm.host.files.erase("QV28Htt.bin"); },
       {"LoadHalftoneModule: CreateFile fail\n", "InitDVDATAREC: LoadHalftoneModule fail\n"},
       {"load inkcolor.dll"}},
      {"short halftone read", [](Lanmon& lm) { lm.host.shortRead.insert("QV28Htt.bin"); },
       {"LoadHalftoneModule: ReadFile fail, file size not match\n"}, {"load inkcolor.dll"}},
      {"halftone header cut", [](Lanmon& lm) { lm.host.files["QV28Htt.bin"].resize(0x4000); },
       {"LoadHalftoneModule: Halftone table outside the file, file size 16384\n"},
       {"load inkcolor.dll", "load Halftone.dll"}},
      {"halftone entry past the end",
       [](Lanmon& lm) {
         // plain paper, quality code 3, core 2: directory A entry 3
         lm.host.files["QV28Htt.bin"][0x4200 + 4 * 3 + 2] = 0x01;
       },
       {"LoadHalftoneModule: Halftone table outside the file, file size 22528\n"},
       {"load inkcolor.dll", "load Halftone.dll"}},
      {"no Halftone", [](Lanmon& lm) { lm.host.missingModules.insert("Halftone.dll"); },
       {"LoadHalftoneModule: LoadLibrary fail\n"}, {"load inkcolor.dll"}},
      {"no HalftoneEndPage", [](Lanmon& lm) { lm.host.missingFunctions.insert("HalftoneEndPage"); },
       {"LoadHalftoneModule: GetProcAddress fail\n"}, {"load inkcolor.dll", "load Halftone.dll"}},
      {"no halftone engine", [](Lanmon&) { Fakes().halftoneEngineNull = true; },
       {"LoadHalftoneModule: HalftoneStartPage fail\n"}, {"load inkcolor.dll", "load Halftone.dll"}},
      {"no rasterpack", [](Lanmon& lm) { lm.host.missingModules.insert("rasterpack.dll"); },
       {"LoadHBPModule: LoadLibrary fail\n", "InitDVDATAREC: LoadHBPModule fail\n"},
       {"load inkcolor.dll", "load Halftone.dll"}},
      {"no RNCEndDoc", [](Lanmon& lm) { lm.host.missingFunctions.insert("RNCEndDoc"); },
       {"LoadHBPModule: Fail to get address of RNCEndDoc\n"},
       {"load inkcolor.dll", "load Halftone.dll", "load rasterpack.dll"}},
      {"no swath state", [](Lanmon&) { Fakes().pgStartDoc = 0; }, {"LoadHBPModule: PGStartDoc fail\n"},
       {"load inkcolor.dll", "load Halftone.dll", "load rasterpack.dll"}},
      {"dots per pixel differ", [](Lanmon&) { Fakes().dotsOverride = 2; },
       {"LoadCHRModules: Dots per pixel not match, Halftone 1, rasterpack 2\n", "CHR_StartDocEx: LoadCHRModules fail\n"},
       {"load inkcolor.dll", "load Halftone.dll", "load rasterpack.dll"}},
  };
  for (const auto& c : cases) {
    Lanmon lm;
    c.setup(lm);
    DebugCapture capture;
    EXPECT_EQ(lm.Start(), nullptr) << c.name;
    for (const auto& line : c.lines) EXPECT_TRUE(capture.Has(line)) << c.name << ": " << line << capture.Text();
    const Log& log = Fakes().log;
    Log loaded;
    for (const auto& e : log)
      if (e.rfind("load ", 0) == 0) loaded.push_back(e);
    EXPECT_EQ(loaded, c.loaded) << c.name;
    // substr(5) drops "load ", leaving the library name; exactly one release rules out both a leak
    // and a double free.
    for (const auto& l : c.loaded) EXPECT_EQ(Count(log, "free " + l.substr(5)), 1) << c.name << " " << l;
    // A failed load releases in reverse: the last library loaded goes first.
    if (c.loaded.size() >= 2) {
      const auto first_free = std::find_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("free ", 0) == 0; });
      ASSERT_NE(first_free, log.end()) << c.name;
      EXPECT_EQ(first_free->substr(5), c.loaded.back().substr(5)) << c.name;
    }
    // ColorStartPage is logged even when it answers null, and an engine that never started must
    // not be ended. With colorEngineNull the count is 1 - 1 = 0 ends.
    EXPECT_EQ(Count(log, "ColorStartPage") - (Fakes().colorEngineNull ? 1 : 0), Count(log, "ColorEndPage")) << c.name;
    EXPECT_EQ(lm.host.openFiles, 0) << c.name;
    // With a null handle the fixture's destructor does not end the job a second time.
    EXPECT_EQ(lm.chr, nullptr);
  }
}

TEST(LanmonModules, FailedPGEndDocStillUnloadsRasterpack) {
  Lanmon lm;
  ASSERT_NE(lm.Start(), nullptr);
  // Set after the start, so only the release meets the failure. The document still ends with 1,
  // and the library must go all the same.
  Fakes().pgEndDoc = 0;
  Fakes().log.clear();
  DebugCapture capture;
  EXPECT_EQ(lm.EndDoc(), 1);
  EXPECT_TRUE(capture.Has("FreeHBPModule: HBP_FCEndDoc fail\n"));
  EXPECT_EQ(Fakes().log.back(), "free rasterpack.dll");
}

TEST(LanmonModules, FailedReloadLeavesTheJobSafeToEnd) {
  Lanmon lm;
  ASSERT_NE(lm.Start(), nullptr);
  // The settings change releases the running engines before loading them again, even when the
  // settings are the same, so this failure leaves a valid handle with no engines behind it.
  lm.host.missingModules.insert("rasterpack.dll");
  DebugCapture capture;
  EXPECT_EQ(lm.ResetPDEV(lm.job.dm), 0);
  EXPECT_TRUE(capture.Has("CHR_ResetPDEV: LoadCHRModules fail\n"));
  // Pages are refused without engines (the job is aborted, so its end
  // fails); the end releases nothing twice.
  EXPECT_EQ(lm.StartPage(), 0);
  EXPECT_TRUE(lm.chr->dwFlags & chr::CHR_DEVICE_ABORT);
  Fakes().log.clear();
  EXPECT_EQ(lm.EndDoc(), 0);
  // The log was cleared after the failed reload, so any release counted here would be a second
  // one.
  EXPECT_EQ(Count(Fakes().log, "free "), 0);
}

}  // namespace
