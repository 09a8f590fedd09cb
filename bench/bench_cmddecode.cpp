// Decoding a whole A4 page of the shared test page at the finest mode (six
// inks, resolution 8, 8 dots per pixel, 2 lines per row) with the
// command-stream decoder, and comparing it with its halftoned lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/tests/stream_builder.h"
#include "tools/testpage/testpage.h"

namespace {

// The stream is built from the lines, so decoding the stream with this mode can be checked dot for
// dot against the lines.
struct Sample {
  cmddec::PrintMode mode;
  std::vector<cmddec::InputLine> lines;
  cmdtest::Bytes stream;
};

// Ink amounts of one pixel: C, M, Y, K, LC, LM (light inks take the low
// half of cyan and magenta).
void Inks(const std::uint8_t* rgb, int* ink) {
  int c = 255 - rgb[0], m = 255 - rgb[1], y = 255 - rgb[2];
  int k = std::min(c, std::min(m, y));
  c -= k;
  m -= k;
  y -= k;
  // Each of cyan and magenta goes wholly to its dark or its light ink, never both: c = 100 gives
  // LC 200 and C 0, c = 200 gives C 200 and LC 0. The light amount peaks at 256 for c = 128, which
  // is why ink holds int and not bytes.
  ink[0] = c > 128 ? c : 0;
  ink[1] = m > 128 ? m : 0;
  ink[2] = y;
  ink[3] = k;
  ink[4] = c <= 128 ? 2 * c : 0;
  ink[5] = m <= 128 ? 2 * m : 0;
}

const Sample& A4Finest() {
  // Built on the first call and shared by both benchmarks. They call this before their timing
  // loops, so the costly rendering is never measured.
  static Sample s = [] {
    Sample out;
    const testpage::PageFormat page = testpage::kA4At600;
    out.mode.planes = 6;
    out.mode.resolution = 8;
    out.mode.media = 1;
    out.mode.swath_width = page.width;
    const int nb = cmddec::LineBytes(out.mode), dpp = cmddec::DotsPerPixel(out.mode);
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(page.width) * 3);
    int ink[6];
    for (int row = 0; row < page.height; ++row) {
      testpage::RenderRowRGB(page, row, rgb.data());
      for (int j = 0; j < cmddec::LinesPerRow(out.mode); ++j) {
        const int line = row * cmddec::LinesPerRow(out.mode) + j + 1;
        cmddec::InputLine in{line, std::vector<std::uint8_t>(static_cast<std::size_t>(6) * nb, 0)};
        for (int px = 0; px < page.width; ++px) {
          Inks(&rgb[px * 3], ink);
          for (int p = 0; p < 6; ++p) {
            if (!ink[p]) continue;
            for (int t = 0; t < dpp; ++t) {
              int x = px * dpp + t;
              // Thresholds run from 8 to 248 in steps of 16. An ink of 100 sets the cells 0 to 5
              // (5 * 16 + 8 = 88) but not 6 (104), so 6 of 16 dots. The leftmost dot is the high
              // bit: x = 10 is bit 0x20 of byte 1.
              if (ink[p] > kBayer[line & 3][x & 3] * 16 + 8)
                in.bytes[static_cast<std::size_t>(p) * nb + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
            }
          }
        }
        out.lines.push_back(std::move(in));
      }
    }
    out.stream = cmdtest::BuildJob(out.mode, {out.lines});
    return out;
  }();
  return s;
}

void BM_DecodeA4Finest(benchmark::State& state) {
  const Sample& s = A4Finest();
  std::uint64_t dots = 0;
  for (auto _ : state) {
    cmddec::Decoded d = cmddec::Decode(s.stream.data(), s.stream.size(), s.mode);
    // Reset for each pass, so the counter reports one page's dots and not a sum over iterations.
    dots = 0;
    for (std::uint64_t n : d.pages.at(0).dots) dots += n;
    benchmark::DoNotOptimize(dots);
  }
  state.counters["dots"] = static_cast<double>(dots);
  state.counters["MB"] = static_cast<double>(s.stream.size()) / 1e6;
}
BENCHMARK(BM_DecodeA4Finest)->Unit(benchmark::kSecond)->Iterations(1);

void BM_DecodeAndCompareA4Finest(benchmark::State& state) {
  const Sample& s = A4Finest();
  bool same = false;
  for (auto _ : state) {
    cmddec::Decoded d = cmddec::Decode(s.stream.data(), s.stream.size(), s.mode);
    // Compare runs inside the timed loop, so its cost is the difference from BM_DecodeA4Finest. A
    // mismatch doesn't stop the run; it shows as a "same" counter of 0.
    same = cmddec::Compare(d.pages.at(0), s.mode, s.lines).same();
    benchmark::DoNotOptimize(same);
  }
  state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(BM_DecodeAndCompareA4Finest)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
