// Delay-buffer advance: one and several passes, the colour head and the
// black area of the colour-and-black configuration, by step.
#include <gtest/gtest.h>

#include <cstring>

#include "printer/rasterpack/core/delay_advance.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::AdvanceDelayBuffers;
using rasterpack::AdvanceHead;

// Rows of one byte each, written as letters; '0' is a cleared row.
std::string Rows(const std::uint8_t* block, int rows) {
  std::string out;
  for (int r = 0; r < rows; ++r) out += block[r] ? static_cast<char>(block[r]) : '0';
  return out;
}

// A plane's current rows in row order, wherever the advance has turned them.
std::string CurrentOf(const SwathState& s, int plane, int rows) {
  std::string out;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t v = s.pDelayBuf[plane][rasterpack::DelayRowOffset(s, plane, r)];
    out += v ? static_cast<char>(v) : '0';
  }
  return out;
}

// Bounded by the block's own size too, so that the optimiser sees every
// store land inside it.
template <std::size_t N>
void Fill(std::uint8_t (&block)[N], const std::string& rows) {
  ASSERT_LE(rows.size(), N);
  for (std::size_t r = 0; r < rows.size() && r < N; ++r) {
    block[r] = rows[r] == '0' ? 0 : static_cast<std::uint8_t>(rows[r]);
  }
}

TEST(DelayAdvance, ShiftByOneBand) {
  struct Case {
    const char* current;
    const char* next;
    bool refill;
    const char* currentAfter;
    const char* nextAfter;
  };
  // current  next  refill  current after  next after
  const Case cases[] = {
      {"abcd", "xy", true, "cdxy", "00"},
      {"abcd", "xy", false, "cd00", "xy"},
  };
  for (const Case& c : cases) {
    std::uint8_t current[4], next[2];
    Fill(current, c.current);
    Fill(next, c.next);
    rasterpack::ShiftUpOneBand(current, 4, 2, c.refill ? next : nullptr, 1);
    EXPECT_EQ(Rows(current, 4), c.currentAfter);
    EXPECT_EQ(Rows(next, 2), c.nextAfter);
  }
}

// A hand-made state with one-byte rows.
struct TinyState {
  SwathState s;
  std::uint8_t current[6][64];
  std::uint8_t next[6][64];
  explicit TinyState(int planes, int res, int shingle, int colorRows, int kRows = 0, int extra = 0) {
    std::memset(&s, 0, sizeof s);
    std::memset(current, 0, sizeof current);
    std::memset(next, 0, sizeof next);
    s.wLineBytes = 1;
    s.bColorPlanes = static_cast<std::uint8_t>(planes);
    s.bResolution = static_cast<std::uint8_t>(res);
    s.bShingle = static_cast<std::uint8_t>(shingle);
    s.wColorRows = static_cast<std::int16_t>(colorRows);
    s.wKRows = static_cast<std::int16_t>(kRows);
    s.wKExtraRows = static_cast<std::int16_t>(extra);
    for (int p = 0; p < 6; ++p) {
      s.pDelayBuf[p] = current[p];
      s.pNextDelayBuf[p] = next[p];
    }
  }
};

TEST(DelayAdvance, OnePassTakesTheNextBandAtEveryStep) {
  for (std::uint8_t step : {0, 1, 2, 5}) {
    TinyState t(3, 0, 0, 4);
    for (int p = 0; p < 3; ++p) {
      Fill(t.current[p], "abcd");
      Fill(t.next[p], "wxyz");
    }
    AdvanceDelayBuffers(&t.s, AdvanceHead::kColor, step);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(CurrentOf(t.s, p, 4), "wxyz") << int(step);
      EXPECT_EQ(Rows(t.s.pNextDelayBuf[p], 4), "0000") << int(step);
    }
  }
}

TEST(DelayAdvance, SeveralPassesMoveOneBand) {
  struct Case {
    int res, shingle;
    AdvanceHead head;
    std::uint8_t step;
    const char* after;  // current rows of the head's first plane
    const char* next;
  };
  // res  shingle  head  step  current after      next after
  const Case cases[] = {
      {2, 1, AdvanceHead::kColor, 1, "cdxy", "00"},        // two passes, H = 4
      {2, 1, AdvanceHead::kColor, 0, "cd00", "xy"},
      {4, 2, AdvanceHead::kPhoto, 1, "cdefghxy", "00"},    // four passes, H = 8
      {4, 2, AdvanceHead::kPhoto, 3, "cdefgh00", "xy"},
      {3, 1, AdvanceHead::kColor, 1, "efghwxyz", "0000"},  // two passes over 2R rows
  };
  for (const Case& c : cases) {
    const int colorRows = c.res == 2 ? 4 : 4;
    TinyState t(6, c.res, c.shingle, colorRows);
    const int rows = c.res >= 3 ? 8 : 4;
    const int first = c.head == AdvanceHead::kPhoto ? 3 : 0;
    for (int p = first; p < first + 3; ++p) {
      Fill(t.current[p], std::string("abcdefgh").substr(0, rows));
      Fill(t.next[p], c.res == 3 ? "wxyz" : "xy");
    }
    AdvanceDelayBuffers(&t.s, c.head, c.step);
    for (int p = first; p < first + 3; ++p) {
      EXPECT_EQ(CurrentOf(t.s, p, rows), c.after) << "res " << c.res << " step " << int(c.step);
      EXPECT_EQ(Rows(t.s.pNextDelayBuf[p], c.res == 3 ? 4 : 2), c.next) << "res " << c.res << " step " << int(c.step);
    }
    // The other head's planes are not touched.
    const int other = first == 0 ? 3 : 0;
    EXPECT_EQ(t.current[other][0], 0);
  }
}

TEST(DelayAdvance, PassesInARowEmptyTheBuffer) {
  TinyState t(3, 4, 2, 4);  // four passes over 8 rows
  Fill(t.current[0], "abcdefgh");
  Fill(t.next[0], "xy");
  for (int i = 0; i < 4; ++i) AdvanceDelayBuffers(&t.s, AdvanceHead::kColor, 0);
  EXPECT_EQ(CurrentOf(t.s, 0, 8), "00000000");
  EXPECT_EQ(Rows(t.s.pNextDelayBuf[0], 2), "xy");
}

// The rows turn as a ring over many bands; read in row order they are the
// rows a plain shift up by one band gives, refilled or cleared by step.
TEST(DelayAdvance, TurnsKeepRowOrderOverManyBands) {
  TinyState t(3, 8, 5, 16);  // sixteen passes over 32 rows, bands of 2
  std::uint8_t model[32];
  Fill(t.current[0], "abcdefghijklmnopqrstuvwxyzABCDEF");
  Fill(model, "abcdefghijklmnopqrstuvwxyzABCDEF");
  for (int i = 0; i < 40; ++i) {
    const std::uint8_t step = (i * 7) % 3 == 0 ? 0 : 1;
    const std::string band = {static_cast<char>('0' + i % 10 + 1), static_cast<char>('G' + i % 20)};
    std::uint8_t next[2];
    Fill(next, band);
    Fill(t.next[0], band);
    AdvanceDelayBuffers(&t.s, AdvanceHead::kColor, step);
    rasterpack::ShiftUpOneBand(model, 32, 2, step == 1 ? next : nullptr, 1);
    ASSERT_EQ(CurrentOf(t.s, 0, 32), Rows(model, 32)) << "advance " << i;
    ASSERT_EQ(Rows(t.s.pNextDelayBuf[0], 2), Rows(next, 2)) << "advance " << i;
  }
}

TEST(DelayAdvance, ColourHeadOfTheColourAndBlackConfiguration) {
  struct Case {
    int shingle;
    std::uint8_t step;
    const char* after;
  };
  // shingle step  colour rows after (H = 4, next band "xy" or "wxyz")
  const Case cases[] = {
      {0, 0, "wxyz"}, {0, 5, "wxyz"}, {0, 4, "wxyz"}, {1, 1, "cdxy"}, {1, 3, "cdxy"},
      {1, 4, "cd00"}, {1, 0, "abcd"}, {1, 2, "abcd"}, {1, 5, "abcd"},
  };
  for (const Case& c : cases) {
    TinyState t(4, c.shingle ? 2 : 0, c.shingle, 4);
    Fill(t.current[1], "abcd");
    Fill(t.next[1], c.shingle ? "xy" : "wxyz");
    AdvanceDelayBuffers(&t.s, AdvanceHead::kColorOfTwo, c.step);
    EXPECT_EQ(CurrentOf(t.s, 1, 4), c.after) << "shingle " << c.shingle << " step " << int(c.step);
  }
}

TEST(DelayAdvance, BlackAreaOfTheColourAndBlackConfiguration) {
  struct Case {
    int res, shingle, colorRows, kRows, extra;
    std::uint8_t step;
    const char* before;
    const char* after;
  };
  // res shingle C  N  G  step  black area before   after
  const Case cases[] = {
      {0, 0, 2, 4, 0, 1, "abcdef", "00ef00"},
      {0, 0, 2, 4, 0, 0, "abcdef", "00ef00"},
      {0, 0, 2, 4, 0, 3, "abcdef", "00ef00"},
      {0, 0, 2, 4, 0, 5, "abcdef", "cdef00"},
      // res 2: T = G + 2N + N/2 = 1 + 8 + 2 = 11, band N/2 = 2
      {2, 1, 4, 4, 1, 1, "abcdefghijk", "cdefghijk00"},
      {2, 1, 4, 4, 1, 2, "abcdefghijk", "cdefghi00jk"},
      // res 3: T = 2G + 5N = 2 + 10 = 12, band N = 2
      {3, 1, 2, 2, 1, 0, "abcdefghijkl", "cdefghijkl00"},
      {3, 1, 2, 2, 1, 4, "abcdefghijkl", "cdefghij00kl"},
      // res 4: T = 2G + 4N + N/2 = 2 + 8 + 1 = 11, band N/2 = 1
      {4, 2, 2, 2, 1, 1, "abcdefghijk", "bcdefghijk0"},
      {4, 2, 2, 2, 1, 3, "abcdefghijk", "bcdefghij0k"},
  };
  for (const Case& c : cases) {
    TinyState t(4, c.res, c.shingle, c.colorRows, c.kRows, c.extra);
    const int rows = rasterpack::BlackAreaRows(t.s);
    ASSERT_EQ(rows, static_cast<int>(std::strlen(c.before))) << "res " << c.res;
    Fill(t.current[3], c.before);
    AdvanceDelayBuffers(&t.s, AdvanceHead::kBlackArea, c.step);
    EXPECT_EQ(CurrentOf(t.s, 3, rows), c.after) << "res " << c.res << " step " << int(c.step);
  }
}

}  // namespace
}  // namespace rptest
