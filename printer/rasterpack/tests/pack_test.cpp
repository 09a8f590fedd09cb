// Nozzle-order packing: bit kernels, column maps, packed bytes worked out
// by hand for a few staging rows, a comparison with the reference packer over every head and
// code, and the spit interval choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/testsupport/plain_kernels.h"
#include "printer/rasterpack/core/bit_kernels.h"
#include "printer/rasterpack/core/nozzle_maps.h"
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/pass_dots.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/tests/core_fixture.h"
#include "printer/rasterpack/tests/pass_dots_check.h"
#include "printer/rasterpack/tests/reference_packer.h"
#include "shared/cpu_features.h"

namespace rptest {
namespace {

using rasterpack::PackBlackSwath;
using rasterpack::PackColorSwath;
using rasterpack::PackPhotoSwath;

// A small linear congruential generator whose state wraps modulo 2^32. The low bits of such a
// generator repeat after short periods, so Next drops eight of them and returns 24 bits. Each test
// seeds it with a constant, so a failure comes back with the same data on the next run.
struct Rng {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Each helper is compared with a loop that moves one bit or byte at a time, over 2000 rounds of
// pseudo-random input. Byte 0 is the most significant byte of a word, and column 0 is the highest
// bit of a byte.
TEST(BitKernels, MatchBitByBitDefinitions) {
  Rng rng{7};
  for (int n = 0; n < 2000; ++n) {
    std::uint8_t b[16];
    for (auto& v : b) v = static_cast<std::uint8_t>(rng.Next());
    std::uint64_t w = rasterpack::bits::LoadBE64(b);
    // Row i, column j of the matrix sits in bit 63 - 8i - j. For i = 0 and j = 1, bit 62 of the
    // result has to equal bit 55 of the source, the top bit of its second byte.
    std::uint64_t t = rasterpack::bits::Transpose8x8(w);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        ASSERT_EQ((t >> (63 - 8 * i - j)) & 1, (w >> (63 - 8 * j - i)) & 1) << i << "," << j;
    for (int h = 0; h < 8; ++h) {
      // The gathered byte takes bit 7 - h from each of eight bytes, with b[0] ending up in bit 7
      // and b[7] in bit 0.
      int expected = 0;
      for (int k = 0; k < 8; ++k) expected = expected << 1 | ((b[k] >> (7 - h)) & 1);
      ASSERT_EQ(rasterpack::bits::GatherBit(b, h), expected) << h;
    }
    std::uint64_t rows[8];
    for (auto& r : rows) r = static_cast<std::uint64_t>(rng.Next()) << 40 ^ rng.Next();
    // The byte transpose works in place, so it gets a copy and the untouched rows serve as the
    // reference.
    std::uint64_t turned[8];
    std::copy(rows, rows + 8, turned);
    rasterpack::bits::TransposeBytes8x8(turned);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        ASSERT_EQ((turned[i] >> (56 - 8 * j)) & 0xFF, (rows[j] >> (56 - 8 * i)) & 0xFF) << i << "," << j;
    // A window is eight bits starting at any bit position. With x = 13 it joins the low three bits
    // of b[1] to the top five of b[2]. With x = 63 it reaches into b[8], which is why the buffer
    // is longer than the eight bytes the other helpers use.
    std::uint32_t x = rng.Next() % 64;
    int expected = 0;
    for (int k = 0; k < 8; ++k) expected = expected << 1 | ((b[(x + k) / 8] >> (7 - (x + k) % 8)) & 1);
    ASSERT_EQ(rasterpack::bits::Window(b, x), expected) << x;
    const std::uint64_t reversed = rasterpack::bits::Reverse64(w);
    for (int i = 0; i < 64; ++i) ASSERT_EQ((reversed >> i) & 1, (w >> (63 - i)) & 1) << std::hex << w << " bit " << i;
  }
}

// The set bits of spans of every length up to 80 (the coverage groups are
// 75 bytes), each in a block of its own size so that a read past it is
// caught: a word at a time, the SSE2 and the popcnt kernels (where the
// processor has them), and the counter the checks choose, which the plain
// kernels' switch turns to words.
TEST(BitKernels, SpanBitCountsOfEveryLength) {
  using rasterpack::bits::SpanCount;
  Rng rng{11};
  std::vector<SpanCount> counters = {SpanCount::kWords, SpanCount::kSse2};
  // SSE2 belongs to the x86-64 baseline, but popcnt is optional, and running it on a processor
  // without it would stop the test with an illegal instruction.
  if (cpu::Has(cpu::kPopcnt)) counters.push_back(SpanCount::kPopcnt);
  for (int n = 0; n <= 80; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<std::uint8_t> span(static_cast<std::size_t>(n));
      // The first trial sets every bit, which gives the largest total for the length: 640 for 80
      // bytes, more than a byte-wide counter can hold. With n = 0 the vector is empty and each
      // counter has to return 0.
      for (auto& v : span) v = static_cast<std::uint8_t>(trial == 0 ? 0xFF : rng.Next());
      std::uint32_t expected = 0;
      for (std::uint8_t v : span)
        for (int bit = 0; bit < 8; ++bit) expected += v >> bit & 1;
      for (SpanCount how : counters)
        ASSERT_EQ(rasterpack::bits::CountSpanBits(span.data(), n, how), expected)
            << "counter " << static_cast<int>(how) << " n " << n << " trial " << trial;
    }
  }
  // This has to come before the switch to the plain kernels below, since it checks the choice made
  // from the processor's features alone.
  EXPECT_EQ(rasterpack::bits::ChooseSpanCount(), cpu::Has(cpu::kPopcnt) ? SpanCount::kPopcnt : SpanCount::kSse2);
  testsupport::PlainKernels plain;
  EXPECT_EQ(rasterpack::bits::ChooseSpanCount(), SpanCount::kWords);
}

TEST(BitKernels, PassDotsMatchTheirDefinition) { CheckEveryPassDots(99); }

// First a few map bytes are compared with nozzle numbers written out by hand, then a census shows
// that the maps leave no nozzle out and use none twice.
TEST(NozzleMaps, TellingRowsAndEveryNozzleOnce) {
  struct Case {
    bool black;
    int byte;
    int nozzles[8];  // bits 7 .. 0, 0 = blank
  };
  // map  byte  nozzles of bits 7 .. 0
  const Case cases[] = {
      {true, 0, {1, 28, 39, 66, 77, 104, 115, 142}},
      {true, 1, {153, 180, 191, 218, 229, 256, 267, 294}},
      {true, 3, {161, 188, 199, 226, 237, 264, 275, 0}},
      {true, 12, {11, 0, 49, 38, 87, 76, 125, 114}},
      {true, 28, {0, 26, 37, 64, 75, 102, 113, 140}},
      {true, 29, {151, 178, 189, 216, 227, 254, 265, 292}},
      {false, 0, {1, 24, 37, 60, 73, 96, 109, 132}},
      {false, 3, {9, 32, 45, 68, 81, 104, 117, 140}},
      {false, 27 + 2, {3, 26, 39, 62, 75, 98, 111, 134}},
      {false, 51 + 1, {31, 18, 67, 54, 103, 90, 139, 126}},
  };
  for (const Case& c : cases) {
    const rasterpack::ColumnMap& map = c.black ? rasterpack::BlackColumnMap() : rasterpack::ColorColumnMap();
    // Index t counts from the top of the byte, so t = 0 is bit 7, the same order as the table
    // above.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(map.bit[c.byte][t].nozzle, c.nozzles[t]) << "byte " << c.byte << " bit " << 7 - t;
    if (!c.black) {
      // The three nozzle rows of the colour head are interleaved byte by byte, so the row follows
      // from the byte number: byte 29 belongs to row 2 and byte 52 to row 1.
      EXPECT_EQ(map.bit[c.byte][0].row, c.byte % 3);
    }
  }
  // Nozzles are numbered from 1, and 0 marks a bit with no nozzle. The column has 38 * 8 = 304
  // bits for 300 nozzles, which leaves the four blanks counted here.
  std::vector<int> black(301, 0);
  int blanks = 0;
  for (int b = 0; b < 38; ++b)
    for (int t = 0; t < 8; ++t) {
      int n = rasterpack::BlackColumnMap().bit[b][t].nozzle;
      n ? ++black[n] : ++blanks;
    }
  EXPECT_EQ(blanks, 4);
  for (int n = 1; n <= 300; ++n) EXPECT_EQ(black[n], 1) << n;
  // Each row gets 145 slots so that the nozzle number can index them directly. The column has 54 *
  // 8 = 432 bits for 3 * 144 = 432 nozzles, so finding each nozzle once also proves that no bit is
  // blank.
  std::vector<int> colour(3 * 145, 0);
  for (int b = 0; b < 54; ++b)
    for (int t = 0; t < 8; ++t) {
      const rasterpack::NozzleBit nb = rasterpack::ColorColumnMap().bit[b][t];
      ++colour[nb.row * 145 + nb.nozzle];
    }
  for (int i = 0; i < 3; ++i)
    for (int n = 1; n <= 144; ++n) EXPECT_EQ(colour[i * 145 + n], 1) << i << "," << n;
}

class Packers : public CoreTest {};

// Dots run from the highest bit of a byte downwards: dot 10 is mask 0x20 of byte 1. The bit is
// ORed in, so dots set earlier in the row survive.
void SetDot(std::uint8_t* buf, int lineBytes, int row, int dot) {
  buf[static_cast<std::size_t>(row) * lineBytes + dot / 8] |= static_cast<std::uint8_t>(0x80 >> (dot % 8));
}

// Copies one column out of the packed swath, where columns lie bColumnBytes apart. Both fields are
// read from the state, so a packer must have run first.
Bytes Column(const SwathState& s, int c) {
  const std::uint8_t* p = s.pPackedSwath + static_cast<std::size_t>(c) * s.bColumnBytes;
  return Bytes(p, p + s.bColumnBytes);
}

// Positions (column, byte, bit) of every set bit of the packed swath.
std::vector<std::array<int, 3>> SetBits(const SwathState& s) {
  // The order is by column, then byte, then from bit 7 down, so a test that expects a single dot
  // can look at the first entry.
  std::vector<std::array<int, 3>> bits;
  for (int c = 0; c < s.wColumns; ++c)
    for (int b = 0; b < s.bColumnBytes; ++b)
      for (int t = 7; t >= 0; --t)
        if ((s.pPackedSwath[c * s.bColumnBytes + b] >> t) & 1) bits.push_back({c, b, t});
  return bits;
}

// One dot is staged per case, so the packed swath must hold exactly one bit, and its place shows
// the mapping. Going from forward to backward moves bytes 0 and 22 to 36 and 14, each pair adding
// up to 36, while column and bit stay the same.
TEST_F(Packers, BlackDotsOfTheFirstTwoNozzles) {
  struct Case {
    int stagingRow;
    int forward;
    int column, byte, bit;
  };
  // staging row  direction  column byte bit
  const Case cases[] = {{0, 1, 5, 0, 7}, {1, 1, 0, 22, 6}, {0, 0, 5, 36, 7}, {1, 0, 0, 14, 6}};
  for (const Case& c : cases) {
    Started job(MakeJob(1, 0));
    SwathState& s = job.s();
    // Dot 16 is the first dot of byte 2, which is the swath's left edge. The extents are in bytes,
    // so 2 to 4 covers 16 dots, and the packed swath has five columns more because the two nozzles
    // print that far apart.
    SetDot(s.pDelayBuf[3], s.wLineBytes, c.stagingRow, 8 * 2);
    s.wSwathLeft = 2;
    s.wSwathRight = 4;
    s.bForward = static_cast<std::uint8_t>(c.forward);
    ASSERT_EQ(PackBlackSwath(job.rec()), 1);
    EXPECT_EQ(s.bColumnBytes, 38);
    EXPECT_EQ(s.wColumns, 5 + 16);
    auto bits = SetBits(s);
    ASSERT_EQ(bits.size(), 1u) << "row " << c.stagingRow << " forward " << c.forward;
    EXPECT_EQ(bits[0], (std::array<int, 3>{c.column, c.byte, c.bit})) << "row " << c.stagingRow;
  }
}

// With every staged dot set, the only clear bits in a middle column can be the four that have no
// nozzle. The masks below are the blank positions of the black column map; byte 12 with mask 0x40,
// for example, is the 0 in second place of that byte's row in the map test.
TEST_F(Packers, BlackPhantomBitsStayClear) {
  Started job(MakeJob(1, 0));
  SwathState& s = job.s();
  std::memset(s.pDelayBuf[3], 0xFF, static_cast<std::size_t>(300) * s.wLineBytes);
  s.wSwathLeft = 0;
  s.wSwathRight = s.wLineBytes;
  s.bForward = 1;
  ASSERT_EQ(PackBlackSwath(job.rec()), 1);
  for (int c = 0; c < s.wColumns; ++c) {
    Bytes col = Column(s, c);
    EXPECT_EQ(col[3] & 0x01, 0) << c;
    EXPECT_EQ(col[12] & 0x40, 0) << c;
    EXPECT_EQ(col[19] & 0x02, 0) << c;
    EXPECT_EQ(col[28] & 0x80, 0) << c;
  }
  // Every other bit of a middle column is set.
  Bytes middle = Column(s, s.wColumns / 2);
  // A middle column is used because near the ends some nozzles lie outside the staged dots. 304
  // bits less the four blanks leaves 300.
  int set = 0;
  for (std::uint8_t v : middle) set += __builtin_popcount(v);
  EXPECT_EQ(set, 300);
}

// With full planes, every column that all nozzle rows can reach must be solid. At either end some
// rows are still outside the line, so those columns are only partly filled.
TEST_F(Packers, FullColourLineFillsTheMiddleColumns) {
  for (int res : {0, 3}) {
    Started job(MakeJob(3, res, 0, 0, 400));
    SwathState& s = job.s();
    for (int p = 0; p < 3; ++p)
      std::memset(s.pDelayBuf[p], 0xFF, static_cast<std::size_t>(rasterpack::CurrentRows(s, p)) * s.wLineBytes);
    s.wSwathLeft = 0;
    s.wSwathRight = s.wLineBytes;
    s.wCurSwath = 5;
    ASSERT_EQ(PackColorSwath(job.rec()), 1);
    // The distance between the outermost nozzle rows, in columns. It doubles from 59 at code 0 to
    // 118 at code 3, and it is both the extra width of the swath and the depth of the partly
    // filled zone at each end.
    const int m = res == 0 ? 59 : 118;
    EXPECT_EQ(s.wColumns, m + 8 * s.wLineBytes);
    for (int c = m; c < s.wColumns - m; ++c) EXPECT_EQ(Column(s, c), Bytes(54, 0xFF)) << "res " << res << " column " << c;
    EXPECT_NE(Column(s, 0), Bytes(54, 0xFF));
    EXPECT_NE(Column(s, s.wColumns - 1), Bytes(54, 0xFF));
  }
}

// At the higher codes a swath prints only some of the staged dots, and the swath number decides
// which. The four cases of code 4 pair odd and even rows with 0x55 and 0xAA, so together those
// swaths cover every dot once.
TEST_F(Packers, PassSelectionByCodeAndSwathNumber) {
  struct Case {
    int res;
    int swath;
    bool oddRows;
    std::uint8_t bitsTaken;  // the bits of a byte this pass takes
  };
  // res swath  odd rows  bits
  const Case cases[] = {
      {4, 1, true, 0x55}, {4, 2, false, 0x55}, {4, 3, true, 0xAA}, {4, 0, false, 0xAA},
      {8, 11, true, 0x80}, {8, 4, false, 0x40}, {6, 1, true, 0x22}, {6, 2, false, 0x11},
  };
  for (const Case& c : cases) {
    // Two complementary fillings are needed. Pattern 0 shows that every dot of the pass is
    // printed, and pattern 1 that none of the other dots gets through.
    for (std::uint8_t pattern = 0; pattern < 2; ++pattern) {
      Started job(MakeJob(3, c.res, 0, 0, 400));
      SwathState& s = job.s();
      // Fill only the rows and bits this pass should take (pattern 0) or all the others (1).
      for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 2 * s.wColorRows; ++r)
          for (int b = 0; b < s.wLineBytes; ++b) {
            bool takenRow = (r % 2 == 1) == c.oddRows;
            std::uint8_t v = pattern == 0 ? (takenRow ? c.bitsTaken : 0)
                                          : static_cast<std::uint8_t>(takenRow ? ~c.bitsTaken : 0xFF);
            s.pDelayBuf[p][r * s.wLineBytes + b] = v;
          }
      s.wSwathLeft = 0;
      s.wSwathRight = s.wLineBytes;
      s.wCurSwath = c.swath;
      ASSERT_EQ(PackColorSwath(job.rec()), 1);
      std::size_t set = SetBits(s).size();
      // Three planes of 144 nozzles, times the dots taken from each byte: four at code 4, two at
      // code 6 and one at code 8. At code 4 that makes 3 * 144 * 4 = 1728 set bits per byte of
      // line.
      const std::size_t all = static_cast<std::size_t>(3) * 144 * (8 / (c.res == 4 ? 2 : c.res == 6 ? 4 : 8)) *
                              s.wLineBytes;
      EXPECT_EQ(set, pattern == 0 ? all : 0u) << "res " << c.res << " swath " << c.swath << " pattern " << int(pattern);
    }
  }
}

// At code 2 a dot prints when its column plus the pass count is even, as seen from row 0. The
// packer advances the count itself, so two swaths packed one after the other take opposite halves.
TEST_F(Packers, CheckerboardFollowsThePassCount) {
  // A dot at staging row 0: dot column 0 prints on even pass counts, column 1 on odd ones.
  for (int count = 0; count < 2; ++count) {
    for (int dot = 0; dot < 2; ++dot) {
      Started job(MakeJob(1, 2));
      SwathState& s = job.s();
      SetDot(s.pDelayBuf[3], s.wLineBytes, 0, dot);
      s.wSwathLeft = 0;
      s.wSwathRight = 1;
      s.wBlackPassCount = static_cast<std::uint16_t>(count);
      ASSERT_EQ(PackBlackSwath(job.rec()), 1);
      EXPECT_EQ(SetBits(s).size(), (dot + count) % 2 == 0 ? 1u : 0u) << "count " << count << " dot " << dot;
      EXPECT_EQ(s.wBlackPassCount, count + 1);
    }
  }
  // Six colours: the photo swath of a head position uses the count the
  // colour swath has just advanced, so its checkerboard is the other one.
  Started job(MakeJob(6, 2));
  SwathState& s = job.s();
  for (int p = 0; p < 6; ++p) SetDot(s.pDelayBuf[p], s.wLineBytes, 0, 0);
  s.wSwathLeft = 0;
  s.wSwathRight = 1;
  // The two offsets differ in parity, which would put staging row 0 on nozzles of different parity
  // in the two heads. Making them equal leaves the pass count as the difference under test.
  const int colourOffset = s.bColorNozzleOffset, photoOffset = s.bPhotoNozzleOffset;
  ASSERT_EQ(colourOffset % 2, 0);
  ASSERT_EQ(photoOffset % 2, 1);
  s.bPhotoNozzleOffset = static_cast<std::uint8_t>(colourOffset);  // same nozzles for both heads
  ASSERT_EQ(PackColorSwath(job.rec()), 1);
  // One dot for each of the three colour planes. The bits have to be counted before the photo
  // packer runs, because it leaves its own result in the same state.
  EXPECT_EQ(SetBits(s).size(), 3u);
  ASSERT_EQ(PackPhotoSwath(job.rec()), 1);
  EXPECT_EQ(SetBits(s).size(), 0u);
}

// Bytes 10 to 20 are 80 dots. At code 3 the nozzle rows stand ten columns apart, twice the five of
// code 0, so the last dots fall in column 89; two blank columns follow and make 92.
TEST_F(Packers, BlackTailColumnsAndPhotoByteOrder) {
  Started black(MakeJob(1, 3, 0, 0, 400));
  SwathState& s = black.s();
  std::memset(s.pDelayBuf[3], 0xFF, static_cast<std::size_t>(600) * s.wLineBytes);
  s.wSwathLeft = 10;
  s.wSwathRight = 20;
  ASSERT_EQ(PackBlackSwath(black.rec()), 1);
  EXPECT_EQ(s.wColumns, 92);
  EXPECT_EQ(Column(s, 90), Bytes(38, 0));
  EXPECT_EQ(Column(s, 91), Bytes(38, 0));
  EXPECT_NE(Column(s, 89), Bytes(38, 0));

  struct Case {
    int plane;
    int byteModulo3;
  };
  //  plane  bytes 3k + i
  const Case cases[] = {{3, 0}, {5, 1}, {4, 2}};
  // One plane is filled at a time, so the bytes that carry dots show where it goes. Planes 4 and 5
  // come out in swapped order: plane 5 takes bytes 1, 4, 7 and so on, and plane 4 takes 2, 5, 8.
  for (const Case& c : cases) {
    Started job(MakeJob(6, 3, 0, 0, 400));
    SwathState& p = job.s();
    std::memset(p.pDelayBuf[c.plane], 0xFF, static_cast<std::size_t>(256) * p.wLineBytes);
    p.wSwathLeft = 0;
    p.wSwathRight = p.wLineBytes;
    ASSERT_EQ(PackPhotoSwath(job.rec()), 1);
    auto bits = SetBits(p);
    // Without this check an empty swath would pass, since the loop below would have nothing to
    // look at.
    ASSERT_FALSE(bits.empty());
    for (const auto& b : bits) ASSERT_EQ(b[1] % 3, c.byteModulo3) << "plane " << c.plane;
  }
}

// Random rows under every head, at every code the head takes, both
// directions, several extents, swath numbers and pass counts: the packed
// swath equals the reference packer's byte for byte, with the vector
// kernel and with the plain form.
TEST_F(Packers, MatchTheReferencePacker) {
  struct Config {
    int planes, res, paper;
    RefHead head;
    int width = 200;  // pixels
  };
  const Config configs[] = {
      {1, 0, 0, RefHead::kBlack},  {1, 2, 0, RefHead::kBlack},  {1, 3, 0, RefHead::kBlack},
      {1, 4, 28, RefHead::kBlack}, {4, 0, 0, RefHead::kBlack},  {4, 2, 0, RefHead::kBlack},
      {4, 3, 29, RefHead::kBlack}, {4, 4, 0, RefHead::kBlack},  {3, 0, 0, RefHead::kColor},
      {3, 2, 0, RefHead::kColor},  {3, 3, 28, RefHead::kColor}, {3, 4, 0, RefHead::kColor},
      {3, 6, 0, RefHead::kColor},  {3, 8, 0, RefHead::kColor},  {4, 4, 0, RefHead::kColor},
      {6, 2, 0, RefHead::kColor},  {6, 8, 0, RefHead::kColor},  {6, 2, 0, RefHead::kPhoto},
      {6, 3, 0, RefHead::kPhoto},  {6, 4, 0, RefHead::kPhoto},  {6, 6, 0, RefHead::kPhoto},
      {6, 8, 0, RefHead::kPhoto},
      // Swaths several strips of blocks wide, ending in part of one.
      {3, 8, 0, RefHead::kColor, 613}, {6, 8, 0, RefHead::kPhoto, 613},
      {3, 4, 0, RefHead::kColor, 1301}, {6, 6, 0, RefHead::kPhoto, 1301},
  };
  struct Extent {
    int left, right;  // in eighths of the line
  };
  // The pair {4, 4} is an empty extent, with left equal to right, and {7, 8} touches the right
  // edge. Division rounds down, so {3, 5} on a line of 25 bytes would be bytes 9 to 15.
  const Extent extents[] = {{0, 8}, {3, 5}, {4, 4}, {7, 8}};
  // One generator runs through both kernel forms and every configuration. Adding or moving a
  // configuration therefore changes the data of those after it, and the plain form gets other rows
  // than the vector form.
  Rng rng{12345};
  for (bool plain : {false, true})
    for (const Config& cfg : configs) {
      // Declared ahead of the job, so the chosen form is already in force when the job starts and
      // stays so while its variants are packed.
      testsupport::PlainKernels forms(plain);
      JobSpec layout = MakeJob(cfg.planes, cfg.res, 0, cfg.paper, cfg.width);
      layout.align[3] = static_cast<std::uint8_t>(1 + rng.Next() % 16);
      Started job(layout);
      ASSERT_EQ(job.ok, 1u);
      SwathState& s = job.s();
      // The eight variants are the four extents in each direction: 0 to 3 have bForward 0, and 4
      // to 7 have it 1.
      for (int variant = 0; variant < 8; ++variant) {
        for (int p = 0; p < 6; ++p) {
          if (!s.pDelayBuf[p]) continue;
          std::size_t n = static_cast<std::size_t>(rasterpack::CurrentRows(s, p)) * s.wLineBytes;
          for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t r = rng.Next();
            // About a quarter of the bytes get dots and the rest stay blank. The value comes from
            // bits 8 to 15 because the two lowest bits are known to be zero whenever the test
            // succeeds.
            s.pDelayBuf[p][i] = static_cast<std::uint8_t>((r & 3) == 0 ? r >> 8 : 0);
          }
        }
        const Extent e = extents[variant % 4];
        s.wSwathLeft = static_cast<std::uint16_t>(s.wLineBytes * e.left / 8);
        s.wSwathRight = static_cast<std::uint16_t>(s.wLineBytes * e.right / 8);
        s.bForward = static_cast<std::uint8_t>(variant / 4 % 2);
        s.wCurSwath = static_cast<std::int32_t>(rng.Next() % 40);
        s.wBlackPassCount = static_cast<std::uint16_t>(rng.Next() % 5);
        s.wColorPassCount = static_cast<std::uint16_t>(rng.Next() % 5);
        if (cfg.planes == 4) s.bPrintHead = cfg.head == RefHead::kBlack ? 4 : 3;
        if (cfg.head == RefHead::kPhoto) s.bPrintHead = 7;
        // The reference has to run first, because the packers advance the pass counts and it must
        // see the same state as they do.
        RefResult expected = ReferencePack(s, cfg.head);
        int ok = cfg.head == RefHead::kBlack   ? PackBlackSwath(job.rec())
                 : cfg.head == RefHead::kColor ? PackColorSwath(job.rec())
                                               : PackPhotoSwath(job.rec());
        std::string name = "planes " + std::to_string(cfg.planes) + " res " + std::to_string(cfg.res) + " head " +
                           std::to_string(static_cast<int>(cfg.head)) + " width " + std::to_string(cfg.width) +
                           " variant " + std::to_string(variant) + (plain ? " plain" : " vector");
        ASSERT_EQ(ok, 1) << name;
        // The dimensions are compared before the bytes, so that the copy below has the right
        // length and the column and byte numbers in a failure message are meaningful.
        ASSERT_EQ(s.wColumns, expected.wColumns) << name;
        ASSERT_EQ(s.bColumnBytes, expected.columnBytes) << name;
        Bytes got(s.pPackedSwath, s.pPackedSwath + expected.columns.size());
        if (got != expected.columns) {
          std::size_t i = 0;
          while (got[i] == expected.columns[i]) ++i;
          // The search needs no bound: both vectors have the same length and are known to differ,
          // so it stops at a mismatch.
          FAIL() << name << ": first difference at column " << i / expected.columnBytes << " byte "
                 << i % expected.columnBytes << ": " << int(got[i]) << " != " << int(expected.columns[i]);
        }
      }
    }
}

// Staging rows whose nozzle number lies beyond the head are not printed,
// whatever offset the state holds.
TEST_F(Packers, NozzlesBeyondTheHeadAreNotPrinted) {
  // The offset shifts the staging rows along the head, and what passes the last nozzle is dropped.
  // Offset 40 leaves 144 - 40 = 104 rows of a colour plane, 250 leaves 50 of the 300 black ones,
  // and 200 leaves none.
  struct Case {
    int planes;
    RefHead head;
    std::uint8_t offset;
    std::size_t rowsPrinted;  // of the head's staging rows, per nozzle row
  };
  // planes head             offset  rows printed
  const Case cases[] = {
      {3, RefHead::kColor, 40, 104}, {3, RefHead::kColor, 200, 0}, {1, RefHead::kBlack, 250, 50},
      {6, RefHead::kPhoto, 100, 44},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.planes, 2, 0, 0, 200));
    SwathState& s = job.s();
    for (int p = 0; p < 6; ++p)
      if (s.pDelayBuf[p])
        std::memset(s.pDelayBuf[p], 0xFF, static_cast<std::size_t>(rasterpack::CurrentRows(s, p)) * s.wLineBytes);
    if (c.head == RefHead::kColor) s.bColorNozzleOffset = c.offset;
    if (c.head == RefHead::kBlack) s.bBlackNozzleOffset = c.offset;
    if (c.head == RefHead::kPhoto) s.bPhotoNozzleOffset = c.offset;
    s.wSwathLeft = 0;
    s.wSwathRight = s.wLineBytes;
    s.bForward = 1;
    RefResult expected = ReferencePack(s, c.head);
    int ok = c.head == RefHead::kBlack ? PackBlackSwath(job.rec())
             : c.head == RefHead::kColor ? PackColorSwath(job.rec()) : PackPhotoSwath(job.rec());
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(Bytes(s.pPackedSwath, s.pPackedSwath + expected.columns.size()), expected.columns) << int(c.offset);
    // The checkerboard of code 2 keeps half of the dots of every row.
    const std::size_t rows = c.head == RefHead::kBlack ? 1 : 3;
    // For the colour head at offset 40 this is 3 * 104 * 8 / 2 = 1248 dots for each byte of line.
    EXPECT_EQ(SetBits(s).size(), rows * c.rowsPrinted * 8 * s.wLineBytes / 2) << int(c.offset);
  }
}

// These tests need no job: the interval logic works on a zeroed state. The 30000 set here stands
// for no interval chosen yet, and busy gives each plane enough dots to keep its idle counter from
// rising.
class SpitInterval : public ::testing::Test {
 protected:
  SpitInterval() {
    std::memset(&s, 0, sizeof s);
    s.wSpitInterval = 30000;
  }
  SwathState s;
  const std::uint32_t busy[3] = {20000, 20000, 20000};
};

// Planes 0 and 3 add up to 21000000 dots, enough to choose an interval. The value chosen is the
// swath counter after this call has advanced it, so 2 becomes 3, and choosing clears the totals
// that were used.
TEST_F(SpitInterval, DotTotalChoosesTheInterval) {
  s.bPrintHead = 0;
  s.wSwathCounter = 2;
  s.dwDocDots[0] = 15000000;
  s.dwDocDots[3] = 6000000;
  s.dwDocDots[5] = 123;
  s.wBlackRun = 5;
  s.wColorRun = 4;
  rasterpack::UpdateSpitInterval(&s, rasterpack::PackerKind::kBlack, busy);
  EXPECT_EQ(s.wSpitInterval, 3);
  EXPECT_EQ(s.bSpitDue, 0);
  EXPECT_EQ(s.dwDocDots[0], 0u);
  EXPECT_EQ(s.dwDocDots[3], 0u);
  EXPECT_EQ(s.dwDocDots[5], 123u) << "the black packer's planes are 0 to 3";
  EXPECT_EQ(s.wBlackRun, 0);

  // Not before the third swath, and not while an interval holds.
  SwathState early = s;
  early.wSpitInterval = 30000;
  early.wSwathCounter = 1;
  // More dots than in the case above, so it is the swath counter alone that holds the choice back.
  early.dwDocDots[0] = 30000000;
  rasterpack::UpdateSpitInterval(&early, rasterpack::PackerKind::kBlack, busy);
  EXPECT_EQ(early.wSpitInterval, 30000);
  s.dwDocDots[0] = 30000000;
  rasterpack::UpdateSpitInterval(&s, rasterpack::PackerKind::kBlack, busy);
  EXPECT_EQ(s.wSpitInterval, 3);
  EXPECT_EQ(s.dwDocDots[0], 30000000u);
}

// Here the dot totals start at zero and a long run on another head triggers the choice. The two
// photo cases show the limit: a run of 19 is enough and 18 is not. Print heads 0 and 1 do not
// react to such a run.
TEST_F(SpitInterval, IdleHeadRaisesTheDotsOfTheComingSpit) {
  struct Case {
    rasterpack::PackerKind kind;
    std::uint8_t printHead;
    std::uint16_t blackRun, colorRun, photoRun;
    bool chosen;
    std::uint32_t raised[6];
  };
  using K = rasterpack::PackerKind;
  // packer   head  runs: black colour photo  chosen  dots raised per plane
  const Case cases[] = {
      {K::kBlack, 4, 0, 19, 0, true, {72000, 72000, 72000, 150000, 0, 0}},
      {K::kBlack, 0, 0, 19, 0, false, {}},
      {K::kColor, 3, 19, 0, 0, true, {72000, 72000, 72000, 0, 0, 0}},  // code 3, never 2: no black raise
      {K::kColor, 5, 0, 0, 19, true, {72000, 72000, 72000, 72000, 72000, 72000}},
      {K::kColor, 1, 19, 0, 0, false, {}},
      {K::kPhoto, 7, 0, 19, 0, true, {72000, 72000, 72000, 72000, 72000, 72000}},
      {K::kPhoto, 7, 0, 18, 0, false, {}},
  };
  for (const Case& c : cases) {
    // The fixture's state is shared by all the cases, and an interval left from the one before
    // would block the next choice.
    std::memset(&s, 0, sizeof s);
    s.wSpitInterval = 30000;
    s.wSwathCounter = 5;
    s.bPrintHead = c.printHead;
    s.wBlackRun = c.blackRun;
    s.wColorRun = c.colorRun;
    s.wPhotoRun = c.photoRun;
    rasterpack::UpdateSpitInterval(&s, c.kind, busy);
    EXPECT_EQ(s.wSpitInterval, c.chosen ? 6 : 30000) << "head " << int(c.printHead);
    EXPECT_EQ(s.bSpitDue, c.chosen ? 1 : 0) << "head " << int(c.printHead);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(s.dwDocDots[p], c.raised[p]) << "head " << int(c.printHead) << " plane " << p;
  }
}

// Print head 1 ignored the run of 19 in the test above, and the runs are zero here, so the trigger
// is plane 0, idle for 25 swaths and given only 50 dots. Its counter is cleared and the interval
// becomes 5 + 1 = 6.
TEST_F(SpitInterval, IdlePlaneCountersAndTrigger) {
  s.bPrintHead = 1;
  s.wSwathCounter = 5;
  s.awColorIdle[0] = 25;
  s.awColorIdle[1] = 13;
  s.awColorIdle[2] = 3;
  const std::uint32_t counts[3] = {50, 20000, 9999};
  rasterpack::UpdateSpitInterval(&s, rasterpack::PackerKind::kColor, counts);
  EXPECT_EQ(s.wSpitInterval, 6);
  EXPECT_EQ(s.bSpitDue, 1);
  EXPECT_EQ(s.awColorIdle[0], 0);
  EXPECT_EQ(s.dwDocDots[0], 72000u);
  EXPECT_EQ(s.dwDocDots[4], 72000u);

  // A counter above 12 keeps its value when dots come; at most 12 it is cleared.
  std::memset(&s, 0, sizeof s);
  // An interval is already in force, so nothing new is chosen, yet the idle counters, the photo
  // run and the swath counter are still updated. The plane without dots goes from 7 to 8.
  s.wSpitInterval = 5;
  s.awPhotoIdle[0] = 13;
  s.awPhotoIdle[1] = 12;
  s.awPhotoIdle[2] = 7;
  const std::uint32_t photo[3] = {10000, 10000, 0};
  rasterpack::UpdateSpitInterval(&s, rasterpack::PackerKind::kPhoto, photo);
  EXPECT_EQ(s.awPhotoIdle[0], 13);
  EXPECT_EQ(s.awPhotoIdle[1], 0);
  EXPECT_EQ(s.awPhotoIdle[2], 8);
  EXPECT_EQ(s.wPhotoRun, 1);
  EXPECT_EQ(s.wSwathCounter, 1);
}

}  // namespace
}  // namespace rptest
