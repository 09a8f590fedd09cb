// Column compression, sending, the swath header's packets and the held
// block of the colour-and-black head.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_header.h"
#include "printer/rasterpack/core/swath_send.h"
#include "printer/rasterpack/tests/core_fixture.h"
#include "shared/command_packet.h"
#include "shared/cpu_features.h"
#include "shared/memory.h"

namespace rptest {
namespace {

using rasterpack::BuildSwathHeader;
using rasterpack::CompressColumn;

Bytes Compressed(const Bytes& column, int header) {
  std::uint8_t out[128];
  int n = CompressColumn(column.data(), static_cast<int>(column.size()), header, out);
  return Bytes(out, out + n);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(ColumnCompression, ZeroAndRepeatForms) {
  Bytes first80(38, 0);
  first80[0] = 0x80;
  Bytes sixLiterals(54, 0);
  for (int i = 0; i < 6; ++i) sixLiterals[i] = static_cast<std::uint8_t>(i + 1);
  Bytes mixed(38, 0x11);
  mixed[7] = 0;
  mixed[8] = 0x22;
  struct Case {
    const char* name;
    Bytes column;
    int header;
    Bytes expected;
  };
  // column                          header  compressed
  const Case cases[] = {
      {"38 zeros: zero form", Bytes(38, 0), 6, {0x40, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"38 x FF: repeat form", Bytes(38, 0xFF), 6, {0xC0, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"a tie takes the repeat form", first80, 6, {0xC0, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00}},
      {"54 zeros", Bytes(54, 0), 8, {0x40, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"six literals", sixLiterals, 8,
       {0x40, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
      // Repeat flags: byte 7 (00) and byte 8 (22) differ from the byte before.
      {"repeats around a hole", mixed, 6, {0xC0, 0x1F, 0x8F, 0xFF, 0xFF, 0xFF, 0x11, 0x00, 0x22, 0x11}},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Compressed(c.column, c.header)), Hex(c.expected)) << c.name;
}

// The compressor built byte by byte from the format: flag bit of byte i, a
// literal list per form, each padded to even length, the shorter one wins.
Bytes ColumnModel(const Bytes& column, int header) {
  Bytes forms[2];  // zero form, repeat form
  for (int f = 0; f < 2; ++f) {
    Bytes h(static_cast<std::size_t>(header), 0), literals;
    h[0] = f == 0 ? 0x40 : 0xC0;
    for (std::size_t i = 0; i < column.size(); ++i) {
      const bool flag = f == 0 ? column[i] == 0 : i > 0 && column[i] == column[i - 1];
      if (!flag) {
        literals.push_back(column[i]);
      } else if (i < 6) {
        h[1] = static_cast<std::uint8_t>(h[1] | 1u << (5 - i));
      } else {
        h[2 + (i - 6) / 8] = static_cast<std::uint8_t>(h[2 + (i - 6) / 8] | 0x80u >> ((i - 6) % 8));
      }
    }
    if (literals.size() & 1) literals.push_back(0);
    forms[f] = Join({h, literals});
  }
  return forms[0].size() < forms[1].size() ? forms[0] : forms[1];
}

// The kernel's result: the plain form (literals one by one) or the vector
// kernel (literals gathered by shuffles), without and with popcnt; written
// into a block of exactly the room it may use.
enum class Form { kOneByOne, kShuffles, kShufflesAndPopcnt };

Bytes CompressedBy(const Bytes& column, int header, Form form) {
  Bytes out(static_cast<std::size_t>(header) + column.size() + rasterpack::kColumnSlack);
  const int size = static_cast<int>(column.size());
  const int n = form == Form::kOneByOne
                    ? rasterpack::detail::CompressColumn(column.data(), size, header, out.data(), false)
                    : rasterpack::detail::CompressColumnByShuffle(column.data(), size, header, out.data(),
                                                                  form == Form::kShufflesAndPopcnt);
  return Bytes(out.begin(), out.begin() + n);
}

TEST(ColumnCompression, RandomColumnsMatchTheByteModel) {
  // Columns of both heads from sparse to dense, with runs, and a flagged or
  // literal byte at every position, the first and last ones included; the
  // literals one by one and by shuffles (where the processor has them).
  std::vector<Form> forms = {Form::kOneByOne};
  if (cpu::Has(cpu::kSSSE3)) forms.push_back(Form::kShuffles);
  if (cpu::Has(cpu::kSSSE3 | cpu::kPopcnt)) forms.push_back(Form::kShufflesAndPopcnt);
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int header : {6, 8}) {
    const std::size_t n = header == 6 ? 38 : 54;
    for (int trial = 0; trial < 4000; ++trial) {
      const unsigned density = trial % 9;  // eighths of the bytes that are not zero
      Bytes column(n);
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned r = next();
        if (r % 8 >= density) column[i] = 0;
        else if (i > 0 && r % 3 == 0) column[i] = column[i - 1];
        else column[i] = static_cast<std::uint8_t>(next() % 4 == 0 ? 0xFF : next());
      }
      const std::string expected = Hex(ColumnModel(column, header));
      ASSERT_EQ(Hex(Compressed(column, header)), expected)
          << "header " << header << " trial " << trial << " column " << Hex(column);
      for (Form form : forms)
        ASSERT_EQ(Hex(CompressedBy(column, header, form)), expected)
            << "form " << static_cast<int>(form) << ", header " << header << " trial " << trial << " column "
            << Hex(column);
    }
  }
}

class SwathSend : public CoreTest {};

// A black-only job with a packed swath of `columns` copies of `column`.
void PackedSwath(Started& job, const std::vector<Bytes>& columns) {
  SwathState& s = job.s();
  s.bColumnBytes = static_cast<std::uint8_t>(columns[0].size());
  s.wColumns = static_cast<std::int16_t>(columns.size());
  mem::HeapFree0(s.pPackedSwath);
  s.pPackedSwath = static_cast<std::uint8_t*>(mem::HeapAlloc0(columns.size() * columns[0].size()));
  for (std::size_t c = 0; c < columns.size(); ++c)
    std::memcpy(s.pPackedSwath + c * columns[0].size(), columns[c].data(), columns[0].size());
}

TEST_F(SwathSend, RawWhenCompressionGainsNothingAndColumnOrderByDirection) {
  // 32 distinct bytes then 6 zeros: the zero form is 6 + 32 bytes, the
  // column's own size, so the swath goes out raw.
  Bytes dense(38, 0);
  for (int i = 0; i < 32; ++i) dense[i] = static_cast<std::uint8_t>(i + 1);
  Bytes other = dense;
  other[0] = 0x77;
  for (int forward = 0; forward < 2; ++forward) {
    Started job(MakeJob(1, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    PackedSwath(job, {dense, other});
    job.s().bForward = static_cast<std::uint8_t>(forward);
    EXPECT_EQ(rasterpack::CompressBlackSwath(job.rec()), 0);
    EXPECT_EQ(job.s().pPackedSwath, nullptr);
    Bytes out(job.s().pSwathOut, job.s().pSwathOut + 76);
    EXPECT_EQ(Hex(out), Hex(forward ? Join({dense, other}) : Join({other, dense})));
    mem::HeapFree0(job.s().pSwathOut);
    job.s().pSwathOut = nullptr;
  }
  // Through SendSwath: format packet 0x41 and the raw data after ESC 'C'.
  Started job(MakeJob(1, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  PackedSwath(job, {dense, dense, dense});
  job.s().wCurSwath = 0;
  job.s().wSwathLeft = 0;
  job.s().wSwathRight = 1;
  ASSERT_EQ(rasterpack::SendSwath(job.rec()), 1);
  EXPECT_EQ(job.s().bCompressed, 0);
  std::vector<Bytes> calls = job.port().Calls(dvrec::kBufParsed);
  ASSERT_GE(calls.size(), 4u);
  const Bytes& data = calls.back();
  const Bytes& header = calls[calls.size() - 2];
  EXPECT_EQ(header[1], 0x43);
  EXPECT_EQ(cmdpkt::GetBE24(header.data() + 2), 114u);
  EXPECT_EQ(data, Join({dense, dense, dense}));
  bool rawFormat = false;
  for (const Bytes& call : calls)
    if (call.size() == 8 && call[1] == 0x41) rawFormat = true;
  EXPECT_TRUE(rawFormat);

  // Compressed: the columns in reverse order when printing backward.
  Started back(MakeJob(1, 2));
  ASSERT_EQ(rasterpack::PGStartPage(back.rec()), 1u);
  Bytes one(38, 0), two(38, 0);
  one[0] = 1;
  two[0] = 2;
  PackedSwath(back, {one, two});
  back.s().bForward = 0;
  ASSERT_GT(rasterpack::CompressBlackSwath(back.rec()), 0);
  Bytes out(back.s().pSwathOut, back.s().pSwathOut + 16);
  EXPECT_EQ(Hex(out), Hex(Join({Compressed(two, 6), Compressed(one, 6)})));
}

TEST_F(SwathSend, SwathsGoOutFromTheKeptWorkArea) {
  // Each swath is compressed into the document's work area and sent from
  // it; the area is kept for the next swath and made anew only when a
  // swath needs more room (the third one here).
  Bytes one(38, 0), two(38, 0x5A);
  one[3] = 0x81;
  two[20] = 0;
  struct Case {
    std::vector<Bytes> columns;
    int heapBlocks;  // made by PackedSwath and the send
  };
  const Case cases[] = {{{one, two}, 2}, {{two, one}, 1}, {{one, two, two, one}, 2}, {{two}, 1}};
  Started job(MakeJob(1, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    mem::ResetCounts();
    PackedSwath(job, cases[i].columns);
    job.s().bForward = 1;
    job.s().wCurSwath = 0;
    job.s().wSwathLeft = 0;
    job.s().wSwathRight = 1;
    ASSERT_EQ(rasterpack::SendSwath(job.rec()), 1) << "swath " << i;
    EXPECT_EQ(mem::AllocCount(mem::Kind::kHeap), cases[i].heapBlocks) << "swath " << i;
    EXPECT_EQ(job.s().pSwathOut, nullptr);
    EXPECT_NE(job.s().pPackScratch, nullptr);
    Bytes expected;
    for (const Bytes& column : cases[i].columns) expected = Join({expected, Compressed(column, 6)});
    EXPECT_EQ(Hex(job.port().Calls(dvrec::kBufParsed).back()), Hex(expected)) << "swath " << i;
  }
}

TEST_F(SwathSend, ExtentsHandOverToTheNextSwath) {
  struct Case {
    int normal;
    std::int16_t kind;
    std::uint16_t left, right, aheadLeft, aheadRight, nextLeft, nextRight;
  };
  // normal kind  -> wLeft wRight wAheadLeft wAheadRight wNextLeft wNextRight
  const Case cases[] = {
      {1, 0, 30, 40, 1, 2, 6000, 0},  // the next band's extent moves up
      {0, 0, 6000, 0, 1, 2, 30, 40},  // a catch-up swath leaves its band empty
      {1, 7, 30, 40, 1, 2, 30, 40},   // colour swath of the photo head: the photo swath follows
  };
  for (const Case& c : cases) {
    Started job(MakeJob(3, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    PackedSwath(job, {Bytes(54, 0)});
    s.bNormalSwath = static_cast<std::uint8_t>(c.normal);
    s.wSwathKind = c.kind;
    s.wLeft = 10, s.wRight = 20, s.wNextLeft = 30, s.wNextRight = 40, s.wAheadLeft = 1, s.wAheadRight = 2;
    s.wSwathLeft = 10, s.wSwathRight = 20;
    ASSERT_EQ(rasterpack::SendSwath(job.rec()), 1);
    EXPECT_EQ(s.wLeft, c.left) << "normal " << c.normal << " kind " << c.kind;
    EXPECT_EQ(s.wRight, c.right);
    EXPECT_EQ(s.wAheadLeft, c.aheadLeft);
    EXPECT_EQ(s.wAheadRight, c.aheadRight);
    EXPECT_EQ(s.wNextLeft, c.nextLeft);
    EXPECT_EQ(s.wNextRight, c.nextRight);
  }
  // A failed send hands nothing over.
  Started job(MakeJob(3, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  PackedSwath(job, {Bytes(54, 0)});
  job.s().wLeft = 10, job.s().wNextLeft = 30;
  job.port().failSendAt = 1;
  EXPECT_EQ(rasterpack::SendSwath(job.rec()), 0);
  EXPECT_EQ(job.s().wLeft, 10);
  EXPECT_EQ(job.s().pSwathOut, nullptr);
}

TEST_F(SwathSend, SwathBlockCopiesAreBounded) {
  testsupport::DebugCapture capture;
  Started job(MakeJob(4, 2));
  std::vector<std::uint8_t> bytes(400000, 0xAB);
  EXPECT_EQ(rasterpack::CopyToSwathBlock(job.rec(), bytes.data(), 349968, 32), 1);
  EXPECT_EQ(rasterpack::CopyToSwathBlock(job.rec(), bytes.data(), 349969, 32), 0);
  EXPECT_EQ(rasterpack::CopyToSwathBlock(job.rec(), bytes.data(), 8, 4000000000u), 0);
  EXPECT_TRUE(capture.Has("CopyToSwathBlock: 349969 bytes at 32 do not fit the swath block\n")) << capture.Text();

  // A swath of the colour-and-black head too large for the block fails its send.
  Started wide(MakeJob(4, 2, 3, 0, 5200));  // 1300-byte lines: 10,518 colour columns
  ASSERT_EQ(rasterpack::PGStartPage(wide.rec()), 1u);
  SwathState& s = wide.s();
  s.bPrintHead = rasterpack::kHeadColorPart;
  std::vector<Bytes> columns;
  std::uint32_t seed = 1;
  for (int c = 0; c < 10518; ++c) {
    Bytes col(54);
    for (auto& v : col) v = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    columns.push_back(col);
  }
  PackedSwath(wide, columns);
  EXPECT_EQ(rasterpack::SendSwath(wide.rec()), 0);
  EXPECT_EQ(s.bBlockPending, 0);
}

class SwathHeader : public CoreTest {};

// A page's first swath worked out by hand, packet by packet: colour head,
// code 2, two passes, draft.
TEST_F(SwathHeader, FirstSwathOfAPage) {
  Started job(MakeJob(3, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  SwathState& s = job.s();
  job.rec()->lPrintQuality = -1;
  ASSERT_EQ(s.wTopMargin, 600);
  ASSERT_EQ(s.wPosBase, 1818);
  ASSERT_EQ(s.bBidirectional, 1);
  s.wCurSwath = 0;
  s.wNextSwath = 1;
  s.wSwathLeft = s.wAheadLeft = 10;
  s.wSwathRight = s.wAheadRight = 20;
  s.bCompressed = 1;
  s.wColumns = 198;
  s.wSwathCounter = 1;
  ASSERT_EQ(BuildSwathHeader(job.rec(), 1000), 1);
  std::vector<Bytes> calls = job.port().Calls(dvrec::kBufParsed);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(Hex(calls[0]), "1B 23 10 02 A9 FE 00 DC");  // feed 681
  EXPECT_EQ(Hex(calls[1]), "1B 31 14 03 31 00 00 79");
  EXPECT_EQ(Hex(calls[2]), "1B 39 00 00 00 00 00 39");
  EXPECT_EQ(Hex(calls[3]), "1B 40 D0 00 C6 02 BA 92");  // run 1396
  EXPECT_EQ(Hex(calls[4]), "1B 42 18 00 00 00 90 EA");
  EXPECT_EQ(Hex(calls[5]), "1B 43 00 03 E8 1C C7 11");  // start 14734
  EXPECT_EQ(s.wCarriagePos, 15630);
  EXPECT_EQ(s.bForward, 0);
  EXPECT_EQ(s.wPaperPos, 681 + 144);

  // Black head in draft mode: the feed, but no carriage move packet.
  Started black(MakeJob(1, 0));
  ASSERT_EQ(rasterpack::PGStartPage(black.rec()), 1u);
  black.rec()->lPrintQuality = -1;
  black.s().wCurTop = 10;
  black.s().wNextTop = 310;
  black.s().wSwathLeft = 0;
  black.s().wSwathRight = 4;
  black.s().wColumns = 37;
  black.s().wSwathCounter = 1;
  ASSERT_EQ(BuildSwathHeader(black.rec(), 100), 1);
  std::vector<Bytes> b = black.port().Calls(dvrec::kBufParsed);
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(Hex(b[0]), "1B 23 10 04 84 FE 00 B9");  // feed 1156
  EXPECT_EQ(b[1][1], 0x39);
  EXPECT_EQ(b[2][3] << 8 | b[2][4], 74) << "columns doubled at code 0";
}

TEST_F(SwathHeader, LineFeedSpitsUnlessDraft) {
  for (int quality : {-1, -2}) {
    Started job(MakeJob(3, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    job.rec()->lPrintQuality = quality;
    job.s().wEnvTemp = 15;
    ASSERT_EQ(rasterpack::LineFeed(job.rec(), 300), 1);
    std::vector<Bytes> calls = job.port().Calls(dvrec::kBufParsed);
    EXPECT_EQ(Hex(calls[0]), Hex(Packet(0x23, 0x10, 0x01, 0x2C, 0xFE, 0)));
    EXPECT_EQ(calls.size(), quality == -1 ? 1u : 3u) << quality;
    EXPECT_EQ(job.s().wPaperPos, 300);
  }
}

TEST_F(SwathHeader, PassFlags) {
  struct Case {
    int planes, res;
    std::uint8_t code;
    std::int32_t swath;
    int forward;
    unsigned temp;
    std::int16_t kind;
    std::uint8_t flags;
    int forwardAfter;
  };
  // planes res code swath fwd temp kind  flags  forward after
  const Case cases[] = {
      {1, 0, 0, 0, 1, 25, 0, 0x58, 0},  // black draft, bidirectional: forward...
      {1, 0, 0, 0, 0, 25, 0, 0x18, 1},  // ... then backward
      {1, 0, 0, 0, 1, 36, 0, 0x60, 0},  // hot head
      {1, 0, 0, 0, 1, 25, 6, 0x68, 0},  // overloaded group
      {6, 8, 5, 1, 1, 25, 7, 0xD4, 1},  // colour part of the photo configuration
      {6, 8, 7, 1, 0, 25, 0, 0x13, 0},  // photo part
      {3, 2, 1, 0, 1, 25, 6, 0xC0, 0},
      {3, 4, 1, 1, 1, 25, 0, 0xD4, 0},
      {3, 6, 1, 3, 1, 25, 0, 0xD2, 1},  // one direction at code 6: bit 6 always set
      {4, 4, 4, 2, 0, 25, 0, 0x2C, 0},  // black part: codes 4 keep (0, 4, 4, 0)
      {4, 4, 3, 2, 1, 25, 0, 0xD0, 1},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.planes, c.res, c.planes == 6 && c.res >= 6 ? 1 : (c.planes == 3 && c.res >= 6 ? 1 : 0), 0,
                     c.res >= 4 ? 5200 : 2608));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    s.bPrintHead = c.code;
    s.wCurSwath = c.swath;
    s.bForward = static_cast<std::uint8_t>(c.forward);
    s.wEnvTemp = static_cast<std::uint16_t>(c.temp);
    s.wSwathKind = c.kind;
    s.wSwathLeft = 0, s.wSwathRight = 2, s.wColumns = 10;
    s.wSwathCounter = 1;  // as the packer leaves it: no spit before this swath
    ASSERT_EQ(rasterpack::SwathFormat(job.rec()), 1);
    const bool block = c.code == 3 || c.code == 4;
    Bytes format = block ? Bytes(s.pSwathBlock + 8, s.pSwathBlock + 16) : job.port().Calls(dvrec::kBufParsed).at(1);
    EXPECT_EQ(format[2], c.flags) << "planes " << c.planes << " res " << c.res << " code " << int(c.code);
    EXPECT_EQ(s.bForward, c.forwardAfter) << "planes " << c.planes << " res " << c.res << " code " << int(c.code);
  }
}

TEST_F(SwathHeader, RunFieldAndPaperAdvance) {
  // The run field is (W + 1) / 2: a colour part's run W = 2Q + (R - L) + E2 + E.
  for (int extra : {0, 1}) {
    Started job(MakeJob(4, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    s.bPrintHead = rasterpack::kHeadColorPart;
    s.wPosEdge = static_cast<std::int16_t>(s.wPosEdge + extra);  // W odd or even
    s.wSwathLeft = 0, s.wSwathRight = 0;
    ASSERT_EQ(rasterpack::SwathFormat(job.rec()), 1);
    const int w = 2 * 118 + 500 + extra + 500;
    EXPECT_EQ(cmdpkt::GetBE16(s.pSwathBlock + 8 + 5), static_cast<std::uint32_t>((w + 1) / 2)) << w;
  }
  struct Case {
    int planes, res;
    std::int32_t cur, next;
    int advance;
  };
  // From code 3 on a move of several bands also changes the row parity
  // with the swath number's: 4 -> 7 is 3 x 144 + 1, 5 -> 7 is 2 x 144.
  // planes res  cur next  rows advanced
  const Case cases[] = {
      {3, 3, 4, 5, 145}, {3, 3, 5, 6, 143}, {3, 3, 4, 7, 433}, {3, 3, 5, 8, 431}, {3, 3, 5, 7, 288},
      {3, 4, 2, 3, 73},  {3, 4, 3, 4, 71},  {3, 8, 6, 7, 19},  {3, 2, 3, 4, 144}, {1, 4, 0, 1, 151},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(c.planes, c.res, 0, 0, c.res >= 4 ? 5200 : 2608));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    s.wCurSwath = c.cur;
    s.wNextSwath = c.next;
    ASSERT_EQ(rasterpack::SwathAdvance(job.rec()), 1);
    Bytes adv = job.port().Calls(dvrec::kBufParsed).at(0);
    EXPECT_EQ(static_cast<int>(cmdpkt::GetBE16(adv.data() + 5)), c.advance) << "res " << c.res << " cur " << c.cur;
    EXPECT_EQ(s.wPaperPos, c.advance);
  }
}

// The held block of the colour-and-black head gets the carriage move to the
// next swath in one of four ways.
TEST_F(SwathHeader, HeldBlockCarriesTheMoveToTheNextSwath) {
  struct Case {
    const char* name;
    bool heldForward;  // bit 6 of the held format packet
    int carriageOffset;  // C - T: positive means the new swath lies below C
    int forward;         // bForward of the new swath
    int where;           // 0 run, 1 pre-move, 2 pre-move up, 3 carried
  };
  // case                                  held f  C - T  new fwd  where
  const Case cases[] = {
      {"forward block, target above", true, -200, 1, 0},
      {"backward block, target below", false, 200, 1, 0},
      {"forward block, target below, new forward", true, 200, 1, 1},
      {"backward block, target above, new backward", false, -200, 0, 2},
      {"forward block, target below, new backward", true, 200, 0, 3},
  };
  for (const Case& c : cases) {
    Started job(MakeJob(4, 2));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    SwathState& s = job.s();
    // A held block: header packets of the last swath, and 4 data bytes.
    std::uint8_t* block = s.pSwathBlock;
    cmdpkt::CommandPacket p = cmdpkt::MakePacket(0x39);
    std::memcpy(block, p.bytes, 8);
    p = cmdpkt::MakePacket(0x40, c.heldForward ? 0xC0 : 0x80, 0, 10, 0x01, 0x00);
    std::memcpy(block + 8, p.bytes, 8);
    p = cmdpkt::MakePacket(0x42, 0x18);
    std::memcpy(block + 16, p.bytes, 8);
    p = cmdpkt::MakePacket(0x43, 0, 0, 4, 0x11, 0x22);
    std::memcpy(block + 24, p.bytes, 8);
    std::memset(block + 32, 0x5A, 4);
    s.dwBlockData = 4;
    s.bBlockPending = 1;
    s.wPaperPos = 1000;
    s.wPrevHeaderSwath = 3;
    s.wCurSwath = 4;
    s.wSwathCounter = 5;
    s.bPrintHead = rasterpack::kHeadColorPart;
    s.bForward = static_cast<std::uint8_t>(c.forward);
    s.wColorScanLeft = 10, s.wColorScanRight = 20;
    s.wSwathLeft = 10, s.wSwathRight = 20, s.wColumns = 50;
    // T of a colour part, forward or backward (u 16, Q 118).
    const int e = s.wPosEdge;
    const int target = c.forward ? 12600 - e - 800 + s.wPosBase + 160 + 156
                                 : 2 * 118 + 320 - 800 + e + 12600 + s.wPosBase + 156;
    s.wCarriagePos = static_cast<std::uint16_t>(target + c.carriageOffset);
    ASSERT_EQ(BuildSwathHeader(job.rec(), 8), 1) << c.name;
    std::vector<Bytes> calls = job.port().Calls(dvrec::kBufParsed);
    ASSERT_EQ(calls.size(), 1u) << c.name;
    const Bytes& sent = calls[0];
    ASSERT_EQ(sent.size(), 36u);
    const std::uint32_t run = cmdpkt::GetBE16(sent.data() + 8 + 5);
    const Bytes advance(sent.begin() + 16, sent.begin() + 24);
    EXPECT_EQ(cmdpkt::CommandChecksum(sent.data() + 8), sent[15]) << c.name;
    EXPECT_EQ(cmdpkt::CommandChecksum(advance.data()), advance[7]) << c.name;
    EXPECT_EQ(cmdpkt::GetBE16(advance.data() + 5), 136u) << c.name;  // one band of N rows
    EXPECT_EQ(run, c.where == 0 ? 0x100u + 100 : 0x100u) << c.name;
    EXPECT_EQ(cmdpkt::GetBE16(advance.data() + 3), c.where == 1 || c.where == 2 ? 100u : 0u) << c.name;
    EXPECT_EQ(advance[2], c.where == 2 ? 0x1C : 0x18) << c.name;
    EXPECT_EQ(s.bHeaderCarry, 0) << c.name << ": a carry goes into the new run at once";
    EXPECT_EQ(s.wHeaderCarriagePos, c.where == 3 ? target + c.carriageOffset : target) << c.name;
    // The new swath's header is in the block, its run lengthened by a carry.
    const int newRun = (2 * 118 + 160 + s.wPosEdge2 + e + 1) / 2 + (c.where == 3 ? 100 : 0);
    EXPECT_EQ(static_cast<int>(cmdpkt::GetBE16(s.pSwathBlock + 8 + 5)), newRun) << c.name;
    EXPECT_EQ(s.bBlockPending, 0) << "the new block is pending only once its data is in";
  }
}

}  // namespace
}  // namespace rptest
