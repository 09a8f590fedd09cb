// The job status window's progress: the percentage of sheets and rows (in 64
// bits, collated and uncollated), the smoothing, the 99 cap, the rows clamp
// and counters that give no percentage.
#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/debug_capture.h"
#include "printer/status/jobwatch/core/job_progress.h"

namespace jobwatch {
namespace {

// Feeds made-up counters to JobPercent and UpdateJobProgress and compares the percentage, the bar
// step and the remembered value with figures worked out by hand. Job builds each set of counters,
// with the page length at kRows unless a test overwrites it. UpdateJobProgress keeps its memory in
// the ProgressState passed in, so a test seeds lastShown to start in the middle of a climb and
// reads it back afterwards. No window is needed: CPrnStatDlg::ShowTick makes the same call and
// carries out the step.
constexpr std::uint32_t kRows = 12756;  // an A4 page (2700 tenths of a millimetre)

// The extra flags are added to an active job with a known total; a test that needs one of these
// absent must clear it afterwards.
JobFields Job(std::uint32_t pages, std::uint32_t copies, std::uint32_t page, std::uint32_t copy, std::uint32_t rows,
              std::uint32_t flags = 0) {
  JobFields job;
  job.totalPages = pages;
  job.copies = copies;
  job.curPage = page;
  job.curCopy = copy;
  job.paperLength = kRows;
  job.rowsDone = rows;
  job.flags = pageinfo::PI_ACTIVE | pageinfo::PI_TOTAL_KNOWN | flags;
  job.status = pageinfo::kStatusNoError;
  return job;
}

// Expected is (sheets before x page length + rows) x 100 / (pages x copies x page length), rounded
// down. For page 2500 and copy 5000, uncollated, 2499 x 10000 + 4999 = 24994999 sheets come
// before; with half a sheet more, of 50000000, that is 49.98, so 49.
TEST(JobProgress, PercentOfSheetsAndRowsIn64Bits) {
  // pages, copies, page, copy, rows, collated: percent
  const struct {
    std::uint32_t pages, copies, page, copy, rows;
    bool collated;
    std::uint32_t percent;
  } cases[] = {
      {3, 2, 3, 1, kRows / 2, false, 75},  // (3 - 1) x 2 + 1 - 1 = 4 sheets before
      {3, 2, 3, 1, kRows / 2, true, 41},   // (1 - 1) x 3 + 3 - 1 = 2 sheets before
      {3, 2, 1, 1, 0, false, 0},
      {3, 2, 3, 2, kRows, false, 100},
      // 10000 copies (USBtest mode) of 5000 pages: far beyond 32 bits.
      {5000, 10000, 2500, 5000, kRows / 2, false, 49},
      {5000, 10000, 1, 7500, 0, true, 74},
      {5000, 10000, 5000, 10000, kRows - 1, false, 99},
      {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1, 0, false, 99},
  };
  for (const auto& c : cases) {
    const JobFields job = Job(c.pages, c.copies, c.page, c.copy, c.rows, c.collated ? pageinfo::PI_COLLATED : 0);
    const std::optional<std::uint32_t> percent = JobPercent(job);
    ASSERT_TRUE(percent.has_value()) << c.pages << " pages, " << c.copies << " copies";
    EXPECT_EQ(c.percent, *percent) << "page " << c.page << " of " << c.pages << ", copy " << c.copy << " of "
                                   << c.copies << (c.collated ? ", collated" : "");
  }
}

// The step is limited only upwards: from 10 towards 75 the bar goes to 12, or 13 in draft, while
// from 40 it drops to 0 at once. A step never passes the target either: 73 + 3 in draft stops at
// 75.
TEST(JobProgress, BarClimbsAtMostTwoATickThreeInDraftAndNeverShows100) {
  // pages, copies, page, copy, rows, draft, last shown: bar set, to, last shown after
  const struct {
    std::uint32_t pages, copies, page, copy, rows;
    bool draft;
    std::uint32_t last;
    bool set;
    std::uint32_t after;
  } cases[] = {
      {3, 2, 3, 1, kRows / 2, false, 10, true, 12},
      {3, 2, 3, 1, kRows / 2, true, 10, true, 13},
      {3, 2, 3, 1, kRows / 2, false, 74, true, 75},
      {3, 2, 3, 1, kRows / 2, true, 73, true, 75},
      {3, 2, 3, 1, kRows / 2, false, 75, false, 75},
      {3, 2, 1, 1, 0, false, 40, true, 0},       // falling back
      {3, 2, 3, 2, kRows, false, 98, true, 99},  // all done: 100 waits for the job's end
      {3, 2, 3, 2, kRows, true, 97, true, 99},
      {3, 2, 3, 2, kRows, false, 99, false, 99},
  };
  for (const auto& c : cases) {
    const JobFields job = Job(c.pages, c.copies, c.page, c.copy, c.rows, c.draft ? pageinfo::PI_DRAFT : 0);
    ProgressState state;
    state.lastShown = c.last;
    const ProgressStep step = UpdateJobProgress(job, state);
    const std::string where = "last " + std::to_string(c.last) + (c.draft ? " draft" : "");
    EXPECT_EQ(c.set, step.setBar) << where;
    // The percentage counts only when setBar is true; ShowTick ignores it otherwise.
    if (c.set) {
      EXPECT_EQ(c.after, step.percent) << where;
    }
    EXPECT_EQ(c.after, state.lastShown) << where;
  }
}

TEST(JobProgress, BarNeverReaches100WhileTheJobRuns) {
  JobFields job = Job(3, 2, 3, 2, kRows);
  ProgressState state;
  // At two percent a tick a climb from 0 to 99 takes 50 ticks, so the rest of the loop runs with
  // the bar already at its cap.
  for (int tick = 0; tick < 100; ++tick) {
    const ProgressStep step = UpdateJobProgress(job, state);
    if (step.setBar) {
      EXPECT_LT(step.percent, 100u);
    }
  }
  EXPECT_EQ(99u, state.lastShown);
}

// The remembered value moves from 74 to 75 although the bar is not set, so once the flag clears
// the climb goes on from the job's real progress.
TEST(JobProgress, PendingErrorHoldsTheBarButFollowsTheValue) {
  const JobFields job = Job(3, 2, 3, 1, kRows / 2, pageinfo::PI_ERROR);
  ProgressState state;
  state.lastShown = 74;
  const ProgressStep step = UpdateJobProgress(job, state);
  EXPECT_FALSE(step.setBar);
  EXPECT_EQ(75u, state.lastShown);
}

TEST(JobProgress, RowsBeyondThePageAreClampedToIt) {
  const JobFields job = Job(3, 2, 3, 1, kRows * 3);
  ProgressState state;
  // Starting at 82 makes the clamp visible: the limit of two would allow 84, so only a target of
  // 83 (5 / 6 sheets) gives 83.
  state.lastShown = 82;
  const ProgressStep step = UpdateJobProgress(job, state);
  EXPECT_TRUE(step.clampRows);
  EXPECT_TRUE(step.setBar);
  EXPECT_EQ(83u, step.percent) << "(4 + 1) / 6 sheets, not (4 + 3) / 6";
  EXPECT_FALSE(UpdateJobProgress(Job(3, 2, 3, 1, kRows), state).clampRows);
}

TEST(JobProgress, NoPercentageWithoutTheTotalOrThePageLength) {
  testsupport::DebugCapture capture;
  ProgressState state;
  // Both calls share this state. The same counters with total and length intact give 75, which
  // would move 30 to 32.
  state.lastShown = 30;
  JobFields unknown = Job(3, 2, 3, 1, kRows / 2);
  unknown.flags &= ~pageinfo::PI_TOTAL_KNOWN;
  EXPECT_FALSE(UpdateJobProgress(unknown, state).setBar);
  JobFields noLength = Job(3, 2, 3, 1, kRows / 2);
  noLength.paperLength = 0;
  const ProgressStep step = UpdateJobProgress(noLength, state);
  EXPECT_FALSE(step.setBar);
  EXPECT_FALSE(step.clampRows) << "nothing is written for a page without rows";
  EXPECT_TRUE(capture.Has("dwPaperLength is 0, this error should not happen\n")) << capture.Text();
  EXPECT_EQ(30u, state.lastShown);
}

TEST(JobProgress, ZeroOrForgedCountersGiveNoPercentage) {
  // pages, copies, page, copy: a debug line is expected
  const struct {
    std::uint32_t pages, copies, page, copy;
    bool line;
  } cases[] = {
      {0, 2, 1, 1, false},
      {3, 0, 1, 1, false},
      {3, 2, 0, 1, false},
      {3, 2, 1, 0, false},
      {3, 2, 4, 1, true},  // page above the total
      {3, 2, 1, 3, true},  // copy above the copies
      {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, true},
      {0x80000000u, 0x80000000u, 1, 1, true},  // pages x copies x 4 rows wraps to 0 in 64 bits
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps a line logged by an earlier one from counting.
    testsupport::DebugCapture capture;
    JobFields job = Job(c.pages, c.copies, c.page, c.copy, 2);
    // The product must be exactly 2^31 x 2^31 x 2^2 = 2^64 to wrap to 0, a divisor no check on
    // single counters would notice. The two rows done stay below this length, so the clamp plays
    // no part.
    if (c.pages == 0x80000000u) job.paperLength = 4;
    if (c.pages == 0xFFFFFFFFu) job.paperLength = 0xFFFFFFFFu;
    EXPECT_FALSE(JobPercent(job).has_value()) << c.pages << " " << c.copies << " " << c.page << " " << c.copy;
    ProgressState state;
    state.lastShown = 20;
    EXPECT_FALSE(UpdateJobProgress(job, state).setBar);
    EXPECT_EQ(20u, state.lastShown);
    EXPECT_EQ(c.line, capture.Contains("UpdateJobProgress: ")) << capture.Text();
  }
}

}  // namespace
}  // namespace jobwatch
