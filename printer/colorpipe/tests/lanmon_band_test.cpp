// Band translation of a LANMON job on the recording engines: white rows,
// row order and line numbers, the printable length, mirroring, the pause
// loop, abort, off-line and cancel, malformed bands, wide bands, the raw
// input switches, and the page calls around the bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/plain_kernels.h"
#include "printer/colorpipe/core/band_kernels.h"
#include "printer/colorpipe/tests/lanmon_fixture.h"
#include "shared/clock.h"
#include "shared/memory.h"
#include "shared/tag_stream.h"

namespace {

using namespace lmtest;
using testsupport::DebugCapture;

// A white band of `right` pixels over page rows [top, bottom).
struct Band {
  // Starts all 0xFF, which is white, so a test marks just the pixels it needs. Rows lie bottom up
  // and are padded: 10 pixels take 30 bytes but fill a row of 32.
  ChrBandRect rect;
  Bytes bits;
  Band(std::int32_t right, std::int32_t top, std::int32_t bottom)
      : rect{0, top, right, bottom}, bits(tagstream::MidbRowBytes(right) * (bottom - top), 0xFF) {}
  // Page row y, pixel x: bytes in band order.
  void Set(std::int32_t x, std::int32_t y, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    // The last page row comes first in the buffer. In a band over rows 0 to 8, page row 5 is
    // buffer row 8 - 5 - 1 = 2, and each pixel takes 3 bytes.
    std::uint8_t* p = bits.data() + (rect.bottom - y - 1) * tagstream::MidbRowBytes(rect.right) + 3 * x;
    p[0] = b0;
    p[1] = b1;
    p[2] = b2;
  }
  // Overwrites the row padding as well as the pixels.
  void Fill(std::uint8_t v) { std::fill(bits.begin(), bits.end(), v); }
};

// A started job with its first page open, as most band tests need it. Tests that change settings
// before the start use Lanmon directly.
struct Page : Lanmon {
  explicit Page(int lines_per_row = 1) {
    // A constructor cannot use the ASSERT macros, since they return a value-less result from the
    // function; EXPECT records the failure and goes on.
    EXPECT_NE(Start(), nullptr);
    Fakes().linesPerRow = lines_per_row;
    // The line count is set in the fakes and in their state together, before the page starts, so
    // that both describe the same number of output lines for a row.
    Fakes().state.wLinesPerRow = static_cast<std::int16_t>(lines_per_row);
    EXPECT_EQ(StartPage(), 1);
  }
};

// White rows are skipped before the first engine is called: no colour conversion, no halftoning
// and no output line.
TEST(LanmonBand, WhiteBandCostsNothing) {
  Page page;
  Band band(2480, 0, 64);
  EXPECT_EQ(page.Band(band.rect, band.bits), 1);
  EXPECT_EQ(Fakes().colorConverts, 0);
  EXPECT_TRUE(Fakes().halftoneRows.empty());
  EXPECT_TRUE(Fakes().pops.empty());
}

TEST(LanmonBand, RowsInPageOrderWithTheirLineNumbers) {
  Page page(2);
  Band band(100, 0, 8);
  band.Set(3, 0, 0, 0, 0);
  band.Set(99, 5, 0, 0, 0);
  ASSERT_EQ(page.Band(band.rect, band.bits), 1);
  EXPECT_EQ(Fakes().halftoneRows, (std::vector<int>{0, 0, 5, 5}));
  ASSERT_EQ(Fakes().pops.size(), 4u);
  const std::int32_t lines[] = {1, 2, 11, 12};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Fakes().pops[i].line, lines[i]);
  // Dots of every plane at pixel 3 (byte 0) and pixel 99 (byte 12).
  EXPECT_EQ(Fakes().pops[0].first, 0);
  EXPECT_EQ(Fakes().pops[0].end, 1);
  EXPECT_EQ(Fakes().pops[2].first, 12);
  EXPECT_EQ(Fakes().pops[2].end, 13);
  // Pixel 99 is bit 3 of byte 12, counted from the high bit: 0x80 >> 3 = 0x10.
  EXPECT_EQ(Fakes().pops[2].bytes[12], 0x10);
  // The planes of a line follow one another, 650 bytes apart (5200 dots / 8), so the fourth plane
  // starts at 3 * 650.
  EXPECT_EQ(Fakes().pops[2].bytes[3 * 650 + 12], 0x10);

  // The next band runs the numbering on.
  Band next(100, 8, 10);
  next.Set(0, 9, 0, 0, 0);
  ASSERT_EQ(page.Band(next.rect, next.bits), 1);
  EXPECT_EQ(Fakes().pops.back().line, 20);
}

TEST(LanmonBand, RowsPastThePrintableLengthAreDropped) {
  Lanmon lm;
  lm.job.dm.dmPrivate.dmMarginTop = 30;
  lm.job.dm.dmPrivate.dmMarginBottom = 30;
  ASSERT_NE(lm.Start(), nullptr);
  ASSERT_EQ(lm.StartPage(), 1);
  const std::int32_t printable = lm.chr->wPageLength - lm.chr->lMarginTopBottom;  // 7016 - 140
  // 25 black rows, of which 5 lie before the printable end. Being black, none of them could be
  // missing merely because it was white.
  Band band(200, printable - 5, printable + 20);
  band.Fill(0);
  ASSERT_EQ(lm.Band(band.rect, band.bits), 1);
  EXPECT_EQ(Fakes().colorConverts, 5);
  EXPECT_EQ(Fakes().halftoneRows.back(), printable - 1);
}

// Value 1 alone mirrors; 2 has to behave like 0. The reversal runs over the band's own four
// pixels, so the first converted pixel is the band's last one.
TEST(LanmonBand, MirrorOneTakesPixelsFromTheEnd) {
  for (const int mirror : {0, 1, 2}) {
    Lanmon lm;
    lm.job.dm.dmPrivate.dmMirror = mirror;
    ASSERT_NE(lm.Start(), nullptr);
    ASSERT_EQ(lm.StartPage(), 1);
    Band band(4, 0, 1);
    // Keeps the row from being white, which would skip it before the conversion that records the
    // pixels.
    band.Fill(0x40);
    band.Set(0, 0, 1, 2, 3);
    band.Set(3, 0, 7, 8, 9);
    ASSERT_EQ(lm.Band(band.rect, band.bits), 1);
    ASSERT_EQ(Fakes().convertedPixels.size(), 1u);
    const Bytes& px = Fakes().convertedPixels[0];
    const Bytes first(px.begin(), px.begin() + 4);
    EXPECT_EQ(first, mirror == 1 ? (Bytes{7, 8, 9, 0}) : (Bytes{1, 2, 3, 0})) << mirror;
    // Four pixels of four bytes each: the conversion gets every 3-byte pixel with a 0 byte added.
    EXPECT_EQ(px.size(), 16u);
  }
}

TEST(LanmonBand, PausedQueueHoldsTheBandInThreeSecondSteps) {
  // The wait goes through the clock's sleep, so virtual time lets the test count the pauses
  // without spending nine real seconds.
  clk::UseVirtualTime(true);
  Page page;
  page.host.pausedChecks = 3;
  Band band(10, 0, 2);
  band.Fill(0);
  EXPECT_EQ(page.Band(band.rect, band.bits), 1);
  EXPECT_EQ(clk::SleepCount(), 3u);
  // Three checks find the queue paused, and each costs one sleep of 3000 ms. After that the band
  // is translated in full.
  EXPECT_EQ(clk::SleptMs(), 9000u);
  EXPECT_EQ(Fakes().colorConverts, 2);

  // A cancel ends the wait even while the queue stays paused.
  page.host.pausedChecks = 1 << 30;
  // The cancel has to be seen before the next sleep: the queue would stay paused almost without
  // end, yet the sleep count remains 3.
  page.job.pageInfo.dwCancel = 1;
  Band more(10, 2, 4);
  more.Fill(0);
  EXPECT_EQ(page.Band(more.rect, more.bits), 0);
  EXPECT_EQ(clk::SleepCount(), 3u);
  // The clock setting is shared by the whole program. The checks above are EXPECTs, so a failed
  // one still reaches this line.
  clk::UseVirtualTime(false);
}

// A stop takes effect between rows: two of the six rows are converted and the rest are left.
// Device abort and off-line set CHR_DEVICE_ABORT, while a cancel sets CHR_BAND_FAILED instead.
TEST(LanmonBand, AbortOfflineAndCancelStopTheBand) {
  // stop kind  line  device abort  next band's line
  const struct {
    int kind;
    const char* line;
    bool abort;
    const char* next;
  } cases[] = {
      {1, "TranslateOneBand: Device aborts the job\n", true, "CHR_WritePrinter: CHR_DEVICE_ABORT flag is set\n"},
      {2, "TranslateOneBand: Offline detected\n", true, "CHR_WritePrinter: CHR_DEVICE_ABORT flag is set\n"},
      {3, nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    Page page;
    Fakes().stopAtRow = 2;
    Fakes().stopKind = c.kind;
    Band band(10, 0, 6);
    band.Fill(0);
    DebugCapture capture;
    EXPECT_EQ(page.Band(band.rect, band.bits), 0) << c.kind;
    EXPECT_EQ(Fakes().colorConverts, 2) << c.kind;
    if (c.line) {
      EXPECT_TRUE(capture.Has(c.line)) << c.kind;
    }
    EXPECT_EQ((page.chr->dwFlags & chr::CHR_DEVICE_ABORT) != 0, c.abort) << c.kind;
    EXPECT_EQ((page.chr->dwFlags & chr::CHR_BAND_FAILED) != 0, !c.abort) << c.kind;
    // Cleared so that the checks below see the output of the second band alone.
    capture.Clear();
    // Either flag refuses the next band before any conversion. After an abort the refusal is
    // logged, after a cancel it is silent.
    EXPECT_EQ(page.Band(band.rect, band.bits), 0) << c.kind;
    if (c.next)
      EXPECT_TRUE(capture.Has(c.next)) << c.kind;
    else
      EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
    EXPECT_EQ(Fakes().colorConverts, 2) << c.kind;
  }
}

TEST(LanmonBand, RefusedLineFailsTheBand) {
  Page page;
  Fakes().popFailAt = 1;
  Band band(10, 0, 3);
  band.Fill(0);
  DebugCapture capture;
  EXPECT_EQ(page.Band(band.rect, band.bits), 0);
  EXPECT_TRUE(capture.Has("TranslateOneBand: HBP_FCOutputStrip fail\n"));
  EXPECT_TRUE(capture.Has("CHR_WritePrinter: TranslateOneBand fail\n"));
  // The band has three black rows, so a single entry shows that sending stops at the refusal.
  EXPECT_EQ(Fakes().pops.size(), 1u);
  EXPECT_TRUE(page.chr->dwFlags & chr::CHR_BAND_FAILED);
}

// A band wider than the swath is cut and still succeeds. The engines get 5200 of the 6000 pixels,
// and the output line ends at byte 5200 / 8 = 650.
TEST(LanmonBand, OnlyTheSwathWidthReachesTheEngines) {
  Page page;
  Band band(6000, 0, 1);
  band.Fill(0);
  DebugCapture capture;
  ASSERT_EQ(page.Band(band.rect, band.bits), 1);
  EXPECT_TRUE(capture.Has("TranslateOneBand: Band width 6000 clipped to wSwathWidth 5200\n"));
  ASSERT_EQ(Fakes().convertedPixels.size(), 1u);
  EXPECT_EQ(Fakes().convertedPixels[0].size(), 4u * 5200);
  ASSERT_EQ(Fakes().pops.size(), 1u);
  EXPECT_EQ(Fakes().pops[0].end, 650);
}

// Each row breaks one rule: a negative top, a bottom above the top, a bottom past 65535, a
// negative width, a width that is too large, and a byte count that does not match. Two rows of 10
// pixels need 2 * 32 = 64 bytes, so 63 is refused.
TEST(LanmonBand, MalformedBandsAbortTheJob) {
  // rectangle             byte count         line
  const struct {
    ChrBandRect rect;
    std::int64_t count;
    const char* line;
  } cases[] = {
      {{0, -1, 10, 2}, 30 * 3, "CHR_WritePrinter: Invalid band rectangle (0, -1, 10, 2)\n"},
      {{0, 5, 10, 2}, 0, "CHR_WritePrinter: Invalid band rectangle (0, 5, 10, 2)\n"},
      {{0, 65535, 10, 65537}, 64, "CHR_WritePrinter: Invalid band rectangle (0, 65535, 10, 65537)\n"},
      {{0, 0, -4, 2}, 0, "CHR_WritePrinter: Invalid band rectangle (0, 0, -4, 2)\n"},
      {{0, 0, 70000, 1}, 210000, "CHR_WritePrinter: Invalid band rectangle (0, 0, 70000, 1)\n"},
      {{0, 0, 10, 2}, 63, "CHR_WritePrinter: Bitmap size error, expected len 64, actual len 63\n"},
  };
  for (const auto& c : cases) {
    Page page;
    // The extra byte keeps the data pointer non-null in the rows whose count is 0, so it is the
    // rectangle that gets refused.
    Bytes bits(static_cast<std::size_t>(c.count) + 1, 0);
    DebugCapture capture;
    // Called directly because the byte count has to be chosen independently of the buffer's size.
    EXPECT_EQ(colorpipe::ChrWritePrinter(page.host, page.chr, &c.rect, bits.data(), static_cast<std::uint32_t>(c.count)),
              0)
        << c.line;
    EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    EXPECT_TRUE(page.chr->dwFlags & chr::CHR_DEVICE_ABORT) << c.line;
    EXPECT_EQ(Fakes().colorConverts, 0);
  }
}

TEST(LanmonBand, PageCallsAroundTheBands) {
  // failing call      start result  end result  line
  const struct {
    // Selects the engine call that is to answer 0; a null pointer leaves all of them succeeding.
    std::uint32_t Engines::*answer;
    bool atStart;
    const char* line;
  } cases[] = {
      {nullptr, true, nullptr},
      {&Engines::rncStartDoc, true, "CHR_StartPage: RNCStartDoc fail\n"},
      {&Engines::pgStartPage, true, "CHR_StartPage: HBP_FCStartPage fail\n"},
      {&Engines::rncStartPage, true, "CHR_StartPage: RNCStartPage fail\n"},
      {&Engines::pgEndPage, false, "CHR_EndPage: HBP_FCEndPage fail\n"},
      {&Engines::rncEndPage, false, "CHR_EndPage: RNCEndPage fail\n"},
  };
  for (const auto& c : cases) {
    Lanmon lm;
    ASSERT_NE(lm.Start(), nullptr);
    // Set after the start, so the failure shows up in the page calls and not in the start.
    // Clearing the log likewise leaves just what the page calls add.
    if (c.answer) Fakes().*c.answer = 0;
    Fakes().log.clear();
    DebugCapture capture;
    const int started = lm.StartPage();
    // Reads as (answer && atStart) ? 0 : 1: a call that fails at the page's end still lets the
    // page start.
    EXPECT_EQ(started, c.answer && c.atStart ? 0 : 1);
    if (started) {
      EXPECT_EQ(lm.EndPage(), c.answer ? 0 : 1);
    }
    if (c.line) {
      EXPECT_TRUE(capture.Has(c.line)) << c.line;
      EXPECT_TRUE(lm.chr->dwFlags & chr::CHR_DEVICE_ABORT);
    } else {
      // The document's first page begins the printer job.
      EXPECT_EQ(Fakes().log, (std::vector<std::string>{"RNCStartDoc", "PGStartPage", "RNCStartPage", "PGEndPage",
                                                       "RNCEndPage"}));
    }
    // After an abort the document ends without RNCEndDoc, and fails.
    Fakes().log.clear();
    EXPECT_EQ(lm.EndDoc(), c.line ? 0 : 1);
    // The first entry tells the two endings apart. After an abort the RNCEndDoc call is left out
    // and the release begins at once with ColorEndPage.
    EXPECT_EQ(Fakes().log.front(), c.line ? "ColorEndPage" : "RNCEndDoc");
  }
}

// The printer job's end, or the end of a page still open, that does not go
// out fails the document's end: the language monitor must not take the job
// as printed. The engines are released all the same.
TEST(LanmonBand, AJobEndThatDoesNotGoOutFailsTheDocument) {
  // failing call          page open  line
  const struct {
    std::uint32_t Engines::*answer;
    bool pageOpen;
    const char* line;
  } cases[] = {
      {&Engines::rncEndDoc, false, "CHR_EndDoc: RNCEndDoc fail\n"},
      {&Engines::pgEndPage, true, "CHR_EndPage: HBP_FCEndPage fail\n"},
      {&Engines::rncEndPage, true, "CHR_EndPage: RNCEndPage fail\n"},
  };
  for (const auto& c : cases) {
    Lanmon lm;
    ASSERT_NE(lm.Start(), nullptr);
    ASSERT_EQ(lm.StartPage(), 1);
    // With the page left open, ending the document has to end the page too, which is where the two
    // page-end failures arise.
    if (!c.pageOpen) {
      ASSERT_EQ(lm.EndPage(), 1);
    }
    Fakes().*c.answer = 0;
    Fakes().log.clear();
    DebugCapture capture;
    EXPECT_EQ(lm.EndDoc(), 0) << c.line;
    EXPECT_TRUE(capture.Has(c.line)) << c.line << "\n" << capture.Text();
    // Unloading this library is the last step of the release, so finding it at the end of the log
    // shows that the failure did not cut the release short.
    EXPECT_EQ(Fakes().log.back(), "free rasterpack.dll") << c.line;
  }
}

// The line holds its planes one after another, and the result is one byte range, end exclusive,
// that covers the dots of all of them. In the first row, with 4 bytes per plane, byte 2 of plane 0
// and byte 1 of plane 1 give 1 to 3. A blank line leaves first at the plane's length and end at 0.
TEST(LanmonBand, LineBoundary) {
  // bytes                            planes  first end  dots
  const struct {
    Bytes line;
    int planes;
    std::int32_t first, end;
    bool dots;
  } cases[] = {
      {{0, 0, 0x10, 0, 0, 1, 0, 0}, 2, 1, 3, true},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 2, 4, 0, false},
      {{0, 0, 0, 0, 0, 0, 0, 1}, 2, 3, 4, true},
      {Bytes(40, 0), 4, 10, 0, false},
      {[] { Bytes b(60, 0); b[17] = 1; b[40] = 2; return b; }(), 3, 0, 18, true},
      {[] { Bytes b(64, 0); b[9] = 1; return b; }(), 1, 9, 10, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Neither value is a possible result, so an output that the kernel fails to write shows up.
    std::int32_t first = -1, end = -1;
    const auto& c = cases[i];
    EXPECT_EQ(colorpipe::kernels::CheckLineBoundary(c.line.data(), c.line.size(), c.planes, &first, &end), c.dots) << i;
    EXPECT_EQ(first, c.first) << i;
    EXPECT_EQ(end, c.end) << i;
  }
  DebugCapture capture;
  std::int32_t first = 0, end = 0;
  // 10 bytes cannot be split into 3 equal planes, so the length is refused with a line.
  const Bytes odd(10, 1);
  EXPECT_FALSE(colorpipe::kernels::CheckLineBoundary(odd.data(), odd.size(), 3, &first, &end));
  EXPECT_TRUE(capture.Has("CheckLineBoundary: Buffer size incorrect, Length 10, ColorPlane 3\n"));
  EXPECT_TRUE(colorpipe::kernels::IsWhiteRow(Bytes(67, 0xFF).data(), 67));
  Bytes almost(67, 0xFF);
  // Only the last of 67 bytes differs, and by one bit, so a kernel that works in blocks must also
  // look at the remainder.
  almost[66] = 0xFE;
  EXPECT_FALSE(colorpipe::kernels::IsWhiteRow(almost.data(), almost.size()));
}

// Every pixel count and row length up to a few words, both ways, with the
// vector kernel and with the plain form: each output pixel is its row pixel
// and a 0 byte, nothing past `count` is written, and (under the sanitizers)
// nothing outside the row is read.
TEST(LanmonBand, RowsExpandToFourBytePixels) {
  for (bool plain : {false, true})
    for (std::size_t n = 0; n <= 13; ++n)
      for (std::size_t count = 0; count <= n + 2; ++count)
        for (bool mirror : {false, true}) {
          Bytes row(3 * n);
          // The factor 7 is odd, so no two bytes repeat within the 39 used at most, and a pixel
          // taken from the wrong place cannot match by chance.
          for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(7 * i + 1);
          // Room for one pixel more than the largest count, filled with a marker that shows any
          // byte written too far.
          Bytes out(4 * (n + 3), 0xEE);
          {
            // The block ends the object's life right after the kernel call, so the choice of form
            // covers that call alone.
            testsupport::PlainKernels forms(plain);
            colorpipe::kernels::ExpandRowToRGBx(out.data(), row.data(), n, count, mirror);
          }
          Bytes want(out.size(), 0xEE);
          // A count above the row's length is cut to it; with n = 0 nothing is written at all.
          for (std::size_t k = 0; k < std::min(count, n); ++k) {
            // Mirroring counts back from the end of the row, not from count: with n = 4 and count
            // = 2 the output is pixels 3 and 2.
            const std::size_t from = mirror ? n - 1 - k : k;
            for (int c = 0; c < 3; ++c) want[4 * k + c] = row[3 * from + c];
            want[4 * k + 3] = 0;
          }
          EXPECT_EQ(out, want) << n << " " << count << " " << mirror << (plain ? " plain" : " vector");
        }
}

TEST(LanmonBand, RawInputSwitches) {
  // Colour-converted rows from the file: every row reads one, white or not.
  {
    Lanmon lm;
    lm.host.printerData["ColorRawFile"] = 1;
    lm.host.printerData["HalftoneRawFile"] = 1;  // the colour switch wins
    // Two rows of four planes with one byte per dot, at the full swath width of 5200 whatever the
    // band's width is.
    Bytes raw(2 * 4 * 5200, 0);
    raw[5] = 200;                        // row 0, cyan pixel 5
    // Pixel 9 is bit 1 of byte 1, so it comes out as 0x40 at byte 1 of the fourth plane. Pixel 5
    // above gives 0x80 >> 5 = 0x04 in byte 0.
    raw[4 * 5200 + 3 * 5200 + 9] = 255;  // row 1, black pixel 9
    lm.host.rawFiles[lm.host.rawPath] = raw;
    ASSERT_NE(lm.Start(), nullptr);
    EXPECT_TRUE(lm.chr->dwFlags & chr::CHR_COLOR_RAWFILE);
    EXPECT_FALSE(lm.chr->dwFlags & chr::CHR_HALFTONE_RAWFILE);
    ASSERT_EQ(lm.StartPage(), 1);
    // Left white on purpose: the dots can come from the file alone, and a white row must still use
    // up its share of it.
    Band band(10, 0, 2);
    ASSERT_EQ(lm.Band(band.rect, band.bits), 1);
    EXPECT_EQ(Fakes().colorConverts, 0);
    ASSERT_EQ(Fakes().pops.size(), 2u);
    EXPECT_EQ(Fakes().pops[0].first, 0);
    EXPECT_EQ(Fakes().pops[0].end, 1);
    EXPECT_EQ(Fakes().pops[0].bytes[0], 0x04);
    EXPECT_EQ(Fakes().pops[1].first, 1);
    EXPECT_EQ(Fakes().pops[1].end, 2);
    EXPECT_EQ(Fakes().pops[1].bytes[3 * 650 + 1], 0x40);
    // The file is used up: the next row's read fails the band.
    DebugCapture capture;
    Band more(10, 2, 3);
    EXPECT_EQ(lm.Band(more.rect, more.bits), 0);
    // Running out of data is not a system error, so the reported error is 0.
    EXPECT_TRUE(capture.Has("TranslateOneBand: ReadFile fail, error 0\n")) << capture.Text();
  }
  // Halftoned lines from the file.
  {
    Lanmon lm;
    lm.host.printerData["HalftoneRawFile"] = 1;
    // One row of four halftoned planes, 650 bytes each. Its last byte belongs to the fourth plane
    // and is byte 649 there.
    Bytes raw(4 * 650, 0);
    raw.back() = 1;
    lm.host.rawFiles[lm.host.rawPath] = raw;
    ASSERT_NE(lm.Start(), nullptr);
    ASSERT_EQ(lm.StartPage(), 1);
    Band band(10, 0, 1);
    ASSERT_EQ(lm.Band(band.rect, band.bits), 1);
    EXPECT_EQ(Fakes().colorConverts, 0);
    // This input replaces both steps, so neither the colour conversion nor the halftoning may run.
    EXPECT_TRUE(Fakes().halftoneRows.empty());
    ASSERT_EQ(Fakes().pops.size(), 1u);
    EXPECT_EQ(Fakes().pops[0].first, 649);
    EXPECT_EQ(Fakes().pops[0].end, 650);
  }
  // The dialog cancelled, or the file not there: the job does not start.
  {
    Lanmon lm;
    lm.host.printerData["ColorRawFile"] = 1;
    lm.host.rawChosen = false;
    lm.host.rawDialogError = 12290;
    DebugCapture capture;
    EXPECT_EQ(lm.Start(), nullptr);
    EXPECT_TRUE(capture.Has("InitDVDATAREC: GetOpenFileName fail, error 12290\n"));
    // The choice of file comes before the first logged engine call, so a cancelled dialog leaves
    // nothing to release.
    EXPECT_TRUE(Fakes().log.empty());
  }
  {
    Lanmon lm;
    // No file is registered in the host, so opening it fails. The value 3 shows that the switch is
    // not limited to 1.
    lm.host.printerData["HalftoneRawFile"] = 3;
    DebugCapture capture;
    EXPECT_EQ(lm.Start(), nullptr);
    EXPECT_TRUE(capture.Has("InitDVDATAREC: CreateFile fail\n"));
    EXPECT_EQ(lm.host.openFiles, 0);
  }
}

TEST(LanmonBand, BandBufferAllocationFails) {
  Page page;
  Band band(10, 0, 1);
  band.Fill(0);
  DebugCapture capture;
  // Armed after the page is open, so the first large allocation counted is the one made for the
  // band.
  mem::FailNth(mem::Kind::kBig, 1);
  EXPECT_EQ(page.Band(band.rect, band.bits), 0);
  // Switches the failure off again, since the setting would otherwise outlive this test.
  mem::FailNth(mem::Kind::kBig, 0);
  // The size is one byte per dot and plane: 5200 * 4 = 20800.
  EXPECT_TRUE(capture.Has(
      "TranslateOneBand: lpReArrStrip allocation fail, size 20800 bytes, wSwathWidth 5200, bColorPlanes 4\n"));
}

TEST(LanmonBand, JobWithoutAJobFailsToStart) {
  Lanmon lm;
  // The port itself is valid, so the argument check passes and the missing job is found while the
  // handle is created.
  lm.job.port.pJob = nullptr;
  DebugCapture capture;
  EXPECT_EQ(lm.Start(), nullptr);
  EXPECT_TRUE(capture.Has("CreateCHRDATA: pJob is NULL\n"));
  EXPECT_TRUE(capture.Has("CHR_StartDocEx: CreateCHRDATA fail\n"));
}

}  // namespace
