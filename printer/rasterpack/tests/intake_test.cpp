// Raster intake: hand-worked call sequences of the swath builder for one
// head and two heads, plain and shingled, where the lines land in the
// delay buffers, the extents, the dot counts and the checks of the caller's
// arguments. A recording stand-in takes the swath builder's place and
// advances the buffers as the builder does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/delay_advance.h"
#include "printer/rasterpack/core/raster_intake.h"
#include "printer/rasterpack/core/swath_builder.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::AdvanceHead;
using rasterpack::PGPopScanLine;

struct Call {
  std::int32_t row;
  int step;
  std::int32_t cur, next;
  int normal;
  bool operator==(const Call& o) const {
    return row == o.row && step == o.step && cur == o.cur && next == o.next && normal == o.normal;
  }
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "(row " << c.row << ", step " << c.step << ", cur " << c.cur << ", next " << c.next << ", normal "
            << c.normal << ")";
}

std::vector<Call>& Recorded() {
  static std::vector<Call> calls;
  return calls;
}
bool& FailNextCall() {
  static bool fail = false;
  return fail;
}
// Rows of the black plane (plane 3) and the top row as the last call saw them.
struct Snapshot {
  std::vector<std::uint8_t> firstBytes;  // byte 0 of every row of plane 3
  std::int32_t curTop = 0;
};
Snapshot& LastSnapshot() {
  static Snapshot snapshot;
  return snapshot;
}

bool RecordingPrintSwath(DVDATAREC* record, std::int32_t row, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  Recorded().push_back(Call{row, step, s->wCurSwath, s->wNextSwath, s->bNormalSwath});
  Snapshot& snap = LastSnapshot();
  snap.curTop = s->wCurTop;
  snap.firstBytes.clear();
  if (s->pDelayBuf[3])
    for (int r = 0; r < rasterpack::CurrentRows(*s, 3); ++r) snap.firstBytes.push_back(s->pDelayBuf[3][r * s->wLineBytes]);
  switch (s->bPrintHead) {
    case rasterpack::kHeadBlack: rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kBlack, step); break;
    case rasterpack::kHeadColor: rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kColor, step); break;
    case rasterpack::kHeadPhoto:
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kColor, step);
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kPhoto, step);
      break;
    case rasterpack::kHeadColorBlack:
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kColorOfTwo, step);
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kBlackArea, step);
      break;
  }
  bool ok = !FailNextCall();
  FailNextCall() = false;
  return ok;
}

class Intake : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Recorded().clear();
    FailNextCall() = false;
    rasterpack::SetPrintSwath(RecordingPrintSwath);
  }
  void TearDown() override {
    rasterpack::SetPrintSwath(nullptr);
    CoreTest::TearDown();
  }
};

constexpr std::int32_t N = swath::kNone;

// A line whose every plane byte is `mark` (a row marker), extent [first, end).
struct Line {
  std::vector<std::uint8_t> bytes;
  Line(const SwathState& s, std::uint8_t mark) : bytes(static_cast<std::size_t>(6) * s.wLineBytes, mark) {}
};

void Feed(Started& job, const std::vector<std::int32_t>& rows, int first = 0, int end = 1) {
  for (std::int32_t row : rows) {
    Line line(job.s(), static_cast<std::uint8_t>(row % 251 + 1));
    ASSERT_EQ(PGPopScanLine(job.rec(), row, first, end, line.bytes.data()), 0) << "row " << row;
  }
}

TEST_F(Intake, HandWorkedSequences) {
  struct Case {
    const char* name;
    int planes, res, media;
    std::vector<std::int32_t> rows;
    std::vector<Call> calls;
    std::int32_t cur, next;  // swath numbers afterwards (tops for plain one-head modes)
  };
  const std::vector<Call> none;
  std::vector<Call> catchUp15;
  for (int c = 1; c <= 15; ++c) catchUp15.push_back(Call{800, 0, c, c + 1, 0});
  catchUp15.push_back(Call{800, 1, 16, 22, 1});
  catchUp15.insert(catchUp15.begin(), Call{400, 1, 0, 1, 1});
  const Case cases[] = {
      {"one head plain, h 144", 3, 0, 0, {0, 143, 144, 287, 288, 500, 700},
       {{288, 1, N, N, 1}, {500, 1, N, N, 1}, {700, 1, N, N, 1}}, 500, 700},
      {"black head plain, h 300", 1, 0, 0, {10, 309, 310, 610}, {{610, 1, N, N, 1}}, 310, 610},
      {"one head, two passes", 3, 2, 0, {10, 100, 150, 300, 700},
       {{150, 1, 0, 1, 1}, {300, 1, 1, 2, 1}, {700, 0, 2, 3, 0}, {700, 1, 3, 4, 1}}, 4, 9},
      {"one head, sixteen passes: at most 15 catch-up swaths", 3, 8, 0, {0, 18, 400, 800}, catchUp15, 22, 44},
      {"two heads plain", 4, 0, 0, {0, 136, 272, 408, 600, 1000, 1500, 1700, 1850},
       {{272, 5, 0, 1, 1},
        {408, 1, 1, 2, 1},
        {600, 5, 2, 3, 1},
        {1000, 1, 3, 4, 1},
        {1500, 1, 4, 7, 1},
        {1700, 1, 7, 11, 1},
        {1850, 5, 11, 12, 1}},
       12, 13},
      {"two heads, two passes", 4, 2, 0, {0, 68, 136, 500, 900},
       {{136, 1, 0, 1, 1},
        {500, 1, 1, 2, 1},
        {900, 4, 2, 3, 1},
        {900, 3, 3, 4, 1},
        {900, 2, 4, 5, 1},
        {900, 2, 5, 6, 1},
        {900, 0, 6, 7, 1}},
       7, 13},
      {"two heads, four passes", 4, 4, 0, {0, 68, 1000, 1100},
       {{1000, 1, 0, 1, 1},
        {1100, 4, 1, 2, 1},
        {1100, 4, 2, 3, 1},
        {1100, 4, 3, 4, 1},
        {1100, 3, 4, 5, 1},
        {1100, 2, 5, 6, 1},
        {1100, 2, 6, 7, 1},
        {1100, 2, 7, 8, 1},
        {1100, 2, 8, 9, 1},
        {1100, 0, 9, 14, 1}},
       14, 16},
  };
  for (const Case& c : cases) {
    Recorded().clear();
    Started job(MakeJob(c.planes, c.res, c.media, 0, c.res >= 4 ? 5200 : 2608));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    Feed(job, c.rows);
    EXPECT_EQ(Recorded(), c.calls) << c.name;
    const SwathState& s = job.s();
    const bool plainOneHead = rasterpack::IsPlain(s) && c.planes != 4;
    EXPECT_EQ(plainOneHead ? s.wCurTop : s.wCurSwath, c.cur) << c.name;
    EXPECT_EQ(plainOneHead ? s.wNextTop : s.wNextSwath, c.next) << c.name;
  }
}

TEST_F(Intake, LinesLandInTheirBufferRows) {
  // Two passes, h 144: band 72 rows; row 100 is band 1, row 28 of it, which
  // is buffer row 72 + 28 when band 1 is the current one.
  Started job(MakeJob(3, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  Feed(job, {100, 150});
  const SwathState& s = job.s();
  EXPECT_EQ(s.wCurSwath, 1);
  EXPECT_EQ(s.wNextSwath, 2);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(s.pDelayBuf[p][100 * s.wLineBytes], 100 % 251 + 1) << p;
    EXPECT_EQ(s.pDelayBuf[p][99 * s.wLineBytes], 0) << p;
    EXPECT_EQ(s.pNextDelayBuf[p][6 * s.wLineBytes], 150 % 251 + 1) << p;
  }
  EXPECT_EQ(s.lRow, 6);

  // Two heads plain: colour rows and the black plane's rows in its area.
  Started two(MakeJob(4, 0));
  ASSERT_EQ(rasterpack::PGStartPage(two.rec()), 1u);
  SwathState& t = two.s();
  Line line(t, 0);
  for (int p = 0; p < 4; ++p) std::memset(line.bytes.data() + p * t.wLineBytes, 0x10 + p, t.wLineBytes);
  ASSERT_EQ(PGPopScanLine(two.rec(), 5, 0, 1, line.bytes.data()), 0);
  ASSERT_EQ(PGPopScanLine(two.rec(), 145, 0, 1, line.bytes.data()), 0);
  EXPECT_EQ(t.pDelayBuf[1][0], 0x11);
  EXPECT_EQ(t.pDelayBuf[3][136 * t.wLineBytes], 0x13) << "current black rows start at C";
  EXPECT_EQ(t.pNextDelayBuf[2][4 * t.wLineBytes], 0x12);
  EXPECT_EQ(t.pDelayBuf[3][(272 + 4) * t.wLineBytes], 0x13) << "next black rows start at wKRows";

  // Six colours: the photo planes go where the colour planes go.
  Started six(MakeJob(6, 4, 0, 0, 5200));
  ASSERT_EQ(rasterpack::PGStartPage(six.rec()), 1u);
  SwathState& u = six.s();
  Line photoLine(u, 0);
  for (int p = 0; p < 6; ++p) std::memset(photoLine.bytes.data() + p * u.wLineBytes, 0x20 + p, u.wLineBytes);
  ASSERT_EQ(PGPopScanLine(six.rec(), 3, 0, 1, photoLine.bytes.data()), 0);
  // Two passes of 2R rows: band 64 rows, the last band starts at row 192.
  for (int p = 0; p < 6; ++p) EXPECT_EQ(u.pDelayBuf[p][(192 + 3) * u.wLineBytes], 0x20 + p) << p;
}

// A line's dot count against a count bit by bit, over widths that end
// inside or on the counter's sixteen- and eight-byte steps, from a line of
// exactly the planes' bytes.
TEST_F(Intake, LineDotCountsOfEveryWidth) {
  Started job(MakeJob(3, 0));
  SwathState& s = job.s();
  const std::uint16_t lineBytes = s.wLineBytes;
  const std::uint8_t* const line = s.pLine;
  std::uint32_t seed = 3;
  for (int width : {1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47, 49, static_cast<int>(lineBytes)}) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(3 * width));
    for (auto& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    s.wLineBytes = static_cast<std::uint16_t>(width);
    s.pLine = bytes.data();
    std::uint32_t before[3];
    for (int p = 0; p < 3; ++p) before[p] = s.dwPageDots[p];
    rasterpack::CountLineDots(&s, 3);
    for (int p = 0; p < 3; ++p) {
      std::uint32_t expected = 0;
      for (int i = 0; i < width; ++i)
        for (int bit = 0; bit < 8; ++bit) expected += bytes[static_cast<std::size_t>(p * width + i)] >> bit & 1;
      EXPECT_EQ(s.dwPageDots[p] - before[p], expected) << "width " << width << " plane " << p;
    }
  }
  s.wLineBytes = lineBytes;
  s.pLine = line;
}

TEST_F(Intake, ExtentsDotCountsAndCallerArguments) {
  Started job(MakeJob(3, 0));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  SwathState& s = job.s();
  Line line(s, 0);
  line.bytes[3] = 0xF0;                       // plane 0: 4 dots
  line.bytes[s.wLineBytes + 5] = 0x01;        // plane 1: 1 dot
  line.bytes[2 * s.wLineBytes + 9] = 0xFF;    // plane 2: 8 dots
  ASSERT_EQ(PGPopScanLine(job.rec(), 0, 3, 10, line.bytes.data()), 0);
  ASSERT_EQ(PGPopScanLine(job.rec(), 1, 2, 6, line.bytes.data()), 0);
  EXPECT_EQ(s.wLeft, 2);
  EXPECT_EQ(s.wRight, 10);
  ASSERT_EQ(PGPopScanLine(job.rec(), 200, 7, 8, line.bytes.data()), 0);
  EXPECT_EQ(s.wNextLeft, 7);
  EXPECT_EQ(s.wNextRight, 8);
  EXPECT_EQ(s.dwPageDots[0], 12u);
  EXPECT_EQ(s.dwPageDots[1], 3u);
  EXPECT_EQ(s.dwPageDots[2], 24u);
  EXPECT_EQ(s.dwDocDots[2], 24u);
  EXPECT_EQ(s.bPageHasData, 1);

  // Extents from another library are clamped into the line.
  ASSERT_EQ(PGPopScanLine(job.rec(), 210, -50, 70000, line.bytes.data()), 0);
  EXPECT_EQ(s.wNextLeft, 0);
  EXPECT_EQ(s.wNextRight, s.wLineBytes);
  ASSERT_EQ(PGPopScanLine(job.rec(), 220, 900, 3, line.bytes.data()), 0);
  EXPECT_EQ(s.wNextRight, s.wLineBytes);

  // The order check compares with the buffer row of the last line: row 215
  // is below page row 220 but not below its buffer row 20.
  ASSERT_EQ(s.lRow, 20);
  EXPECT_EQ(PGPopScanLine(job.rec(), 215, 0, 1, line.bytes.data()), 0);
  testsupport::DebugCapture capture;
  EXPECT_EQ(PGPopScanLine(job.rec(), 10, 0, 1, line.bytes.data()), 1);
  EXPECT_TRUE(capture.Has("PGPopScanLine: lRows small than zero\n"));
}

TEST_F(Intake, FailedSwathFailsTheLine) {
  Started job(MakeJob(3, 2));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  Feed(job, {0, 80});
  testsupport::DebugCapture capture;
  FailNextCall() = true;
  Line line(job.s(), 1);
  EXPECT_EQ(PGPopScanLine(job.rec(), 150, 0, 1, line.bytes.data()), 1);
  EXPECT_TRUE(capture.Has("ProcessRaster: PrintSwath fail\n"));
  EXPECT_TRUE(capture.Has("PGPopScanLine: ProcessRaster fail\n"));
  // A part's code left behind by a failed send: lines are dropped until the next page.
  job.s().bPrintHead = rasterpack::kHeadColorPart;
  Recorded().clear();
  EXPECT_EQ(PGPopScanLine(job.rec(), 400, 0, 1, line.bytes.data()), 0);
  EXPECT_TRUE(Recorded().empty());
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  EXPECT_EQ(job.s().bPrintHead, rasterpack::kHeadColor);
}

TEST_F(Intake, PageFlushOfAOneHeadPlainPage) {
  // Rows 1000 to 1009 under a 300-row head: they end at buffer rows 290 to
  // 299, and the last swath's top row is 710.
  Started job(MakeJob(1, 0));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  for (std::int32_t row = 1000; row < 1010; ++row) {
    Line line(job.s(), static_cast<std::uint8_t>(row - 999));
    ASSERT_EQ(PGPopScanLine(job.rec(), row, 0, 1, line.bytes.data()), 0);
  }
  ASSERT_TRUE(Recorded().empty());
  ASSERT_EQ(rasterpack::PGEndPage(job.rec()), 1u);
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].step, 1);
  const Snapshot& snap = LastSnapshot();
  EXPECT_EQ(snap.curTop, 710);
  for (int r = 0; r < 300; ++r) EXPECT_EQ(snap.firstBytes[r], r >= 290 ? r - 289 : 0) << r;

  // Two swaths: the full one goes at its top; the last is aligned to its last row.
  Recorded().clear();
  Started two(MakeJob(3, 0));
  ASSERT_EQ(rasterpack::PGStartPage(two.rec()), 1u);
  Feed(two, {0, 100, 150, 200});
  ASSERT_EQ(rasterpack::PGEndPage(two.rec()), 1u);
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(two.s().wCurTop, 200 - 144 + 1);
}

TEST_F(Intake, PageFlushDrainsEveryPass) {
  struct Case {
    const char* name;
    int planes, res;
    std::vector<int> drainSteps;  // the steps of the last calls of the page
  };
  // configuration                   planes res  drain
  const Case cases[] = {
      {"two heads, two passes", 4, 2, {4, 4, 2, 2, 2}},
      {"two heads, four passes", 4, 4, {4, 4, 4, 4, 2, 2, 2, 2, 2}},
      {"one head, sixteen passes", 3, 8, std::vector<int>(16, 1)},
      {"one head, four passes", 6, 4, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    Recorded().clear();
    Started job(MakeJob(c.planes, c.res, 0, 0, c.res >= 4 ? 5200 : 2608));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    Feed(job, {0, 300, 400});
    const std::size_t before = Recorded().size();
    ASSERT_EQ(rasterpack::PGEndPage(job.rec()), 1u);
    ASSERT_GE(Recorded().size(), before + c.drainSteps.size()) << c.name;
    std::vector<int> last;
    for (std::size_t i = Recorded().size() - c.drainSteps.size(); i < Recorded().size(); ++i)
      last.push_back(Recorded()[i].step);
    EXPECT_EQ(last, c.drainSteps) << c.name;
  }
}

TEST_F(Intake, PageFlushSendsTheHeldBlockOnlyWhenOneIsPending) {
  for (int pending = 0; pending < 2; ++pending) {
    Recorded().clear();
    Started job(MakeJob(4, 0));
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    Feed(job, {0});
    SwathState& s = job.s();
    s.bBlockPending = static_cast<std::uint8_t>(pending);
    s.dwBlockData = 4;
    ASSERT_EQ(rasterpack::PGEndPage(job.rec()), 1u);
    std::vector<Bytes> calls = job.port().Calls(dvrec::kBufParsed);
    ASSERT_EQ(calls.size(), pending ? 1u : 0u);
    if (pending) {
      EXPECT_EQ(calls[0].size(), 36u);
      EXPECT_EQ(s.bBlockPending, 0);
    }
  }
}

// A legal page at the finest six-colour mode has more than 1000 bands of 16
// lines: band 1000 is a band like any other.
TEST_F(Intake, LegalPagePassesBandThousand) {
  Started job(MakeJob(6, 8, 1, 1, 5200));
  ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
  std::vector<std::int32_t> rows;
  for (std::int32_t band = 0; band < 1050; ++band) rows.push_back(band * 16 + 3);
  Feed(job, rows);
  ASSERT_EQ(Recorded().size(), 1048u);
  for (std::size_t i = 0; i < Recorded().size(); ++i) {
    const Call& c = Recorded()[i];
    ASSERT_EQ(c.step, 1) << i;
    ASSERT_EQ(c.cur, static_cast<std::int32_t>(i)) << i;
    ASSERT_EQ(c.next, static_cast<std::int32_t>(i + 1)) << i;
    ASSERT_EQ(c.normal, 1) << i;
  }
  EXPECT_EQ(job.s().wCurSwath, 1048);
  EXPECT_EQ(job.s().wNextSwath, 1049);
}

// Hostile rows and extents over every configuration: the sanitizers watch
// every buffer index.
TEST_F(Intake, AnyRowsAndExtentsStayInsideTheBuffers) {
  const JobSpec specs[] = {MakeJob(1, 0), MakeJob(1, 4, 0, 0, 5200), MakeJob(3, 2), MakeJob(3, 8, 1, 0, 5200),
                           MakeJob(4, 0), MakeJob(4, 2),            MakeJob(4, 3, 0, 0, 5200), MakeJob(4, 4, 0, 0, 5200),
                           MakeJob(6, 6, 1, 0, 5200), MakeJob(4, 0, 0, 28)};
  std::uint32_t seed = 99;
  for (const JobSpec& layout : specs) {
    Started job(layout);
    ASSERT_EQ(job.ok, 1u);
    ASSERT_EQ(rasterpack::PGStartPage(job.rec()), 1u);
    Line line(job.s(), 0x5A);
    std::int32_t row = 0;
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1664525u + 1013904223u;
      row += static_cast<std::int32_t>((seed >> 8) % 700);
      if (row >= swath::kMaxPageLines) break;
      int first = static_cast<int>((seed >> 4) % 12000) - 3000;
      int end = static_cast<int>((seed >> 12) % 12000) - 3000;
      PGPopScanLine(job.rec(), row, first, end, line.bytes.data());
    }
    EXPECT_LE(job.s().wRight, job.s().wLineBytes);
    EXPECT_LE(job.s().wNextRight, job.s().wLineBytes);
  }
}

}  // namespace
}  // namespace rptest
