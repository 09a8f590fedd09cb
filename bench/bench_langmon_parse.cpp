// The language monitor's stream parser over the A4 600 dpi sample page: the
// spool stream in 64 KiB pieces (records framed, bands inflated, colorpipe
// and the port null), the page's command stream walked as rasterpack's
// output with its page copy written (gzip), and the growth rule's cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include <zlib.h>

#include "bench/lanmon_modes.h"
#include "printer/langmon/core/stream_parser.h"
#include "printer/langmon/tests/parser_fake.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

// Feed cuts by size alone, so a record or command may straddle two pieces.
constexpr std::uint32_t kPiece = 64 * 1024;

const std::vector<std::uint8_t>& SpoolStream() {
  static const std::vector<std::uint8_t> stream =
      lmhost::RenderSampleStream(testpage::kA4At600, lmhost::SampleSettings(600), 400);
  return stream;
}

// The page's command stream as the port receives it (colorpipe at code 2).
const std::vector<std::uint8_t>& CommandStream() {
  static const std::vector<std::uint8_t> stream = [] {
    lmhost::DirectHost host;
    host.InstallGeneratedTables();
    const lmhost::ChrApi api = lmhost::DirectChrApi(host);
    lmhost::HostJob job;
    // SetMode changes the stream in place, so it works on a copy; the shared spool stream stays as
    // BM_ParseSpoolA4Page600 needs it.
    std::vector<std::uint8_t> spool = SpoolStream();
    lanmonbench::SetMode(spool, lanmonbench::ModeForCode(2));
    lmhost::Play(spool.data(), spool.size(), api, job, nullptr);
    return job.stream;
  }();
  return stream;
}

// Writes go into a gzip page copy, as langmon's WriteDown with copy flag 1.
class CopyingJob : public parsetest::RecordingJob {
 public:
  // Not owned: the benchmark opens and closes it around each page. While it is null, writes are
  // only counted.
  gzFile copy = nullptr;
  // Counts every byte handed over, with or without the copy flag, so that it can be held against
  // the stream's size afterwards.
  std::uint64_t written = 0;
  bool WriteDown(const std::uint8_t* d, std::uint32_t n, bool withCopy) override {
    written += n;
    // gzwrite returns the number of uncompressed bytes it took, or 0 on an error, so any other
    // count than n fails the write.
    if (withCopy && copy && gzwrite(copy, d, n) != static_cast<int>(n)) return false;
    return true;
  }
};

// Summed over all iterations; the benchmarks divide by the page count when they report.
struct Growth {
  std::uint64_t moves = 0;
  std::uint64_t bytesMoved = 0;
};

// Feeds `stream` in pieces; counts block replacements and the held bytes
// each one copied.
bool Feed(parse::State& state, parse::JobActions& job, const std::vector<std::uint8_t>& stream,
          std::uint32_t buf, Growth* growth) {
  for (std::size_t pos = 0; pos < stream.size(); pos += kPiece) {
    // The last piece is whatever remains: 150000 bytes go in as 65536, 65536 and 18928.
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(kPiece, stream.size() - pos));
    // Copied before the call, which may replace the block. Buffer numbers start at 1, so buf 3 is
    // buffers[2].
    const parse::Buffer before = state.buffers[buf - 1];
    std::uint32_t taken = 0;
    if (!parse::SendToParseBuffer(state, job, stream.data() + pos, n, &taken, buf)) return false;
    // A changed address is the sign of a move. The first allocation starts from a null address and
    // doesn't count, as there was nothing to carry over; a block that grows without changing its
    // address doesn't count either.
    if (before.address && state.buffers[buf - 1].address != before.address) {
      ++growth->moves;
      growth->bytesMoved += before.held;
    }
  }
  return true;
}

void BM_ParseSpoolA4Page600(benchmark::State& state) {
  const std::vector<std::uint8_t>& stream = SpoolStream();
  Growth growth;
  std::uint64_t bands = 0;
  for (auto _ : state) {
    // A fresh state for each page, so every iteration starts without buffers and pays for their
    // growth again.
    parse::State ps{};
    parsetest::RecordingJob job;
    job.record = false;
    if (!Feed(ps, job, stream, 1, &growth)) {
      state.SkipWithError("parse failed");
      break;
    }
    bands = job.bandBytes;
    parse::Release(ps);
  }
  const double pages = static_cast<double>(state.iterations());
  // The rate refers to spool stream bytes as fed in; the band bytes are reported apart, as
  // band_MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
  state.counters["s/page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["band_MB"] = static_cast<double>(bands) / 1e6;
  state.counters["moves/page"] = static_cast<double>(growth.moves) / pages;
  state.counters["MB_moved/page"] = static_cast<double>(growth.bytesMoved) / pages / 1e6;
}
BENCHMARK(BM_ParseSpoolA4Page600)->Unit(benchmark::kMillisecond);

void BM_WalkCommandsA4Page600WithCopy(benchmark::State& state) {
  const std::vector<std::uint8_t>& stream = CommandStream();
  Growth growth;
  double copyBytes = 0;
  // One temporary file serves all iterations; each rewinds it and writes its copy over the
  // previous one.
  std::FILE* tmp = std::tmpfile();
  for (auto _ : state) {
    parse::State ps{};
    ps.jobMode = 2;
    CopyingJob job;
    job.record = false;
    std::rewind(tmp);
    // gzclose closes the descriptor it was given, so it gets a duplicate and tmp stays open for
    // the next page. Both share one file offset, which is why the rewind before this line also
    // sets where the copy starts. The mode string asks for compression level 1 with run-length
    // matching.
    job.copy = gzdopen(dup(fileno(tmp)), "wb1R");  // as the monitor writes copies
    const bool ok = Feed(ps, job, stream, 3, &growth);
    // Closing flushes the compressed data still held by zlib, so it has to come before the size is
    // taken. It is part of the timed work.
    gzclose(job.copy);
    std::fseek(tmp, 0, SEEK_END);
    copyBytes = static_cast<double>(std::ftell(tmp));
    parse::Release(ps);
    // Parsing without an error isn't enough: the walk must also have passed on exactly as many
    // bytes as it was fed.
    if (!ok || job.written != stream.size()) {
      state.SkipWithError("walk failed");
      break;
    }
  }
  std::fclose(tmp);
  const double pages = static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
  state.counters["s/page"] = benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["stream_MB"] = static_cast<double>(stream.size()) / 1e6;
  state.counters["copy_MB"] = copyBytes / 1e6;
  state.counters["moves/page"] = static_cast<double>(growth.moves) / pages;
  state.counters["MB_moved/page"] = static_cast<double>(growth.bytesMoved) / pages / 1e6;
}
BENCHMARK(BM_WalkCommandsA4Page600WithCopy)->Unit(benchmark::kMillisecond);

}  // namespace
