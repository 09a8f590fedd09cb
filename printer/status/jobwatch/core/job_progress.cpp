// Progress of the job from the shared job record's counters.
#include "printer/status/jobwatch/core/job_progress.h"

#include "shared/debug_print.h"

namespace jobwatch {
namespace {

// The bar never reaches this while the job runs: 100 is shown only once the
// job has ended.
constexpr std::uint32_t kFull = 100;

// How far the bar may climb in one tick: to the last value + 2 once the
// percentage is more than 1 ahead (draft pages print faster: + 3 once more
// than 2 ahead).
struct Climb {
  std::uint32_t ahead;
  std::uint32_t step;
};
constexpr Climb kNormalClimb = {1, 2};
constexpr Climb kDraftClimb = {2, 3};

}  // namespace

std::optional<std::uint32_t> JobPercent(const JobFields& job) {
  const std::uint64_t length = job.paperLength, copy = job.curCopy, page = job.curPage;
  const std::uint64_t copies = job.copies, pages = job.totalPages;
  if (length == 0 || copy == 0 || page == 0 || copies == 0 || pages == 0) return std::nullopt;
  if (page > pages || copy > copies) {
    dbg::DebugPrint("UpdateJobProgress: page %lu of %lu, copy %lu of %lu out of range\n",
                    static_cast<unsigned long>(page), static_cast<unsigned long>(pages),
                    static_cast<unsigned long>(copy), static_cast<unsigned long>(copies));
    return std::nullopt;
  }
  const std::uint64_t rows = job.rowsDone < length ? job.rowsDone : length;
  const bool collated = (job.flags & pageinfo::PI_COLLATED) != 0;
  // Sheets printed before the current one: below pages x copies.
  const std::uint64_t before = collated ? (copy - 1) * pages + page - 1 : (page - 1) * copies + copy - 1;
  // pages x copies fits in 64 bits; with the length and 100 it need not: such
  // counters are no real job. The numerator is at most the denominator.
  std::uint64_t allRows = 0, scaled = 0;
  if (__builtin_mul_overflow(pages * copies, length, &allRows) || __builtin_mul_overflow(allRows, kFull, &scaled)) {
    dbg::DebugPrint("UpdateJobProgress: job too large, %lu pages, %lu copies\n", static_cast<unsigned long>(pages),
                    static_cast<unsigned long>(copies));
    return std::nullopt;
  }
  return static_cast<std::uint32_t>((before * length + rows) * kFull / allRows);
}

ProgressStep UpdateJobProgress(const JobFields& job, ProgressState& state) {
  ProgressStep step;
  if (job.paperLength == 0) {
    dbg::DebugPrint("dwPaperLength is 0, this error should not happen\n");
    return step;
  }
  if ((job.flags & pageinfo::PI_TOTAL_KNOWN) == 0) return step;
  step.clampRows = job.rowsDone > job.paperLength;
  const std::optional<std::uint32_t> reached = JobPercent(job);
  if (!reached) return step;

  std::uint32_t percent = *reached;
  const Climb climb = (job.flags & pageinfo::PI_DRAFT) != 0 ? kDraftClimb : kNormalClimb;
  if (percent > state.lastShown + climb.ahead) percent = state.lastShown + climb.step;
  if (percent >= kFull) percent = kFull - 1;
  if ((job.flags & pageinfo::PI_ERROR) == 0 && percent != state.lastShown) {
    step.setBar = true;
    step.percent = percent;
  }
  state.lastShown = percent;
  return step;
}

}  // namespace jobwatch
