// Fixture of the core tests: virtual time, port hooks that count the
// port-free event and answer the link check, and a job after PGStartDoc.
#pragma once

#include <gtest/gtest.h>

#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/tests/testkit.h"
#include "shared/clock.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace rptest {

struct HookCounts {
  int waits = 0;
  int sets = 0;
  bool linkPresent = true;
  std::uint32_t lastError = 31;  // ERROR_GEN_FAILURE
};

inline HookCounts& Counts() {
  static HookCounts counts;
  return counts;
}

inline rasterpack::PlatformHooks CountingHooks() {
  return rasterpack::PlatformHooks{
      [](void*, std::uint32_t) { ++Counts().waits; },
      [](void*) { ++Counts().sets; },
      []() { return Counts().lastError; },
      [](const dvrec::WideChar*) { return Counts().linkPresent; },
  };
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clk::UseVirtualTime(true);
    Counts() = HookCounts();
    rasterpack::SetPlatformHooks(CountingHooks());
    mem::ResetCounts();
  }
  void TearDown() override {
    rasterpack::SetPlatformHooks(rasterpack::DefaultHooks());
    mem::ResetCounts();
  }
};

// A job whose document has been set up (PGStartDoc) and is ended with it.
class Started {
 public:
  explicit Started(const JobSpec& layout = JobSpec()) : job(layout) { ok = rasterpack::PGStartDoc(&job.rec); }
  ~Started() { rasterpack::PGEndDoc(&job.rec); }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  SwathState& s() { return *job.rec.pSwathState; }
  DVDATAREC* rec() { return &job.rec; }
  FakePort& port() { return job.port; }

  Job job;
  std::uint32_t ok = 0;
};

inline JobSpec MakeJob(int planes, int res, int media = 0, int paper = 0, int width = 2608) {
  JobSpec layout;
  layout.planes = planes;
  layout.res = res;
  layout.media = media;
  layout.paper = paper;
  layout.width = width;
  return layout;
}

}  // namespace rptest
