// MIDB record writing (zlib at its default level) and reading (the fast
// inflate, and zlib's inflate beside it) of the synthetic A4 page.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <vector>

#include "shared/tag_stream.h"
#include "tools/testpage/testpage.h"

namespace {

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
    const testpage::PageSpec& page = testpage::kA4At600;
    for (int top = 0; top < page.height; top += rows) {
      int n = std::min(rows, page.height - top);
      std::vector<std::uint8_t> band(row_bytes * n);
      for (int r = 0; r < n; ++r) testpage::RenderRowBGR(page, top + n - 1 - r, band.data() + row_bytes * r);
      bits.push_back(std::move(band));
    }
  }
};

const Bands& PageBands() {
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
      int n = static_cast<int>(band.size() / bands.row_bytes);
      buf.Encode(0, top, bands.width, top + n, band.data(), static_cast<std::uint32_t>(band.size()));
      tagstream::OutputHeader(out, tagstream::TAG_MIDB, buf.payload(), buf.payloadLength());
      top += n;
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
      all.emplace_back(buf.payload(), buf.payload() + buf.payloadLength());
      top += n;
    }
    return all;
  }();
  return payloads;
}

// useZlib: zlib's one-call inflate of the same stored bits, for comparison.
void InflatePage(benchmark::State& state, bool useZlib) {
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
      out.resize(h.rawSize);
      bool ok = false;
      if (useZlib) {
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

}  // namespace
