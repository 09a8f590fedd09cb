// rasterpack on the shared A4 page: the nozzle-order packers fed by the
// raster intake (a stand-in swath builder packs every head's swath at full
// width and advances the buffers), reporting nozzle look-ups per second; and
// the whole page (intake, packing, compression, headers, sending to a
// counting SendToParseBuffer) per mode, in seconds per page; and the column
// compressor alone, in columns per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "printer/rasterpack/core/delay_advance.h"
#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/swath_builder.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "printer/rasterpack/core/swath_send.h"
#include "printer/rasterpack/tests/dot_page.h"
#include "printer/rasterpack/tests/testkit.h"
#include "shared/cpu_features.h"
#include "shared/memory.h"
#include "shared/swath_state.h"

namespace {

using rasterpack::AdvanceHead;

// Default page of PageLines and the row count of BM_PackPage; BM_WholePage passes its own format
// instead, since it also runs at 300 dpi.
const testpage::PageFormat& kPage = testpage::kA4At600;
// Page row y takes source row y % 96, so row 100 shows source row 4 again. Only these rows are
// rendered and held, whatever the page height.
constexpr int kSourceRows = 96;  // distinct page rows from the middle of the page, cycled down it

// The page's lines for one mode, made once: kSourceRows rows, cycled.
struct PageLines {
  int linesPerRow = 0;
  int lineBytes = 0;
  int planes = 0;
  std::vector<std::vector<std::uint8_t>> lines;
  std::vector<int> first, end;
  // Stores the lines flat: line j of source row r is at index r * linesPerRow + j in lines, first
  // and end alike. The page loops compute the same index, so the order of these two loops must
  // stay as it is. The layout must be at least 96 rows high, or sourceFirst turns negative.
  PageLines(int planes_, int linesPerRow_, int dotsPerPixel, int lineBytes_, const testpage::PageFormat& layout = kPage)
      : linesPerRow(linesPerRow_), lineBytes(lineBytes_), planes(planes_) {
    rptest::DotPage page(layout, planes_, linesPerRow_, dotsPerPixel, lineBytes_, layout.height);
    const int sourceFirst = layout.height / 2 - kSourceRows / 2;
    for (int r = 0; r < kSourceRows; ++r)
      for (int j = 0; j < linesPerRow; ++j) {
        // A fresh zeroed buffer for each line, with room for all planes, so no dots carry over
        // from the line before.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(planes_) * lineBytes_);
        int f = 0, e = 0;
        page.Line(sourceFirst + r, j, line.data(), &f, &e);
        lines.push_back(std::move(line));
        first.push_back(f);
        end.push_back(e);
      }
  }
};

// Global because PackOnly is installed as a plain function and gets no pointer to the benchmark's
// own state. BM_PackPage zeroes it before its timed loop.
std::uint64_t g_lookups = 0;

// Runs in place of the swath builder while SetPrintSwath has it installed. It packs, counts and
// advances the delay buffers, then drops the result, so compression and sending stay out of the
// measurement. The unnamed argument is ignored; step goes on to AdvanceDelayBuffers.
bool PackOnly(DVDATAREC* record, std::int32_t, std::uint8_t step) {
  SwathState* s = record->pSwathState;
  // Opening the limits to the whole line makes the packing cost independent of where the dots of a
  // swath begin and end.
  s->wSwathLeft = 0;
  s->wSwathRight = s->wLineBytes;
  switch (s->bPrintHead) {
    case rasterpack::kHeadBlack:
      rasterpack::PackBlackSwath(record);
      // Counted as 300 look-ups per column, so 1000 columns add 300000. The cast comes first so
      // that the product is formed in 64 bits. The colour and photo passes count 432 per column in
      // the same way.
      g_lookups += static_cast<std::uint64_t>(s->wColumns) * 300;
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kBlack, step);
      break;
    case rasterpack::kHeadColor:
      rasterpack::PackColorSwath(record);
      g_lookups += static_cast<std::uint64_t>(s->wColumns) * 432;
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kColor, step);
      break;
    // A photo swath takes two passes, each with its own packer and its own buffers to advance. The
    // second needs bPrintHead and bForward switched first; afterwards the head code is put back,
    // so the caller finds the one it set.
    case rasterpack::kHeadPhoto:
      rasterpack::PackColorSwath(record);
      g_lookups += static_cast<std::uint64_t>(s->wColumns) * 432;
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kColor, step);
      s->bPrintHead = rasterpack::kHeadPhotoPart;
      s->bForward = 0;
      rasterpack::PackPhotoSwath(record);
      g_lookups += static_cast<std::uint64_t>(s->wColumns) * 432;
      rasterpack::AdvanceDelayBuffers(s, AdvanceHead::kPhoto, step);
      s->bPrintHead = rasterpack::kHeadPhoto;
      s->bForward = 1;
      break;
    default:
      break;
  }
  // The packed swath is released here because nothing sends it, and the pointer is cleared so that
  // no later step sees freed memory.
  mem::HeapFree0(s->pPackedSwath);
  s->pPackedSwath = nullptr;
  return true;
}

// Args: planes, resolution code, dots per pixel, lines per row.
void BM_PackPage(benchmark::State& state) {
  const int planes = static_cast<int>(state.range(0));
  const int res = static_cast<int>(state.range(1));
  rptest::JobSpec layout;
  layout.planes = planes;
  layout.res = res;
  layout.media = 1;
  layout.width = 5200;
  rptest::Job job(layout);
  if (rasterpack::PGStartDoc(&job.rec) != 1) {
    state.SkipWithError("no document");
    return;
  }
  const SwathState& s = *job.rec.pSwathState;
  // Line size, dots per pixel and lines per row come from the swath state, so the lines can only
  // be made after PGStartDoc has succeeded.
  PageLines lines(planes, s.wLinesPerRow, s.wDotsPerPixel, s.wLineBytes);
  rasterpack::SetPrintSwath(PackOnly);
  g_lookups = 0;
  std::uint64_t pages = 0;
  for (auto _ : state) {
    rasterpack::PGStartPage(&job.rec);
    for (int y = 0; y < kPage.height; ++y)
      for (int j = 0; j < lines.linesPerRow; ++j) {
        // With two lines per row, y = 100 and j = 1 give i = 4 * 2 + 1 = 9, while the line number
        // passed on is 100 * 2 + 1 + 1 = 202. The number counts from 1 and follows the real page
        // row, not the cycled one.
        const int i = (y % kSourceRows) * lines.linesPerRow + j;
        // An end of 0 marks a line without dots. Skipping it leaves a gap in the line numbers,
        // which still place the next line correctly.
        if (lines.end[i] == 0) continue;
        rasterpack::PGPopScanLine(&job.rec, y * lines.linesPerRow + j + 1, lines.first[i], lines.end[i],
                                  lines.lines[i].data());
      }
    ++pages;
  }
  // The hook outlives this function, and BM_WholePage never sets it, so it has to be removed here.
  rasterpack::SetPrintSwath(nullptr);
  rasterpack::PGEndDoc(&job.rec);
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(g_lookups), benchmark::Counter::kIsRate);
  // Rate and invert together turn pages per second into seconds per page: 2 pages in 3 s give 1.5.
  state.counters["s/page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Args: planes, resolution code, media, dpi. The real swath builder; the
// language monitor's side only counts the bytes.
void BM_WholePage(benchmark::State& state) {
  const int planes = static_cast<int>(state.range(0));
  const int res = static_cast<int>(state.range(1));
  const int dpi = static_cast<int>(state.range(3));
  const testpage::PageFormat& pageSpec = dpi == 300 ? testpage::kA4At300 : testpage::kA4At600;
  rptest::JobSpec layout;
  layout.planes = planes;
  layout.res = res;
  layout.media = static_cast<int>(state.range(2));
  layout.paper = 6;
  layout.width = dpi == 300 ? 2608 : 5200;
  layout.model = 0;
  rptest::Job job(layout);
  // The port still adds up bytesSent, which MB/page needs below, without holding a whole page of
  // output in memory.
  job.port.keepBytes = false;
  if (rasterpack::PGStartDoc(&job.rec) != 1 || rasterpack::RNCStartDoc(&job.rec) != 1) {
    state.SkipWithError("no document");
    return;
  }
  const SwathState& s = *job.rec.pSwathState;
  // The rows must come from the same format whose height bounds the loop below, hence the explicit
  // pageSpec.
  PageLines lines(planes, s.wLinesPerRow, s.wDotsPerPixel, s.wLineBytes, pageSpec);
  std::uint64_t pages = 0;
  for (auto _ : state) {
    rasterpack::PGStartPage(&job.rec);
    rasterpack::RNCStartPage(&job.rec);
    for (int y = 0; y < pageSpec.height; ++y)
      for (int j = 0; j < lines.linesPerRow; ++j) {
        const int i = (y % kSourceRows) * lines.linesPerRow + j;
        if (lines.end[i] == 0) continue;
        rasterpack::PGPopScanLine(&job.rec, y * lines.linesPerRow + j + 1, lines.first[i], lines.end[i],
                                  lines.lines[i].data());
      }
    // Ending the page is inside the timed loop, so whatever the two calls still have to do counts
    // towards s/page.
    rasterpack::PGEndPage(&job.rec);
    rasterpack::RNCEndPage(&job.rec);
    ++pages;
  }
  rasterpack::PGEndDoc(&job.rec);
  state.counters["s/page"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // A plain average in units of 10^6 bytes over everything the port has counted since the job was
  // made.
  state.counters["MB/page"] = static_cast<double>(job.port.bytesSent) / 1e6 / static_cast<double>(pages);
}
BENCHMARK(BM_WholePage)
    ->ArgNames({"planes", "res", "media", "dpi"})
    ->Args({1, 0, 0, 300})
    ->Args({4, 0, 0, 300})
    ->Args({4, 2, 0, 300})
    ->Args({3, 3, 1, 300})
    ->Args({4, 3, 0, 600})
    ->Args({4, 4, 0, 600})
    ->Args({3, 6, 1, 600})
    ->Args({3, 8, 1, 600})
    ->Args({6, 4, 0, 600})
    ->Args({6, 6, 1, 600})
    ->Args({6, 8, 1, 600})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_PackPage)
    ->ArgNames({"planes", "res"})
    ->Args({6, 8})
    ->Args({6, 4})
    ->Args({1, 4})
    ->Args({4, 3})
    ->Args({4, 2})
    ->Args({3, 6})
    ->Args({3, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Args: byte shuffles (0 or 1). Column compression alone over a fixed mix of
// colour-head columns: blank ones, and sparse, half and nearly full ones
// with some bytes repeating the one before, in columns per second.
void BM_CompressColumns(benchmark::State& state) {
  const bool shuffles = state.range(0) != 0;
  const bool popcnt = cpu::Has(cpu::kSSSE3 | cpu::kPopcnt);
  // Skips the run instead of executing instructions this processor lacks; the plain version still
  // runs.
  if (shuffles && !cpu::Has(cpu::kSSSE3)) {
    state.SkipWithError("no SSSE3");
    return;
  }
  // 54 bytes are 432 bits, the number of look-ups PackOnly counts for one colour column.
  constexpr int kColumns = 8192, kBytes = 54, kHeader = 8;
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(kColumns) * kBytes);
  // The fixed seed gives both arguments the same columns, so their rates can be compared.
  std::uint32_t rng = 17;
  auto next = [&] {
    rng = rng * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, and the code below takes small
    // remainders, so the lowest eight are dropped.
    return rng >> 8;
  };
  for (int c = 0; c < kColumns; ++c) {
    const std::uint32_t kind = next() % 10;  // 0-2 blank, 3-5 sparse, 6-7 half, 8-9 nearly full
    // Chance in eighths that a freshly drawn byte is not zero.
    const std::uint32_t in8 = kind < 3 ? 0 : kind < 6 ? 1 : kind < 8 ? 4 : 7;
    std::uint8_t* col = columns.data() + static_cast<std::size_t>(c) * kBytes;
    for (int i = 0; i < kBytes; ++i) {
      const std::uint32_t r = next();
      // About a quarter of the bytes copy the one before; the first has none to copy. In a blank
      // column the copy is zero too, so the column stays blank.
      if (i > 0 && r % 4 == 0) {
        col[i] = col[i - 1];
      } else {
        // The value lies in 1 to 255, so a byte chosen to carry dots cannot come out as zero and
        // thin the column.
        col[i] = (r >> 4) % 8 < in8 ? static_cast<std::uint8_t>(1 + (r >> 8) % 255) : 0;
      }
    }
  }
  // Room for the header and all 54 bytes of every column, 62 * 8192 = 507904 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kColumns) * (kBytes + kHeader));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::size_t total = 0;
    for (int c = 0; c < kColumns; ++c) {
      const std::uint8_t* column = columns.data() + static_cast<std::size_t>(c) * kBytes;
      // The returned length moves the write position, so the compressed columns lie end to end.
      total += static_cast<std::size_t>(
          shuffles ? rasterpack::detail::CompressColumnByShuffle(column, kBytes, kHeader, out.data() + total, popcnt)
                   : rasterpack::detail::CompressColumn(column, kBytes, kHeader, out.data() + total, false));
    }
    benchmark::DoNotOptimize(out.data());
    bytes = total;
  }
  state.counters["columns/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kColumns,
                                                   benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CompressColumns)->ArgNames({"shuffles"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
