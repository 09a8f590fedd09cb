// The print path end to end with the engines linked in: the sample page as
// colorpipe's RENDER mode spools it, played through the stand-in language
// monitor into the printer's command stream, read back by the command-stream
// decoder; its composite picture must follow the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/record_file.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

using testsupport::DebugCapture;

// Cell size of the coarse grid, in page pixels.
constexpr int kCell = 64;

struct Grid {
  int cols, rows;
  std::vector<double> v;
  Grid(int c, int r) : cols(c), rows(r), v(static_cast<std::size_t>(c) * r, 0.0) {}
  double& at(int cx, int cy) { return v[static_cast<std::size_t>(cy) * cols + cx]; }
};

// Darkness 0 (white) .. 1 (black) of each cell of the page's first `height` rows.
Grid PageDarkness(const testpage::PageSpec& page, int height) {
  Grid g((page.width + kCell - 1) / kCell, (height + kCell - 1) / kCell);
  std::vector<double> count(g.v.size(), 0.0);
  std::vector<std::uint8_t> rgb(3 * page.width);
  for (int y = 0; y < height; ++y) {
    testpage::RenderRowRGB(page, y, rgb.data());
    for (int x = 0; x < page.width; ++x) {
      const double lum = (0.299 * rgb[3 * x] + 0.587 * rgb[3 * x + 1] + 0.114 * rgb[3 * x + 2]) / 255.0;
      g.at(x / kCell, y / kCell) += 1.0 - lum;
      count[(y / kCell) * g.cols + x / kCell] += 1.0;
    }
  }
  for (std::size_t i = 0; i < g.v.size(); ++i) g.v[i] /= count[i];
  return g;
}

// Ink of each cell: dots fired over dot positions, summed over the inks
// (black counted three times: it stands for all three colours).
Grid InkCoverage(const cmddec::Page& page, const cmddec::PrintMode& mode, int width, int height) {
  const int f = cmddec::DotsPerPixel(mode);
  const int lpr = cmddec::LinesPerRow(mode);
  Grid g((width + kCell - 1) / kCell, (height + kCell - 1) / kCell);
  const std::vector<std::string> inks = cmddec::InkNames(mode.planes);
  for (std::size_t p = 0; p < page.planes.size(); ++p) {
    const double weight = inks[p] == "K" ? 3.0 : 1.0;
    const cmddec::DotPlane& plane = page.planes[p];
    for (int line = 0; line < plane.line_count(); ++line) {
      const std::uint8_t* row = plane.Row(line);
      if (!row || line < 1) continue;
      const int y = (line - 1) / lpr;
      if (y >= height) continue;
      for (int b = 0; b < plane.line_bytes(); ++b) {
        if (!row[b]) continue;
        for (int bit = 0; bit < 8; ++bit) {
          if (!(row[b] & (0x80 >> bit))) continue;
          const int x = (b * 8 + bit) / f;
          if (x < width) g.at(x / kCell, y / kCell) += weight;
        }
      }
    }
  }
  for (int cy = 0; cy < g.rows; ++cy)
    for (int cx = 0; cx < g.cols; ++cx) {
      const int w = std::min(kCell, width - cx * kCell), h = std::min(kCell, height - cy * kCell);
      g.at(cx, cy) /= static_cast<double>(w) * h * f * lpr * 3.0;
    }
  return g;
}

double Correlation(const Grid& a, const Grid& b) {
  const std::size_t n = a.v.size();
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a.v[i];
    mb += b.v[i];
  }
  ma /= n;
  mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sab += (a.v[i] - ma) * (b.v[i] - mb);
    saa += (a.v[i] - ma) * (a.v[i] - ma);
    sbb += (b.v[i] - mb) * (b.v[i] - mb);
  }
  return sab / std::sqrt(saa * sbb);
}

struct Case {
  const char* name;
  testpage::PageSpec page;
  int dpi;
  int rows;  // rows of the page printed (0: all)
  int bandRows;
};

void PrintAndCompare(const Case& c) {
  const QUINCEDEVMODE dm = lmhost::SampleSettings(c.dpi);
  const std::vector<std::uint8_t> spool = lmhost::RenderSampleStream(c.page, dm, c.bandRows, c.rows);
  ASSERT_FALSE(spool.empty()) << c.name;

  lmhost::DirectHost host;
  host.InstallGeneratedTables();
  lmhost::HostJob job;
  DebugCapture capture;
  lmhost::Stages() = lmhost::StageTimes();
  const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), job);
  ASSERT_TRUE(played.ok) << c.name << ": " << played.error << "\n" << capture.Text();
  EXPECT_EQ(played.pages, 1u);
  EXPECT_TRUE(job.dialogs.empty());
  // Every library loaded for the job was released at its end.
  EXPECT_EQ(host.moduleLog, (std::vector<std::string>{"load inkcolor.dll", "load Halftone.dll", "load rasterpack.dll",
                                                      "free inkcolor.dll", "free Halftone.dll",
                                                      "free rasterpack.dll"}));

  // colorpipe gave rasterpack its lines.
  ASSERT_GT(lmhost::Stages().rasterLines, 1000u) << c.name;
  const DVDATAREC& rec = *job.record();
  cmddec::PrintMode mode;
  mode.planes = rec.bColorPlanes;
  mode.resolution = rec.bQuality;
  mode.media = rec.bMedia;
  mode.paper = rec.bPaper;
  mode.align_d = rec.bAlign[3];
  mode.swath_width = rec.wSwathWidth;
  const cmddec::Decoded decoded = cmddec::Decode(job.stream.data(), job.stream.size(), mode);
  ASSERT_TRUE(decoded.ok()) << c.name << ": " << (decoded.errors.empty() ? "" : decoded.errors[0].message);
  ASSERT_EQ(decoded.pages.size(), 1u);
  ASSERT_FALSE(decoded.pages[0].swaths.empty()) << "rasterpack sent no swaths";
  EXPECT_EQ(decoded.pages[0].outside, 0u);

  const int height = c.rows ? c.rows : c.page.height;
  const Grid dark = PageDarkness(c.page, height);
  const Grid ink = InkCoverage(decoded.pages[0], mode, c.page.width, height);
  const double r = Correlation(dark, ink);
  EXPECT_GT(r, 0.9) << c.name;
  // White stays white, and the darkest tenth of the cells gets clearly more
  // ink than the lightest tenth.
  std::vector<std::size_t> order(dark.v.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dark.v[a] < dark.v[b]; });
  const std::size_t tenth = std::max<std::size_t>(1, order.size() / 10);
  double light_ink = 0, dark_ink = 0, max_white_ink = 0;
  for (std::size_t i = 0; i < tenth; ++i) {
    light_ink += ink.v[order[i]] / tenth;
    dark_ink += ink.v[order[order.size() - 1 - i]] / tenth;
  }
  for (std::size_t i = 0; i < dark.v.size(); ++i)
    if (dark.v[i] < 0.01) max_white_ink = std::max(max_white_ink, ink.v[i]);
  EXPECT_LT(max_white_ink, 0.02) << c.name;
  EXPECT_GT(dark_ink, light_ink + 0.1) << c.name;
  std::printf("%s: %zu command bytes, correlation %.3f with the page's darkness\n", c.name, job.stream.size(), r);
}

TEST(LanmonEndToEnd, SamplePageAt300Dpi) {
  PrintAndCompare({"A4 at 300 dpi", testpage::kA4At300, 300, 0, 800});
}

TEST(LanmonEndToEnd, SamplePageAt600DpiTopPart) {
  PrintAndCompare({"A4 at 600 dpi, first 1600 rows", testpage::kA4At600, 600, 1600, 400});
}

// The host reading the spool file a record at a time and handing the
// command stream on as it comes gives the bytes of the whole-stream run; a
// cut file fails with the whole-stream run's error, and a refused send
// fails the job.
TEST(LanmonEndToEnd, StreamedSpoolFileGivesTheSameCommandStream) {
  const std::vector<std::uint8_t> spool =
      lmhost::RenderSampleStream(testpage::kA4At300, lmhost::SampleSettings(300), 800, 900);
  ASSERT_FALSE(spool.empty());
  struct Run {
    bool ok;
    std::string error;
    std::vector<std::uint8_t> stream;
  };
  auto inMemory = [](const std::vector<std::uint8_t>& data) {
    lmhost::DirectHost host;
    host.InstallGeneratedTables();
    lmhost::HostJob job;
    const lmhost::PlayResult played = lmhost::Play(data.data(), data.size(), lmhost::DirectChrApi(host), job);
    return Run{played.ok, played.error, job.stream};
  };
  auto fromFile = [](const std::vector<std::uint8_t>& data, std::uint64_t refuseAfter) {
    std::FILE* f = std::tmpfile();
    std::fwrite(data.data(), 1, data.size(), f);
    std::rewind(f);
    lmhost::DirectHost host;
    host.InstallGeneratedTables();
    lmhost::HostJob job;
    Run run{};
    job.sink = [&](const std::uint8_t* p, std::uint32_t n) {
      if (run.stream.size() + n > refuseAfter) return false;
      run.stream.insert(run.stream.end(), p, p + n);
      return true;
    };
    lmhost::RecordFile records(f);
    const lmhost::PlayResult played = lmhost::Play(records, lmhost::DirectChrApi(host), job);
    std::fclose(f);
    EXPECT_TRUE(job.stream.empty());
    EXPECT_EQ(job.streamBytes, run.stream.size());
    run.ok = played.ok, run.error = played.error;
    return run;
  };
  DebugCapture capture;
  const Run whole = inMemory(spool);
  ASSERT_TRUE(whole.ok) << whole.error;
  const Run streamed = fromFile(spool, ~0ull);
  ASSERT_TRUE(streamed.ok) << streamed.error;
  EXPECT_TRUE(streamed.stream == whole.stream);

  const std::vector<std::uint8_t> cut(spool.begin(), spool.begin() + spool.size() * 2 / 3);
  const Run cutWhole = inMemory(cut), cutStreamed = fromFile(cut, ~0ull);
  EXPECT_FALSE(cutStreamed.ok);
  EXPECT_EQ(cutStreamed.error, cutWhole.error);
  EXPECT_TRUE(cutStreamed.stream == cutWhole.stream);

  const Run refused = fromFile(spool, whole.stream.size() / 2);
  EXPECT_FALSE(refused.ok);
  EXPECT_LE(refused.stream.size(), whole.stream.size() / 2);
}

}  // namespace
