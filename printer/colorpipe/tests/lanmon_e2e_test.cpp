// The print path end to end with the engines linked in: the sample page as
// colorpipe's RENDER mode spools it, played through the stand-in language
// monitor into the printer's command stream, read back by the command-stream
// decoder; its composite picture must follow the page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/plain_kernels.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/grid_compare.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/record_file.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/testpage/testpage.h"

namespace {

using testsupport::DebugCapture;

struct Case {
  const char* name;
  testpage::PageFormat page;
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
  cmddec::PictureOnPage place;
  place.width = place.w = c.page.width;
  place.height = place.h = c.page.height;
  const cmddec::GridCheck grid = cmddec::CompareWithPicture(
      decoded.pages[0], mode, c.page.width, height,
      [&](int y, std::uint8_t* rgb) { testpage::RenderRowRGB(c.page, y, rgb); }, place);
  EXPECT_TRUE(grid.Passed()) << c.name << ": " << grid.Summary();
  const double r = grid.correlation;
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

// A send the language monitor refuses anywhere in a two-page job (a swath,
// the end-of-page flush, the spit and eject, the printer job's end) fails
// the job: no play ends "ok" with the printer short of the job's bytes.
TEST(LanmonEndToEnd, ARefusedSendAnywhereFailsTheJob) {
  const std::vector<std::uint8_t> spool =
      lmhost::RenderSampleStream(testpage::kA4At300, lmhost::SampleSettings(300), 120, 360, 2);
  ASSERT_FALSE(spool.empty());
  lmhost::DirectHost host;
  host.InstallGeneratedTables();
  DebugCapture capture;
  lmhost::HostJob whole;
  ASSERT_TRUE(lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), whole).ok);
  ASSERT_GT(whole.sendCalls, 10u);
  std::string passed;
  for (std::uint32_t n = 1; n <= whole.sendCalls; ++n) {
    lmhost::HostJob job;
    job.failSendAt = n;
    const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), job);
    EXPECT_LT(job.streamBytes, whole.streamBytes) << "send " << n;
    if (played.ok)
      passed += " " + std::to_string(n) + " (" + std::to_string(job.streamBytes) + " of " +
                std::to_string(whole.streamBytes) + " bytes)";
  }
  EXPECT_TRUE(passed.empty()) << "refused sends after which the job ended ok:" << passed << " of " << whole.sendCalls;
}

// Every engine's vector kernels and their plain forms give the same
// command stream: the colour conversion, the halftoning, the packers, the
// compressor, the dot counts and the band inflate, at both resolutions.
TEST(LanmonEndToEnd, PlainKernelsGiveTheSameCommandStream) {
  for (const int dpi : {300, 600}) {
    const testpage::PageFormat& page = dpi == 300 ? testpage::kA4At300 : testpage::kA4At600;
    const std::vector<std::uint8_t> spool =
        lmhost::RenderSampleStream(page, lmhost::SampleSettings(dpi), dpi == 300 ? 800 : 400, 400);
    ASSERT_FALSE(spool.empty());
    std::vector<std::uint8_t> streams[2];
    for (const bool plain : {false, true}) {
      testsupport::PlainKernels forms(plain);
      lmhost::DirectHost host;
      host.InstallGeneratedTables();
      lmhost::HostJob job;
      const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), job);
      ASSERT_TRUE(played.ok) << dpi << " dpi, plain " << plain << ": " << played.error;
      streams[plain] = job.stream;
    }
    ASSERT_GT(streams[0].size(), 10000u) << dpi;
    EXPECT_TRUE(streams[0] == streams[1]) << dpi << " dpi: the plain kernels' stream differs";
  }
}

}  // namespace
