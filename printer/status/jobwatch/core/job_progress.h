// The job status window's progress bar: the share of the job's sheets and
// rows printed, and the smoothing that lets the bar climb a step per tick.
// Portable: no Windows header.
#pragma once

#include <cstdint>
#include <optional>

#include "printer/status/jobwatch/core/job_texts.h"

namespace jobwatch {

// The whole per cent of the job done: sheets before the current one (in
// collated or uncollated order) and the current sheet's rows, over all
// sheets' rows, in 64-bit arithmetic. Nothing when a counter is 0 or out of
// range (a page above the total, a copy above the copies, a product beyond
// 64 bits: a torn or forged record). Rows above the page length count as the
// page length.
std::optional<std::uint32_t> JobPercent(const JobFields& job);

// What the progress bar keeps from one tick to the next.
struct ProgressState {
  std::uint32_t lastShown = 0;  // the last value shown (or held back)
};

// The outcome of one tick.
struct ProgressStep {
  // The record's rows done exceed the page length: write the length back.
  bool clampRows = false;
  // Move the bar to `percent`.
  bool setBar = false;
  std::uint32_t percent = 0;
};

// One tick: nothing while the page length is 0 (with a debug line) or the
// total unknown; else the percentage, at most 2 above the last value (3 in
// draft quality), never 100 while the job runs, shown unless an error is
// pending.
ProgressStep UpdateJobProgress(const JobFields& job, ProgressState& state);

}  // namespace jobwatch
