// The language monitor's job start: the print half of the device record,
// the print-mode tables, the cartridge questions and fallback, Write2Prn,
// and a settings record inside the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/tests/lanmon_fixture.h"

namespace {

using namespace lmtest;
using testsupport::DebugCapture;

TEST(LanmonPrintMode, TableByDocumentMediaAndQuality) {
  // doc  media  quality  left right   quality planes type
  const struct {
    int doc;
    std::uint32_t media;
    int quality;
    std::uint8_t left, right;
    int bQuality, planes, type;
  } cases[] = {
      {0, 259, -4, 3, 1, 4, 4, 2}, {0, 259, -2, 3, 1, 3, 4, 2}, {0, 259, -1, 3, 1, 0, 4, 2},
      {0, 260, -4, 3, 1, 8, 3, 1}, {0, 261, -1, 3, 1, 3, 3, 1}, {0, 264, -1, 3, 1, 2, 3, 1},
      {0, 262, -4, 3, 1, 6, 3, 1}, {0, 263, -3, 3, 1, 4, 4, 2}, {0, 265, -1, 3, 1, 2, 4, 2},
      {1, 259, -3, 3, 1, 3, 4, 4}, {1, 259, -2, 3, 1, 3, 1, 0}, {1, 259, -1, 3, 1, 0, 1, 0},
      {1, 261, -3, 3, 1, 6, 3, 5}, {1, 260, -4, 3, 1, 6, 3, 5}, {1, 262, -3, 3, 1, 4, 4, 4},
      {1, 264, -2, 3, 1, 4, 1, 0},
      // Photo cartridge on the right: six inks.
      {0, 260, -4, 5, 2, 8, 6, 3}, {0, 261, -1, 5, 6, 3, 6, 3}, {0, 259, -3, 5, 6, 4, 6, 3},
      {1, 259, -2, 5, 6, 3, 6, 6}, {1, 262, -1, 5, 2, 2, 6, 6},
  };
  for (const auto& c : cases) {
    Lanmon lm;
    lm.job.dm = Settings(c.quality, c.media, c.doc);
    lm.job.Cartridges(c.left, c.right);
    ASSERT_NE(lm.Start(), nullptr) << "doc " << c.doc << " media " << c.media << " quality " << c.quality;
    const DVDATAREC& rec = lm.job.rec();
    EXPECT_EQ(rec.bQuality, c.bQuality) << "doc " << c.doc << " media " << c.media << " quality " << c.quality;
    EXPECT_EQ(rec.bColorPlanes, c.planes) << "doc " << c.doc << " media " << c.media << " quality " << c.quality;
    EXPECT_EQ(lm.chr->iPrintModeType, c.type) << "doc " << c.doc << " media " << c.media << " quality " << c.quality;
    EXPECT_EQ(Fakes().colorStart.type, c.type);
    EXPECT_TRUE(lm.job.dialogs.empty());
  }
}

TEST(LanmonPrintMode, PrintHalfOfTheDeviceRecord) {
  Lanmon lm;
  lm.job.dm.dmPublic.dmPaperSize = 70;
  lm.job.dm.dmPublic.dmPaperLength = 1480;
  lm.job.dm.dmPublic.dmPaperWidth = 1050;
  lm.job.dm.dmPublic.dmMediaType = 262;
  lm.job.rec().bWarnShown = 0x1F;
  lm.job.rec().bPaper = 17;
  ASSERT_NE(lm.Start(), nullptr);
  const DVDATAREC& rec = lm.job.rec();
  EXPECT_EQ(rec.wSwathWidth, 5200);
  EXPECT_EQ(rec.bMedia, 3);
  EXPECT_EQ(rec.bPaper, 8);
  EXPECT_EQ(rec.bHeadCode, 1);
  EXPECT_EQ(rec.lPrintQuality, -2);
  EXPECT_EQ(rec.bWarnShown, 0);
  EXPECT_EQ(rec.pfnSendToParseBuffer, &NullSend);
  EXPECT_EQ(lm.chr->lpDvData, &lm.job.rec());

  // 300 dpi; a paper without an index keeps the one the record had.
  Lanmon draft;
  draft.job.dm = Settings(-1);
  draft.job.dm.dmPublic.dmPaperSize = 300;
  draft.job.rec().bPaper = 17;
  ASSERT_NE(draft.Start(), nullptr);
  EXPECT_EQ(draft.job.rec().wSwathWidth, 2608);
  EXPECT_EQ(draft.job.rec().bPaper, 17);
}

TEST(LanmonPrintMode, MissingCartridges) {
  // left right  answers  starts  dialogs      planes type quality line
  const struct {
    std::uint8_t left, right;
    std::vector<std::uint32_t> answers;
    bool starts;
    std::vector<std::uint32_t> dialogs;
    int planes, type, quality;
    const char* line;
  } cases[] = {
      {0, 0, {}, false, {}, 0, 0, 0, "CheckPrintMode: No cart to use\n"},
      {0, 6, {2}, false, {0xA0000}, 0, 0, 0, "InitDVDATAREC: CheckPrintMode fail\n"},
      {0, 2, {0}, false, {0xA0000}, 0, 0, 0, "InitDVDATAREC: CheckPrintMode fail\n"},
      {0, 1, {1}, false, {1}, 0, 0, 0, "InitDVDATAREC: CheckPrintMode fail\n"},
      {0, 4, {2}, true, {1}, 1, 0, 3, nullptr},
      {3, 0, {1}, false, {2}, 0, 0, 0, "InitDVDATAREC: CheckPrintMode fail\n"},
      {5, 0, {0}, true, {2}, 3, 1, 3, nullptr},
  };
  for (const auto& c : cases) {
    Lanmon lm;
    lm.job.Cartridges(c.left, c.right);
    lm.job.answers.assign(c.answers.begin(), c.answers.end());
    DebugCapture capture;
    const bool started = lm.Start() != nullptr;
    const std::string name = "left " + std::to_string(c.left) + " right " + std::to_string(c.right);
    EXPECT_EQ(started, c.starts) << name;
    EXPECT_EQ(lm.job.dialogs, c.dialogs) << name;
    if (c.line) {
      EXPECT_TRUE(capture.Has(c.line)) << name << "\n" << capture.Text();
    }
    if (!started) {
      EXPECT_TRUE(capture.Has("CHR_StartDocEx: CreateCHRDATA fail\n")) << name;
      EXPECT_TRUE(Fakes().log.empty()) << name;  // no engine was loaded
      continue;
    }
    EXPECT_EQ(lm.job.rec().bColorPlanes, c.planes) << name;
    EXPECT_EQ(lm.chr->iPrintModeType, c.type) << name;
    EXPECT_EQ(lm.job.rec().bQuality, c.quality) << name;
  }
}

TEST(LanmonPrintMode, BlackOnlyQualityFollowsThePrintQuality) {
  //  quality  media  quality code
  const struct {
    int quality;
    std::uint32_t media;
    int code;
  } cases[] = {{-4, 259, 4}, {-3, 259, 4}, {-2, 259, 3}, {-1, 259, 2}, {-4, 260, 4}};
  for (const auto& c : cases) {
    Lanmon lm;
    lm.job.dm = Settings(c.quality, c.media);
    lm.job.Cartridges(0, 1);
    ASSERT_NE(lm.Start(), nullptr) << c.quality;
    EXPECT_EQ(lm.job.rec().bColorPlanes, 1) << c.quality;
    EXPECT_EQ(lm.job.rec().bQuality, c.code) << c.quality;
    EXPECT_EQ(Fakes().halftoneStart.core, 0) << c.quality;
  }
}

TEST(LanmonPrintMode, Write2PrnSimulatesBothCartridges) {
  for (const bool six_colour : {false, true}) {
    Lanmon lm;
    lm.job.port.dwFlags |= cport::PH_WRITE2PRN;
    lm.job.Cartridges(0, 0);
    if (six_colour) lm.host.printerData["6ColorPrn"] = 1;
    ASSERT_NE(lm.Start(), nullptr) << six_colour;
    const DVDATAREC& rec = lm.job.rec();
    EXPECT_TRUE(rec.wTransport & dvrec::PT_PRNFILE);
    EXPECT_EQ(rec.wModel, 0x40);
    EXPECT_EQ(rec.bLeftCart, 5);
    EXPECT_EQ(rec.bRightCart, six_colour ? 6 : 4);
    EXPECT_EQ(rec.bColorPlanes, six_colour ? 6 : 4);
    EXPECT_EQ(lm.chr->iPrintModeType, six_colour ? 3 : 2);
    EXPECT_TRUE(lm.job.dialogs.empty());
  }
}

TEST(LanmonPrintMode, UnknownDocumentTypeKeepsTheRecordsMode) {
  Lanmon lm;
  lm.job.dm.dmPrivate.dmDocType = 7;
  lm.job.rec().bQuality = 2;
  lm.job.rec().bColorPlanes = 3;
  DebugCapture capture;
  ASSERT_NE(lm.Start(), nullptr);
  EXPECT_TRUE(capture.Has("SetPrintMode: Unknown dmDocType 7\n"));
  EXPECT_EQ(lm.job.rec().bQuality, 2);
  EXPECT_EQ(lm.job.rec().bColorPlanes, 3);
}

TEST(LanmonPrintMode, SettingsInsideTheDocumentKeepThePrintMode) {
  Lanmon lm;
  ASSERT_NE(lm.Start(), nullptr);
  ASSERT_EQ(lm.job.rec().bQuality, 3);
  Fakes().log.clear();

  QUINCEDEVMODE next = Settings(-4, 261);
  next.dmPublic.dmPaperSize = 1;
  lm.job.Cartridges(0, 0);  // not asked again
  lm.job.rec().bWarnShown = 0x3;
  ASSERT_EQ(lm.ResetPDEV(next), 1);
  const DVDATAREC& rec = lm.job.rec();
  EXPECT_EQ(rec.bQuality, 3);
  EXPECT_EQ(rec.bColorPlanes, 4);
  EXPECT_EQ(lm.chr->iPrintModeType, 2);
  EXPECT_EQ(rec.bMedia, 2);
  EXPECT_EQ(rec.bPaper, 0);
  EXPECT_EQ(rec.lPrintQuality, -4);
  EXPECT_EQ(rec.bWarnShown, 0);
  EXPECT_TRUE(lm.job.dialogs.empty());
  // Released in the order of loading, then loaded again; no new document.
  EXPECT_EQ(Fakes().log, (std::vector<std::string>{"ColorEndPage", "free inkcolor.dll", "HalftoneEndPage",
                                                   "free Halftone.dll", "PGEndDoc", "free rasterpack.dll",
                                                   "load inkcolor.dll", "ColorStartPage", "load Halftone.dll",
                                                   "HalftoneStartPage", "load rasterpack.dll", "PGStartDoc"}));
  EXPECT_EQ(Fakes().colorStart.level, 3);

  // A null handle before the document is a no-op success.
  EXPECT_EQ(colorpipe::ChrResetPDEV(lm.host, nullptr, &next, nullptr), 1);
}

TEST(LanmonPrintMode, AnotherResolutionInsideTheDocumentIsANewPrinterJob) {
  // quality and media before and after, cartridges, then the mode after the change
  const struct {
    int from;
    std::uint32_t from_media;
    int to;
    std::uint32_t to_media;
    std::uint8_t left, right;
    int quality, planes, type;
    std::uint16_t swath;
  } cases[] = {
      {-1, 259, -2, 259, 3, 1, 3, 4, 2, 5200},  // not 300 dpi's code 0, which 600 dpi has not
      {-2, 259, -1, 259, 3, 1, 0, 4, 2, 2608},
      {-1, 259, -4, 259, 5, 6, 6, 6, 3, 5200},  // the photo cartridge
      {-1, 259, -2, 259, 0, 4, 3, 1, 0, 5200},  // no colour cartridge: black only, asked once
      // Media on which rasterpack would lay the kept mode's lines out
      // otherwise than Halftone writes them.
      {-1, 260, -1, 259, 5, 4, 0, 4, 2, 2608},
      {-2, 264, -2, 260, 5, 6, 4, 6, 3, 5200},
      {-1, 260, -1, 259, 5, 0, 0, 3, 1, 2608},  // no black cartridge: three colours
  };
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.from) + "/" + std::to_string(c.from_media) + " to " +
                             std::to_string(c.to) + "/" + std::to_string(c.to_media) + ", right " +
                             std::to_string(c.right) + ", left " + std::to_string(c.left);
    Lanmon lm;
    lm.job.dm = Settings(c.from, c.from_media);
    lm.job.Cartridges(c.left, c.right);
    ASSERT_NE(lm.Start(), nullptr) << name;
    ASSERT_EQ(lm.StartPage(), 1) << name;
    ASSERT_EQ(lm.EndPage(), 1) << name;
    const std::vector<std::uint32_t> asked = lm.job.dialogs;
    Fakes().log.clear();
    DebugCapture capture;
    ASSERT_EQ(lm.ResetPDEV(Settings(c.to, c.to_media)), 1) << name << "\n" << capture.Text();
    const DVDATAREC& rec = lm.job.rec();
    EXPECT_EQ(rec.wSwathWidth, c.swath) << name;
    EXPECT_EQ(rec.bQuality, c.quality) << name;
    EXPECT_EQ(rec.bColorPlanes, c.planes) << name;
    EXPECT_EQ(lm.chr->iPrintModeType, c.type) << name;
    EXPECT_EQ(lm.job.dialogs, asked) << name;
    // The printer job of the old mode ends before the engines go; the next
    // page begins the next one.
    EXPECT_EQ(Fakes().log, (std::vector<std::string>{"RNCEndDoc", "ColorEndPage", "free inkcolor.dll",
                                                     "HalftoneEndPage", "free Halftone.dll", "PGEndDoc",
                                                     "free rasterpack.dll", "load inkcolor.dll", "ColorStartPage",
                                                     "load Halftone.dll", "HalftoneStartPage", "load rasterpack.dll",
                                                     "PGStartDoc"}))
        << name;
    Fakes().log.clear();
    EXPECT_EQ(lm.StartPage(), 1) << name;
    EXPECT_EQ(lm.EndPage(), 1) << name;
    EXPECT_EQ(Fakes().log.front(), "RNCStartDoc") << name;
  }
}

// Before the first page of a printer job nothing has gone to the device:
// another mode only reloads the engines, and the page begins one job.
TEST(LanmonPrintMode, AnotherModeBeforeTheFirstPageSendsNoPrinterJob) {
  Lanmon lm;
  lm.job.dm = Settings(-1);
  ASSERT_NE(lm.Start(), nullptr);
  ASSERT_EQ(lm.ResetPDEV(Settings(-2)), 1);
  ASSERT_EQ(lm.ResetPDEV(Settings(-1, 260)), 1);
  ASSERT_EQ(lm.StartPage(), 1);
  ASSERT_EQ(lm.EndPage(), 1);
  ASSERT_EQ(lm.EndDoc(), 1);
  const std::vector<std::string>& log = Fakes().log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "RNCStartDoc"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "RNCEndDoc"), 1);
  EXPECT_EQ(std::find(log.begin(), log.end(), "RNCStartDoc") + 1, std::find(log.begin(), log.end(), "PGStartPage"));
}

// A settings record inside a page (no driver writes one; a damaged spool
// job can) is refused before it is taken: the page ends with its swaths
// and eject, the printer job ends, and the document's end sends nothing
// more. After a device abort nothing at all goes out.
TEST(LanmonPrintMode, SettingsInsideAPageAreRefusedAndThePageEnds) {
  for (const bool aborted : {false, true}) {
    Lanmon lm;
    lm.job.dm = Settings(-1);
    ASSERT_NE(lm.Start(), nullptr);
    ASSERT_EQ(lm.StartPage(), 1);
    if (aborted) lm.chr->dwFlags |= chr::CHR_DEVICE_ABORT;
    Fakes().log.clear();
    DebugCapture capture;
    EXPECT_EQ(lm.ResetPDEV(Settings(-2, 260)), 0) << aborted;
    EXPECT_TRUE(capture.Has("CHR_ResetPDEV: Settings inside a page refused, the page is ejected and the job ends\n"));
    EXPECT_EQ(lm.job.rec().wSwathWidth, 2608) << "not taken";
    EXPECT_EQ(lm.job.rec().bMedia, 0) << "not taken";
    EXPECT_FALSE(lm.chr->dwFlags & chr::CHR_INPAGE);
    EXPECT_EQ(Fakes().log,
              aborted ? std::vector<std::string>{} : (std::vector<std::string>{"PGEndPage", "RNCEndPage", "RNCEndDoc"}))
        << aborted;
    Fakes().log.clear();
    EXPECT_EQ(lm.EndPage(), 0);
    // An aborted job's end fails: the printer did not get the job whole.
    EXPECT_EQ(lm.EndDoc(), aborted ? 0 : 1);
    EXPECT_EQ(Fakes().log.front(), "ColorEndPage") << aborted;
  }
}

}  // namespace
