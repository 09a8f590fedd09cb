// Taking the settings into the job handle: the normalised copy that goes out
// as DVMD, the margins and page size in dots, and settings changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/tests/colorpipe_test_util.h"
#include "shared/cport.h"

namespace {

using namespace cptest;
using testsupport::DebugCapture;

// FakeSpooler just stores the handle beside the data, so an arbitrary address will do. It must not
// be null, because ChrStartDoc refuses a null printer.
void* const kPrinter = reinterpret_cast<void*>(0x1000);

// The DVMD record the document starts with.
QUINCEDEVMODE FirstDvmd(const Bytes& stream) {
  // Walks the captured stream record by record and copies out the first DVMD payload. A reset job
  // can carry a second DVMD, which this helper never reaches.
  tagstream::Reader reader(stream.data(), stream.size());
  tagstream::Record rec;
  QUINCEDEVMODE dm{};
  while (reader.Next(&rec) == tagstream::ReadStatus::kOk)
    if (rec.tag == tagstream::TAG_DVMD) {
      std::memcpy(&dm, rec.payload, sizeof dm);
      break;
    }
  // Without a DVMD record the result is still all zeros, so the comparisons in the callers fail
  // instead of reading garbage.
  return dm;
}

// Runs one complete job per row and compares four results: the debug lines, the caller's record,
// the DVMD in the stream and the geometry in the handle. Lengths are tenths of a millimetre,
// converted as value * dpi / 254 with the fraction dropped: 2100 at 600 dpi gives 4960 dots and
// 2970 gives 7015.
TEST(ColorpipeSettings, NormalisedCopyAndGeometry) {
  struct Case {
    const char* what;
    // settings
    std::int16_t orientation, paper, length, width, resolution, quality;
    std::uint32_t media;
    bool borderless;
    // Each margin is converted by itself and then added to the opposite one. Left 30 and right 32
    // give 70 + 75 = 145 dots at 600 dpi, while converting the sum 62 would give 146. A negative
    // margin truncates toward zero, so -30 becomes -70 and not -71.
    std::int32_t margin_left, margin_top, margin_right, margin_bottom;
    // DVMD record and handle afterwards
    std::int16_t out_paper, out_length, out_width, out_quality;
    // A media value outside the accepted range is replaced by 259; the rows try 258 and 300, one
    // below and one above.
    std::uint32_t out_media;
    // In dots after orientation, so landscape swaps the two. The borderless rows fit a page
    // enlarged by 40 tenths of a millimetre before conversion: (1050 + 40) * 600 / 254 = 2574 and
    // (1480 + 40) * 600 / 254 = 3590. That growth also applies to paper 9, which has no borderless
    // form.
    std::uint16_t page_width, page_length;
    // Borderless rows expect 0 here even where margins are given, so the margins are dropped for
    // such a job.
    std::int32_t margin_lr, margin_tb;
    // The complete debug output of the start, in order. An empty list means that the start has to
    // be silent, not merely that nothing is checked.
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // what                                  orient paper length width dpi qual media bless  L    T   R   B
      //   -> paper length width qual media  page width, length  L+R  T+B  lines
      {"A4 portrait",                          1,   9, 2970, 2100, 600, -2, 259, false,  0,  0,  0,  0,
         9, 2970, 2100, -2, 259, 4960, 7015,   0,   0, {}},
      {"A4 landscape",                         2,   9, 2970, 2100, 600, -2, 259, false,  0,  0,  0,  0,
         9, 2100, 2970, -2, 259, 7015, 4960,   0,   0, {}},
      {"margins, each converted then summed",  1,   9, 2970, 2100, 600, -4, 265, false, 30, 50, 32, 60,
         9, 2970, 2100, -4, 265, 4960, 7015, 145, 259, {}},
      {"negative margin truncates to zero",    1,   9, 2970, 2100, 600, -2, 259, false,-30,  0,  0,  0,
         9, 2970, 2100, -2, 259, 4960, 7015, -70,   0, {}},
      {"media above range",                    1,   9, 2970, 2100, 300, -1, 300, false,  0,  0,  0,  0,
         9, 2970, 2100, -1, 259, 2480, 3507,   0,   0, {"InitEXTPDEV: Fix dmMediaType from 300 to MEDIA_PLAIN\n"}},
      {"media below range",                    1,   9, 2970, 2100, 600, -2, 258, false,  0,  0,  0,  0,
         9, 2970, 2100, -2, 259, 4960, 7015,   0,   0, {"InitEXTPDEV: Fix dmMediaType from 258 to MEDIA_PLAIN\n"}},
      {"600 dpi quality at 300 dpi",           1,   9, 2970, 2100, 300, -3, 259, false,  0,  0,  0,  0,
         9, 2970, 2100, -1, 259, 2480, 3507,   0,   0,
       {"InitEXTPDEV: dmYResolution not match, 300\n",
        "InitEXTPDEV: Fix dmPrintQuality -3 according to dmYResolution 300\n"}},
      {"300 dpi quality at 600 dpi",           1,   9, 2970, 2100, 600, -1, 259, false,  0,  0,  0,  0,
         9, 2970, 2100, -2, 259, 4960, 7015,   0,   0,
       {"InitEXTPDEV: dmYResolution not match, 600\n",
        "InitEXTPDEV: Fix dmPrintQuality -1 according to dmYResolution 600\n"}},
      {"unknown quality",                      1,   9, 2970, 2100, 600,  0, 259, false,  0,  0,  0,  0,
         9, 2970, 2100, -2, 259, 4960, 7015,   0,   0,
       {"InitEXTPDEV: Fix dmPrintQuality 0 according to dmYResolution 600\n"}},
      {"borderless paper 70",                  1,  70, 1480, 1050, 600, -2, 259, true,  30, 50, 32, 60,
       273, 1480, 1050, -2, 259, 2574, 3590,   0,   0, {}},
      {"borderless paper 265",                 1, 265, 1480, 1050, 600, -2, 259, true,   0,  0,  0,  0,
       274, 1480, 1050, -2, 259, 2574, 3590,   0,   0, {}},
      {"borderless form kept",                 1, 274, 1480, 1050, 600, -2, 259, true,   0,  0,  0,  0,
       274, 1480, 1050, -2, 259, 2574, 3590,   0,   0, {}},
      {"borderless on another paper",          1,   9, 2970, 2100, 600, -2, 259, true,  30,  0, 32,  0,
         9, 2970, 2100, -2, 259, 5055, 7110,   0,   0, {"InitEXTPDEV: Unsupported bordless paper type 9\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from the defaults keeps the validity bits set, among them the borderless one, so
    // the fields assigned below take effect.
    QUINCEDEVMODE dm = DefaultSettings();
    dm.dmPublic.dmOrientation = c.orientation;
    dm.dmPublic.dmPaperSize = c.paper;
    dm.dmPublic.dmPaperLength = c.length;
    dm.dmPublic.dmPaperWidth = c.width;
    dm.dmPublic.dmYResolution = c.resolution;
    dm.dmPublic.dmPrintQuality = c.quality;
    dm.dmPublic.dmMediaType = c.media;
    dm.dmPrivate.dmBorderless = c.borderless ? 1 : 0;
    dm.dmPrivate.dmMarginLeft = c.margin_left;
    dm.dmPrivate.dmMarginTop = c.margin_top;
    dm.dmPrivate.dmMarginRight = c.margin_right;
    dm.dmPrivate.dmMarginBottom = c.margin_bottom;
    // Kept for the byte comparison after the start: normalising has to work on the handle's own
    // copy, because the caller may use its record again.
    const QUINCEDEVMODE given = dm;

    FakeSpooler spooler;
    // Created inside the loop so that the lines of one row cannot satisfy or spoil the comparison
    // of the next.
    DebugCapture capture;
    CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
    ASSERT_NE(chr, nullptr) << capture.Text();
    EXPECT_EQ(capture.Lines(), c.lines);
    EXPECT_EQ(std::memcmp(&dm, &given, sizeof dm), 0) << "the caller's record was changed";

    const QUINCEDEVMODE out = FirstDvmd(spooler.stream);
    EXPECT_EQ(out.dmPublic.dmPaperSize, c.out_paper);
    EXPECT_EQ(out.dmPublic.dmPaperLength, c.out_length);
    EXPECT_EQ(out.dmPublic.dmPaperWidth, c.out_width);
    EXPECT_EQ(out.dmPublic.dmPrintQuality, c.out_quality);
    EXPECT_EQ(out.dmPublic.dmMediaType, c.out_media);
    // Comparing whole records also catches differences in fields that the table does not list.
    EXPECT_EQ(std::memcmp(&out, chr->lpDevmode, sizeof out), 0) << "DVMD is the handle's copy";
    EXPECT_EQ(chr->wPageWidth, c.page_width);
    EXPECT_EQ(chr->wPageLength, c.page_length);
    EXPECT_EQ(chr->lMarginLeftRight, c.margin_lr);
    EXPECT_EQ(chr->lMarginTopBottom, c.margin_tb);
    // Margins show up in the two sums alone; the single left and top offsets stay 0 for this kind
    // of job, even in the row with four margins.
    EXPECT_EQ(chr->lMarginTop, 0);
    EXPECT_EQ(chr->lMarginLeft, 0);
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
  }
}

// dmBorderless counts only while its bit in dmPrivateFields is set. With the bit cleared, paper 70
// stays 70 instead of becoming the borderless form 273.
TEST(ColorpipeSettings, BorderlessNeedsItsValidityBit) {
  QUINCEDEVMODE dm = DefaultSettings();
  dm.dmPublic.dmPaperSize = 70;
  dm.dmPrivate.dmBorderless = 1;
  dm.dmPrivate.dmPrivateFields &= ~devmode::kBitBorderless;
  FakeSpooler spooler;
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
  ASSERT_NE(chr, nullptr);
  EXPECT_EQ(FirstDvmd(spooler.stream).dmPublic.dmPaperSize, 70);
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
}

// A quality that does not match is normally repaired from the resolution. For 400 dpi there is no
// quality to choose, so the start fails and each caller on the way out adds its own line,
// innermost first.
TEST(ColorpipeSettings, UnknownResolutionFailsTheStart) {
  QUINCEDEVMODE dm = DefaultSettings();
  dm.dmPublic.dmYResolution = 400;
  FakeSpooler spooler;
  DebugCapture capture;
  EXPECT_EQ(colorpipe::ChrStartDoc(spooler, &dm, kPrinter), nullptr);
  EXPECT_EQ(capture.Lines(),
            (std::vector<std::string>{"InitEXTPDEV: dmYResolution not match, 400\n",
                                      "InitEXTPDEV: Fix dmPrintQuality -2 according to dmYResolution 400\n",
                                      "InitEXTPDEV: Fail to fix the quailty setting due to unknown resolution, 400\n",
                                      "InitCHRDATA: InitEXTPDEV fail\n", "CreateCHRDATA: InitCHRDATA fail\n",
                                      "CHR_StartDoc: CreateCHRDATA fail\n"}));
  // The settings are checked before the first write, so a refused start leaves nothing in the
  // spooler.
  EXPECT_TRUE(spooler.calls.empty());
}

// Each row spoils one argument. For ChrStartDocEx the rows are the third argument 1 instead of 2,
// then a null for the settings, the port, the send function and the page info in turn.
TEST(ColorpipeSettings, StartDocArguments) {
  QUINCEDEVMODE dm = DefaultSettings();
  FakeSpooler spooler;
  // A lambda without captures converts to the plain function pointer type. It has to be non-null
  // to get past the argument check.
  const PFN_SENDTOPARSEBUFFER send = [](CPort*, const std::uint8_t*, std::uint32_t, std::uint32_t*, std::uint32_t) {
    return 1;
  };
  // Never looked into: the arguments are refused or the start fails first.
  int dummy[2] = {};
  auto* port = reinterpret_cast<CPort*>(&dummy[0]);
  auto* page_info = reinterpret_cast<PageInfo*>(&dummy[1]);
  // Value-initialised, so its pJob is null and the start gets past the argument check before it
  // fails.
  CPort idle_port{};
  //  line                                     call
  const struct {
    std::string line;
    std::function<CHRDATA*()> call;
  } cases[] = {
      {"CHR_StartDoc: pdm is NULL\n", [&] { return colorpipe::ChrStartDoc(spooler, nullptr, kPrinter); }},
      {"CHR_StartDoc: hPrinter is NULL\n", [&] { return colorpipe::ChrStartDoc(spooler, &dm, nullptr); }},
      {"CHR_StartDocEx: Invalid parameter\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, &dm, 1, port, send, page_info); }},
      {"CHR_StartDocEx: Invalid parameter\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, nullptr, 2, port, send, page_info); }},
      {"CHR_StartDocEx: Invalid parameter\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, &dm, 2, nullptr, send, page_info); }},
      {"CHR_StartDocEx: Invalid parameter\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, &dm, 2, port, nullptr, page_info); }},
      {"CHR_StartDocEx: Invalid parameter\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, &dm, 2, port, send, nullptr); }},
      // A port object without a job in progress.
      {"CHR_StartDocEx: CreateCHRDATA fail\n",
       [&] { return colorpipe::ChrStartDocEx(spooler, &dm, 2, &idle_port, send, page_info); }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    DebugCapture capture;
    EXPECT_EQ(cases[i].call(), nullptr) << "case " << i;
    // Compares the last line alone, since a failure further in logs its own lines before the outer
    // function adds this one.
    EXPECT_EQ(capture.Lines().back(), cases[i].line) << "case " << i;
  }
  EXPECT_TRUE(spooler.calls.empty());
}

// Refused resets come first and use the same handle as the later good one, which shows that a
// refusal leaves the job usable.
TEST(ColorpipeSettings, ResetPDEV) {
  QUINCEDEVMODE dm = DefaultSettings();
  void* const other = reinterpret_cast<void*>(0x3000);
  FakeSpooler spooler;
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
  ASSERT_NE(chr, nullptr);
  // The start has already written records, so later counts are taken relative to this number.
  const std::size_t start_calls = spooler.calls.size();

  QUINCEDEVMODE bad = DefaultSettings();
  bad.dmPublic.dmYResolution = 400;
  // arguments               result  line
  const struct {
    const QUINCEDEVMODE* settings;
    void* printer;
    std::string line;
  } refused[] = {
      {nullptr, kPrinter, "CHR_ResetPDEV: pdm is NULL\n"},
      {&dm, nullptr, "CHR_ResetPDEV: hPrinter is NULL\n"},
      {&bad, kPrinter, "CHR_ResetPDEV: InitCHRDATA fail\n"},
  };
  for (const auto& r : refused) {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrResetPDEV(spooler, chr, r.settings, r.printer), 0) << r.line;
    // Searches all the lines because the 400 dpi row also logs the steps that led to the failure.
    EXPECT_TRUE(capture.Has(r.line)) << capture.Text();
  }
  EXPECT_EQ(spooler.calls.size(), start_calls);

  // New settings are normalised like the first ones and go to the new handle.
  QUINCEDEVMODE next = DefaultSettings();
  next.dmPublic.dmMediaType = 999;
  next.dmPublic.dmOrientation = 2;
  ASSERT_EQ(colorpipe::ChrResetPDEV(spooler, chr, &next, other), 1);
  // The new settings take two writes. The first is checked for its printer handle and the second
  // must hold the bare settings bytes.
  ASSERT_EQ(spooler.calls.size(), start_calls + 2);
  EXPECT_EQ(spooler.calls[start_calls].printer, other);
  QUINCEDEVMODE expected = next;
  expected.dmPublic.dmMediaType = 259;
  // Landscape exchanges the two lengths in the normalised copy: 2970 by 2100 becomes 2100 by 2970.
  // The page length is then 2100 * 600 / 254 = 4960 dots.
  std::swap(expected.dmPublic.dmPaperLength, expected.dmPublic.dmPaperWidth);
  EXPECT_EQ(spooler.calls[start_calls + 1].data, DevmodeBytes(expected));
  EXPECT_EQ(chr->wPageLength, 4960);
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
}

TEST(ColorpipeSettings, BandsOfABorderlessPage) {
  QUINCEDEVMODE dm = DefaultSettings();
  dm.dmPublic.dmPaperSize = 70;
  dm.dmPublic.dmPaperLength = 1480;
  dm.dmPublic.dmPaperWidth = 1050;
  dm.dmPrivate.dmBorderless = 1;
  FakeSpooler spooler;
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
  ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  // (1480 + 40) * 600 / 254 = 3590, so the band below, with rows 3588 to 3599, runs ten rows past
  // the page's end.
  ASSERT_EQ(chr->wPageLength, 3590);
  // A band past the page's end makes the page longer; the band's width is
  // the page width from then on.
  Bytes bits = BandBits(6, 3588, 3600);
  const ChrBandRect rect{0, 3588, 6, 3600};
  DebugCapture capture;
  ASSERT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 1);
  EXPECT_EQ(chr->wPageLength, 3600);
  EXPECT_EQ(chr->wPageWidth, 6);
  // Follows the band's bottom edge and not the rows delivered: one band of 12 rows brings it to
  // 3600.
  EXPECT_EQ(chr->dwRowsRendered, 3600u);
  EXPECT_EQ(colorpipe::ChrEndPage(spooler, chr), 1);
  EXPECT_TRUE(capture.Lines().empty()) << capture.Text();

  // A borderless job on a paper without a borderless form is reported at
  // every band and printed all the same.
  chr->lpDevmode->dmPublic.dmPaperSize = 9;
  ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 1);
  EXPECT_TRUE(capture.Has("CHR_WritePrinter: Unsupported bordless paper type 9\n")) << capture.Text();
  // The second page is still open here. Ending the document must succeed all the same, and the
  // stream must still finish with its CDNE record.
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
  EXPECT_EQ(Tags(spooler.stream).back(), "CDNE");
}

}  // namespace
