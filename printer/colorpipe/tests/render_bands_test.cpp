// The driver side's bands compressed in rounds on several workers: the spool
// stream is byte for byte the one-band-at-a-time stream, and a band that
// fails in a worker ends the job after the bands before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/core/render_bands.h"
#include "printer/colorpipe/tests/colorpipe_test_util.h"
#include "shared/memory.h"
#include "shared/tag_stream.h"

namespace {

using namespace cptest;
using testsupport::DebugCapture;

void* const kPrinter = reinterpret_cast<void*>(0x1000);
constexpr std::int32_t kWidth = 301;

// Workers that run a round's jobs last to first, so that nothing can lean
// on the order in which bands are compressed.
class WorkerSpooler : public FakeSpooler {
 public:
  explicit WorkerSpooler(int workers) : workers_(workers) {}
  int BandWorkers() override { return workers_; }
  void RunJobs(int count, void (*job)(void*, int), void* context) override {
    ++rounds;
    largestRound = count > largestRound ? count : largestRound;
    for (int i = count - 1; i >= 0; --i) job(context, i);
  }
  int rounds = 0;
  int largestRound = 0;

 private:
  int workers_;
};

struct Job {
  Bytes stream;
  std::vector<int> results;  // of each CHR_WritePrinter, then CHR_EndPage and CHR_EndDoc
  std::uint32_t flags = 0;
  std::vector<std::string> lines;
};

// Two pages of bands of different heights (the second page landscape, so
// its rows are shifted before they are held), with the n-th big allocation
// failing when asked.
Job Print(WorkerSpooler& spooler, int failBig = 0) {
  Job job;
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
  EXPECT_NE(chr, nullptr);
  DebugCapture capture;
  mem::FailNth(mem::Kind::kBig, failBig);
  const int heights[] = {5, 5, 3, 8, 5, 1, 7};
  for (int page = 0; page < 2; ++page) {
    if (page == 1) {
      dm.dmPublic.dmOrientation = 2;
      colorpipe::ChrResetPDEV(spooler, chr, &dm, kPrinter);
    }
    colorpipe::ChrStartPage(spooler, chr);
    std::int32_t top = 0;
    for (int h : heights) {
      Bytes bits = BandBits(kWidth, top, top + h, static_cast<std::uint32_t>(top + 7 * page));
      const ChrBandRect rect{0, top, kWidth, top + h};
      job.results.push_back(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(),
                                                       static_cast<std::uint32_t>(bits.size())));
      top += h;
    }
    job.results.push_back(colorpipe::ChrEndPage(spooler, chr));
  }
  job.flags = chr->dwFlags;
  job.results.push_back(colorpipe::ChrEndDoc(spooler, chr));
  mem::FailNth(mem::Kind::kBig, 0);
  job.lines = capture.Lines();
  job.stream = spooler.stream;
  return job;
}

TEST(RenderBands, SeveralWorkersWriteTheOneWorkerStream) {
  WorkerSpooler one(1);
  const Job expected = Print(one);
  EXPECT_EQ(one.rounds, 0);
  ASSERT_EQ(Tags(expected.stream).size(), 3u + 2 * (1 + 7 + 1) + 1 + 1);  // with the second DVMD
  for (int workers : {2, 3, 7, 8, 64}) {
    WorkerSpooler spooler(workers);
    const Job job = Print(spooler);
    EXPECT_TRUE(job.stream == expected.stream) << workers << " workers";
    EXPECT_EQ(job.results, expected.results) << workers << " workers";
    EXPECT_GT(spooler.rounds, 0) << workers << " workers";
  }
}

TEST(RenderBands, ABandThatFailsInAWorkerEndsTheJobAfterTheBandsBeforeIt) {
  // One worker: the record buffer grows first for band 0 (5 rows) and then
  // for band 3 (8 rows), the second big allocation, which fails.
  WorkerSpooler one(1);
  const Job expected = Print(one, 2);
  ASSERT_NE(expected.flags & chr::CHR_DEVICE_ABORT, 0u);
  EXPECT_EQ(Tags(expected.stream), (std::vector<std::string>{"JOB", "DVMD", "CDTS", "STPG", "MIDB", "MIDB", "MIDB"}));
  // Three workers, rounds of bands 0-2 and 3-5: copies of bands 0 and 1
  // (allocations 1, 2), the round's buffers last to first (3, 4, 5); the
  // copy of band 3 (6), then band 3's buffer (7) fails after bands 5 and 4
  // were compressed: they are dropped with it.
  WorkerSpooler three(3);
  const Job job = Print(three, 7);
  EXPECT_TRUE(job.stream == expected.stream);
  EXPECT_NE(job.flags & chr::CHR_DEVICE_ABORT, 0u);
  EXPECT_EQ(job.results[5], 0) << "the round's call fails";
  EXPECT_EQ(job.lines.front(), expected.lines.front());
  EXPECT_EQ(job.lines.front(), "CreateCHRDATA: BIG_MALLOC fail\n");
}

// The round holds no more than its budget beyond one band: big bands go
// fewer to a round, whatever the processors.
TEST(RenderBands, RoundsHoldNoMoreThanTheirBudget) {
  const auto a4Band = static_cast<std::uint32_t>(tagstream::MidbRowBytes(4960) * 400);  // A4 600 dpi, 400 rows
  struct Case {
    int workers;
    std::uint32_t count;
    int round;
  };
  const Case cases[] = {{8, a4Band, 3}, {2, a4Band, 2},  {8, 1000, 8},   {64, 1000, 8},
                        {0, 1000, 1},   {8, 30u << 20, 1}, {1, a4Band, 1}, {8, 0, 8}};
  for (const Case& c : cases) {
    const int round = colorpipe::render::RoundSize(c.workers, c.count);
    EXPECT_EQ(round, c.round) << c.workers << " workers, " << c.count << " bytes";
    const std::uint64_t perBand = c.count + tagstream::MidbBufferCapacity(c.count);
    EXPECT_LE((round - 1) * perBand, colorpipe::render::kRoundBytes) << c.workers << " workers, " << c.count << " bytes";
  }
  // Seven A4 600 dpi bands on eight workers: rounds of three, then one.
  WorkerSpooler spooler(8);
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinter);
  ASSERT_NE(chr, nullptr);
  colorpipe::ChrStartPage(spooler, chr);
  Bytes blank(a4Band, 0xFF);
  for (int band = 0; band < 7; ++band) {
    const ChrBandRect rect{0, 400 * band, 4960, 400 * band + 400};
    ASSERT_TRUE(colorpipe::ChrWritePrinter(spooler, chr, &rect, blank.data(), a4Band));
  }
  EXPECT_TRUE(colorpipe::ChrEndPage(spooler, chr));
  EXPECT_TRUE(colorpipe::ChrEndDoc(spooler, chr));
  EXPECT_EQ(spooler.rounds, 2);
  EXPECT_EQ(spooler.largestRound, 3);
  EXPECT_EQ(Tags(spooler.stream).size(), 3u + 1 + 7 + 1 + 1);
}

}  // namespace
