// MIDB record writing and reading (the fast inflate, and zlib's inflate
// beside it) of the synthetic A4 page; and the page's bands compressed at
// zlib levels 1, 3 and 6, with the spool bytes each level makes and the
// fast inflate of them (how the writer's level was chosen).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "shared/tag_stream.h"
#include "tools/testpage/testpage.h"

namespace {

// Accepts each write in full and discards it, so BM_WriteMidbA4Page600 measures encoding and
// record output without a spooler.
class NullWriter : public tagstream::SpoolWriter {
 public:
  tagstream::WriteResult WritePrinter(const void*, std::uint32_t count) override { return {true, count, 0}; }
};

// The page's bands as the driver hands them over: 400 rows at 600 dpi.
struct Bands {
  int width = testpage::kA4At600.width;
  int rows = 400;
  std::uint64_t row_bytes = tagstream::MidbRowBytes(testpage::kA4At600.width);
  std::vector<std::vector<std::uint8_t>> bits;
  Bands() {
    const testpage::PageFormat& page = testpage::kA4At600;
    // The last band holds what remains: 1000 rows would split into 400, 400 and 200.
    for (int top = 0; top < page.height; top += rows) {
      int n = std::min(rows, page.height - top);
      std::vector<std::uint8_t> band(row_bytes * n);
      // Bands are stored bottom-up: in the first full band, r = 0 receives page row 399 and r =
      // 399 receives page row 0.
      for (int r = 0; r < n; ++r) testpage::RenderRowBGR(page, top + n - 1 - r, band.data() + row_bytes * r);
      bits.push_back(std::move(band));
    }
  }
};

const Bands& PageBands() {
  // Rendered once, on the first call. The benchmarks call this before their timed work, so
  // rendering does not count.
  static Bands bands;
  return bands;
}

void BM_WriteMidbA4Page600(benchmark::State& state) {
  const Bands& bands = PageBands();
  tagstream::MidbBuffer buf;
  NullWriter out;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    int top = 0;
    for (const auto& band : bands.bits) {
      // The row count is recovered from the size because the last band may be shorter than the
      // others.
      int n = static_cast<int>(band.size() / bands.row_bytes);
      // The bottom edge, top + n, is exclusive and becomes the top of the next band.
      buf.Encode(0, top, bands.width, top + n, band.data(), static_cast<std::uint32_t>(band.size()));
      tagstream::OutputHeader(out, tagstream::TAG_MIDB, buf.payload(), buf.payloadLength());
      top += n;
      // Counts the raw bits, not the compressed payload, so the reported byte rate is comparable
      // with that of the inflate benchmarks.
      bytes += band.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteMidbA4Page600)->Unit(benchmark::kMillisecond);

// The page's MIDB payloads as the language monitor reads them.
const std::vector<std::vector<std::uint8_t>>& PagePayloads() {
  static const std::vector<std::vector<std::uint8_t>> payloads = [] {
    std::vector<std::vector<std::uint8_t>> all;
    const Bands& bands = PageBands();
    tagstream::MidbBuffer buf;
    int top = 0;
    for (const auto& band : bands.bits) {
      const int n = static_cast<int>(band.size() / bands.row_bytes);
      buf.Encode(0, top, bands.width, top + n, band.data(), static_cast<std::uint32_t>(band.size()));
      // The payload is copied out because the next Encode reuses buf.
      all.emplace_back(buf.payload(), buf.payload() + buf.payloadLength());
      top += n;
    }
    return all;
  }();
  return payloads;
}

// useZlib: zlib's one-call inflate of the same stored bits, for comparison.
void InflatePage(benchmark::State& state, bool useZlib) {
  // Fetched before the loop, so rendering and encoding the bands are not timed.
  const auto& payloads = PagePayloads();
  std::vector<std::uint8_t> out;
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& p : payloads) {
      tagstream::MidbHeader h;
      if (tagstream::ReadMidbHeader(p.data(), static_cast<std::uint32_t>(p.size()), &h) != tagstream::MidbStatus::kOk) {
        state.SkipWithError("bad band");
        return;
      }
      // The vector keeps its capacity, so once it has held the largest band no further allocation
      // falls into the timing.
      out.resize(h.rawSize);
      bool ok = false;
      if (useZlib) {
        // uncompress takes the room available in size and returns the bytes written there. The
        // comparison with rawSize catches a stream that ends properly but is too short.
        uLongf size = h.rawSize;
        ok = uncompress(out.data(), &size, p.data() + sizeof h, h.storedSize) == Z_OK && size == h.rawSize;
      } else {
        ok = tagstream::InflateMidb(p.data(), h, out.data()) == tagstream::MidbStatus::kOk;
      }
      if (!ok) {
        state.SkipWithError("band does not inflate");
        return;
      }
      bytes += h.rawSize;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_InflateMidbA4Page600(benchmark::State& state) { InflatePage(state, false); }
void BM_InflateMidbA4Page600_Zlib(benchmark::State& state) { InflatePage(state, true); }
BENCHMARK(BM_InflateMidbA4Page600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateMidbA4Page600_Zlib)->Unit(benchmark::kMillisecond);

// The page's bands compressed at one zlib level, as MIDB payloads (header
// as the writer makes it, the stored bits at that level).
std::vector<std::vector<std::uint8_t>> PayloadsAtLevel(int level, double* seconds) {
  const Bands& bands = PageBands();
  // Entry i belongs to band i, as both lists are built in the same order. Fetching them before t0
  // keeps the first call's rendering and encoding out of the measured time.
  const auto& headers = PagePayloads();
  std::vector<std::vector<std::uint8_t>> all;
  const auto t0 = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < bands.bits.size(); ++i) {
    const auto& band = bands.bits[i];
    // compressBound gives zlib's worst case for this input, so compress2 cannot run out of room;
    // it then replaces stored with the actual length.
    uLongf stored = compressBound(static_cast<uLong>(band.size()));
    std::vector<std::uint8_t> p(sizeof(tagstream::MidbHeader) + stored);
    if (compress2(p.data() + sizeof(tagstream::MidbHeader), &stored, band.data(), static_cast<uLong>(band.size()),
                  level) != Z_OK)
      return {};
    tagstream::MidbHeader h;
    // Only the stored size depends on the level, so the other fields are taken from the writer's
    // header for the same band. memcpy is used because a byte vector's contents are not a header
    // object.
    std::memcpy(&h, headers[i].data(), sizeof h);
    h.storedSize = static_cast<std::uint32_t>(stored);
    std::memcpy(p.data(), &h, sizeof h);
    // Cuts off the unused worst-case room, so that p.size() is the true spool size.
    p.resize(sizeof h + stored);
    all.push_back(std::move(p));
  }
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return all;
}

// Args: level. Per page: the compression's milliseconds, the spool bytes
// (MB) and the fast inflate's milliseconds.
void BM_CompressA4Page600AtLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double compressSeconds = 0, inflateSeconds = 0, spoolBytes = 0;
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    double seconds = 0;
    const auto payloads = PayloadsAtLevel(level, &seconds);
    // An empty result means that a band failed, and seconds was then not set, so this check must
    // come before its use.
    if (payloads.empty()) {
      state.SkipWithError("a band does not compress");
      return;
    }
    compressSeconds += seconds;
    // Starts again in each iteration and so ends as the size of one page. The two times accumulate
    // instead and are divided by the page count at the end.
    spoolBytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& p : payloads) {
      tagstream::MidbHeader h;
      // The header was put together in PayloadsAtLevel, so it is copied straight out without going
      // through ReadMidbHeader.
      std::memcpy(&h, p.data(), sizeof h);
      out.resize(h.rawSize);
      if (tagstream::InflateMidb(p.data(), h, out.data()) != tagstream::MidbStatus::kOk) {
        state.SkipWithError("a band does not inflate");
        return;
      }
      spoolBytes += static_cast<double>(p.size());
    }
    inflateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double pages = static_cast<double>(state.iterations());
  state.counters["compress_ms"] = compressSeconds * 1e3 / pages;
  state.counters["inflate_ms"] = inflateSeconds * 1e3 / pages;
  state.counters["spool_MB"] = spoolBytes / 1e6;
}
// The time the library reports covers compressing and inflating together; the counters give each
// part separately.
BENCHMARK(BM_CompressA4Page600AtLevel)->ArgName("level")->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
