// The swath builder (extents, band history, the heads that print at each
// step, failures) and the swath checks (dot scan, composite black, ink
// coverage).
#include <gtest/gtest.h>

#include <cstring>

#include "printer/rasterpack/core/swath_builder.h"
#include "printer/rasterpack/core/swath_checks.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::PrintSwath;

class Builder : public CoreTest {};

void SetBand(SwathState& s, int i, std::uint16_t left, std::uint16_t right) {
  s.aPrevBand[i][0] = left;
  s.aPrevBand[i][1] = right;
}

TEST_F(Builder, SwathAndLookAheadExtents) {
  struct Case {
    std::uint8_t step;
    std::uint16_t p0Left, p0Right;
    std::uint16_t swathLeft, swathRight, aheadLeft, aheadRight;
  };
  // Two passes, cur (10, 50), next (60, 70).
  // step  P0           swath      look-ahead
  const Case cases[] = {
      {1, 5, 40, 5, 50, 10, 70},
      {0, 5, 40, 5, 50, 5, 50},
      {1, 6000, 0, 10, 50, 10, 70},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(3, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    s.wLeft = 10, s.wRight = 50, s.wNextLeft = 60, s.wNextRight = 70;
    SetBand(s, 0, c.p0Left, c.p0Right);
    s.wCurSwath = 0, s.wNextSwath = 1;
    ASSERT_TRUE(PrintSwath(job.rec(), 7, c.step));
    EXPECT_EQ(s.wSwathLeft, c.swathLeft) << int(c.step);
    EXPECT_EQ(s.wSwathRight, c.swathRight) << int(c.step);
    EXPECT_EQ(s.wAheadLeft, c.aheadLeft) << int(c.step);
    EXPECT_EQ(s.wAheadRight, c.aheadRight) << int(c.step);
    EXPECT_EQ(s.aPrevBand[0][0], 10);
    EXPECT_EQ(s.aPrevBand[0][1], 50);
    EXPECT_EQ(s.aPrevBand[1][0], c.p0Left);
  }
  // Sixteen passes: the swath takes all 15 bands of the history, the
  // look-ahead 14 of them; one pass: the look-ahead is the next band.
  Started fine(MakeJob(3, 8, 1, 0, 5200));
  ASSERT_EQ(rasterpack::PGStartPage(fine.rec()), 1u);
  SwathState& s = fine.s();
  s.wLeft = 100, s.wRight = 200, s.wNextLeft = 150, s.wNextRight = 160;
  for (int i = 0; i < 15; ++i) SetBand(s, i, static_cast<std::uint16_t>(90 - i), static_cast<std::uint16_t>(210 + i));
  s.wCurSwath = 0, s.wNextSwath = 1;
  ASSERT_TRUE(PrintSwath(fine.rec(), 0, 1));
  EXPECT_EQ(s.wSwathLeft, 90 - 14);
  EXPECT_EQ(s.wSwathRight, 210 + 14);
  EXPECT_EQ(s.wAheadLeft, 90 - 13);
  EXPECT_EQ(s.wAheadRight, 210 + 13);
  EXPECT_EQ(s.aPrevBand[14][0], 90 - 13) << "the oldest band is dropped";

  Started plain(MakeJob(3, 0));
  ASSERT_EQ(rasterpack::PGStartPage(plain.rec()), 1u);
  SwathState& t = plain.s();
  t.wLeft = 10, t.wRight = 50, t.wNextLeft = 60, t.wNextRight = 70;
  SetBand(t, 0, 5, 40);
  t.wCurTop = 0, t.wNextTop = 144;
  ASSERT_TRUE(PrintSwath(plain.rec(), 0, 0));
  EXPECT_EQ(t.wSwathLeft, 10);
  EXPECT_EQ(t.wAheadLeft, 60);
  EXPECT_EQ(t.wAheadRight, 70);
}

TEST_F(Builder, PartLeftByAFailedSendBuildsNothing) {
  for (std::uint8_t part : {rasterpack::kHeadColorPart, rasterpack::kHeadBlackPart}) {
    Started job(MakeJob(4, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    s.bPrintHead = part;
    s.wLeft = 10, s.wRight = 20;
    EXPECT_TRUE(PrintSwath(job.rec(), 65535, 1)) << "success does not hang on the row number";
    EXPECT_TRUE(job.port().sent.empty());
    EXPECT_EQ(s.aPrevBand[0][0], 10);
    EXPECT_EQ(s.wSwathCounter, 0);
  }
}

// Which heads of the colour-and-black configuration print at each step.
TEST_F(Builder, ColourAndBlackHeadsByStep) {
  struct Case {
    std::uint8_t step;
    bool colourDots;
    int colourSwaths, blackSwaths;
  };
  // step  colour dots  colour swaths  black swaths
  const Case cases[] = {
      {0, true, 0, 1}, {1, true, 1, 1}, {2, true, 0, 1}, {3, true, 1, 1},
      {4, true, 1, 1}, {5, true, 1, 0}, {1, false, 0, 1},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(4, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    if (c.colourDots)
      for (int p = 0; p < 3; ++p) s.pDelayBuf[p][(s.wColorRows - 1) * s.wLineBytes + 4] = 0x81;
    s.pDelayBuf[3][10 * s.wLineBytes + 6] = 0x18;  // under the black head
    s.wLeft = 4, s.wRight = 7;
    s.wCurSwath = 0, s.wNextSwath = 1;
    s.bForward = 1;
    ASSERT_TRUE(PrintSwath(job.rec(), 0, c.step)) << int(c.step);
    EXPECT_EQ(s.wColorPassCount, c.colourSwaths) << "step " << int(c.step);
    EXPECT_EQ(s.wBlackPassCount, c.blackSwaths) << "step " << int(c.step);
    EXPECT_EQ(s.bPrintHead, rasterpack::kHeadColorBlack);
    if (c.blackSwaths) {
      EXPECT_EQ(s.wKScanLeft, 6);
      EXPECT_EQ(s.wKScanRight, 7);
    }
    if (c.colourSwaths) {
      EXPECT_EQ(s.wColorScanLeft, 4);
      EXPECT_EQ(s.wColorScanRight, 5);
    }
    // The shingled colour planes stay at steps 0, 2 and 5.
    const bool colourStays = c.step == 0 || c.step == 2 || c.step == 5;
    if (c.colourDots) {
      EXPECT_EQ(s.pDelayBuf[0][rasterpack::DelayRowOffset(s, 0, s.wColorRows - 1) + 4], colourStays ? 0x81 : 0)
          << int(c.step);
    }
  }
}

TEST_F(Builder, ColourAndPhotoHeadsSendTwoSwaths) {
  Started twin(MakeJob(6, 4, 0, 0, 5200));
  ASSERT_EQ(rasterpack::PGStartPage(twin.rec()), 1u);
  twin.s().wLeft = 0, twin.s().wRight = 8;
  twin.s().wCurSwath = 0, twin.s().wNextSwath = 1;
  ASSERT_TRUE(PrintSwath(twin.rec(), 0, 1));
  EXPECT_EQ(twin.s().wSwathCounter, 2);
  EXPECT_EQ(twin.s().bPrintHead, rasterpack::kHeadPhoto);
  EXPECT_EQ(twin.s().bForward, 1);
  EXPECT_EQ(twin.s().wSwathKind, 0);
  // The photo swath is five calls (density, format, advance, data packet and data).
  const int total = static_cast<int>(twin.port().sent.size());
  struct Case {
    int failAt;
    std::uint8_t headAfter;
    std::int16_t kindAfter;
    int swaths;
  };
  // failing call      head after  kind after  swaths packed
  const Case cases[] = {{1, rasterpack::kHeadPhoto, 7, 1}, {total - 4, rasterpack::kHeadPhotoPart, 0, 2}};
  for (const Case& c : cases) {
    Started job(MakeJob(6, 4, 0, 0, 5200));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    job.s().wLeft = 0, job.s().wRight = 8;
    job.s().wCurSwath = 0, job.s().wNextSwath = 1;
    job.port().failSendAt = c.failAt;
    EXPECT_FALSE(PrintSwath(job.rec(), 0, 1)) << c.failAt;
    EXPECT_EQ(job.s().bPrintHead, c.headAfter) << c.failAt;
    EXPECT_EQ(job.s().wSwathKind, c.kindAfter) << c.failAt;
    EXPECT_EQ(job.s().wSwathCounter, c.swaths) << c.failAt;
    // After a failed photo swath lines are dropped until the next page
    // restores the head; after a failed colour swath the head is still 5.
    if (c.headAfter == rasterpack::kHeadPhotoPart) {
      std::vector<std::uint8_t> line(6 * job.s().wLineBytes, 0xFF);
      EXPECT_EQ(rasterpack::PGPopScanLine(job.rec(), 5000, 0, 1, line.data()), 0);
      EXPECT_EQ(job.s().wSwathCounter, c.swaths);
    }
  }
}

class Checks : public CoreTest {};

void FillBits(std::uint8_t* buf, int lineBytes, int rows, int bytes, int bits) {
  for (int r = 0; r < rows && bits > 0; ++r)
    for (int b = 0; b < bytes && bits > 0; ++b) {
      const int n = bits >= 8 ? 8 : bits;
      buf[r * lineBytes + b] = static_cast<std::uint8_t>(0xFF00 >> n);
      bits -= n;
    }
}

TEST_F(Checks, BlackCoverage) {
  struct Case {
    int bits;  // set in the first 20-byte group of the top 150 rows
    bool full;
    int result, density;
  };
  // bits   whole buffer set  result density
  const Case cases[] = {{12001, false, 6, 0}, {12000, false, 0, 0}, {0, false, 0, 0}, {0, true, 6, 3}};
  for (const Case& c : cases) {
    Started job(MakeJob(1, 0));
    SwathState& s = job.s();
    if (c.full) std::memset(s.pDelayBuf[3], 0xFF, static_cast<std::size_t>(300) * s.wLineBytes);
    FillBits(s.pDelayBuf[3], s.wLineBytes, 150, 20, c.bits);
    EXPECT_EQ(rasterpack::CheckBlackCoverage(job.rec()), c.result) << c.bits;
    EXPECT_EQ(s.bDensity, c.density) << c.bits;
  }
}

TEST_F(Checks, ColourAndPhotoCoverage) {
  struct Case {
    int res;
    int plane;
    int bits;  // in the first 75-byte group, rows in the order the check reads them
    int result;
  };
  // res plane bits   result
  const Case cases[] = {
      {2, 0, 450 * 144 + 1, 6}, {2, 1, 450 * 144, 0}, {2, 4, 450 * 144 + 1, 6},
      {4, 0, 75 * 8 * 144, 0},  // code 4 has no group check
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.plane >= 3 ? 6 : 3, c.res, 0, 0, c.res >= 4 ? 5200 : 2608));
    SwathState& s = job.s();
    FillBits(s.pDelayBuf[c.plane], s.wLineBytes, s.wColorRows, 75, c.bits);
    const int result = c.plane >= 3 ? rasterpack::CheckPhotoCoverage(job.rec()) : rasterpack::CheckColorCoverage(job.rec());
    EXPECT_EQ(result, c.result) << "res " << c.res << " plane " << c.plane << " bits " << c.bits;
  }
  // Code 3: every second row from the swath's parity.
  for (int swath = 0; swath < 2; ++swath) {
    Started job(MakeJob(3, 3, 0, 0, 5200));
    SwathState& s = job.s();
    s.wCurSwath = swath;
    for (int r = 1; r < 2 * s.wColorRows; r += 2) std::memset(s.pDelayBuf[0] + r * s.wLineBytes, 0xFF, 75);
    EXPECT_EQ(rasterpack::CheckColorCoverage(job.rec()), swath == 1 ? 6 : 0) << swath;
  }
}

TEST_F(Checks, ScanExtentAndCompositeBlack) {
  Started empty(MakeJob(4, 2));
  EXPECT_EQ(rasterpack::ScanSwathExtent(empty.rec(), 0), 0);
  EXPECT_EQ(rasterpack::ScanSwathExtent(empty.rec(), 1), 0);
  EXPECT_EQ(empty.s().wKScanLeft, 6000);
  EXPECT_EQ(empty.s().wKScanRight, 0);
  EXPECT_EQ(empty.s().wColorScanLeft, 6000);
  EXPECT_EQ(empty.s().wColorScanRight, 0);
  EXPECT_EQ(rasterpack::ScanSwathExtent(empty.rec(), 2), 0);

  for (int media : {0, 1}) {
    Started job(MakeJob(4, 0, media));
    SwathState& s = job.s();
    const int c = s.wColorRows;
    s.pDelayBuf[1][3 * s.wLineBytes + 2] = 0x80;
    s.pDelayBuf[3][(c + 5) * s.wLineBytes + 7] = 0x0F;
    ASSERT_EQ(rasterpack::ScanSwathExtent(job.rec(), 1), 1);
    if (media == 0) {
      // Plain paper in draft mode: black goes with the colour inks.
      for (int p = 0; p < 3; ++p) EXPECT_EQ(s.pDelayBuf[p][5 * s.wLineBytes + 7], 0x0F) << p;
      EXPECT_EQ(s.pDelayBuf[3][(c + 5) * s.wLineBytes + 7], 0);
      EXPECT_EQ(s.wColorScanRight, 8);
    } else {
      EXPECT_EQ(s.pDelayBuf[0][5 * s.wLineBytes + 7], 0);
      EXPECT_EQ(s.pDelayBuf[3][(c + 5) * s.wLineBytes + 7], 0x0F);
      EXPECT_EQ(s.wColorScanRight, 3);
    }
    EXPECT_EQ(s.wColorScanLeft, 2);
  }

  // One dot byte at each place beside the word edges of the scan, in a row
  // other than the first: the extent is that byte, from either side.
  Started probe(MakeJob(4, 0, 1));
  const int n = probe.s().wLineBytes;
  for (int at : {0, 1, 7, 8, 9, 15, 16, n / 2, n - 9, n - 8, n - 7, n - 1}) {
    Started job(MakeJob(4, 0, 1));
    SwathState& s = job.s();
    s.pDelayBuf[2][3 * s.wLineBytes + at] = 0x01;
    ASSERT_EQ(rasterpack::ScanSwathExtent(job.rec(), 1), 1) << at;
    EXPECT_EQ(s.wColorScanLeft, at);
    EXPECT_EQ(s.wColorScanRight, at + 1);
  }
}

}  // namespace
}  // namespace rptest
