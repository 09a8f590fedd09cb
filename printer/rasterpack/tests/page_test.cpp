// Pages two inches long in every mode through rasterpack, and the same with
// white gaps, checked with the command-stream decoder: every packet valid and
// every halftoned dot fired on its ink, line and position; the page's dot
// counts; and the streams' digests against the reviewed ones. Natively,
// under the sanitizers.
#include <gtest/gtest.h>

#include "platform/testsupport/plain_kernels.h"
#include "printer/rasterpack/tests/page_run.h"
#include "shared/command_packet.h"

namespace rptest {
namespace {

// Every resolution code with every head configuration it comes with, on a
// page two inches long.
std::vector<PageCase> ShortPages() {
  struct Mode {
    int planes, res, media, dpi;
  };
  // planes res media dpi
  const Mode modes[] = {
      {1, 0, 0, 300}, {1, 2, 3, 300}, {1, 3, 0, 600}, {1, 4, 0, 600},
      {3, 0, 0, 300}, {3, 2, 3, 300}, {3, 3, 1, 300}, {3, 4, 1, 600}, {3, 6, 1, 600}, {3, 8, 2, 600},
      {4, 0, 0, 300}, {4, 2, 0, 300}, {4, 2, 3, 300}, {4, 3, 0, 600}, {4, 4, 0, 600},
      {6, 2, 3, 300}, {6, 3, 1, 300}, {6, 4, 0, 600}, {6, 6, 1, 600}, {6, 8, 1, 600},
  };
  std::vector<PageCase> cases;
  for (const Mode& m : modes) {
    PageCase c;
    c.name = "p" + std::to_string(m.planes) + "-r" + std::to_string(m.res) + "-m" + std::to_string(m.media) + "-" +
             std::to_string(m.dpi);
    c.planes = m.planes, c.res = m.res, c.media = m.media, c.paper = 6;  // A4
    c.dpi = m.dpi;
    c.rows = 2 * m.dpi;
    c.pageRows = m.dpi == 300 ? 3508 : 7016;
    cases.push_back(c);
  }
  // The same modes with white gaps of odd and even band counts that start
  // in odd and even bands, and two longer than every catch-up of single-band
  // swaths, one band apart, so that the paper moves over several bands at
  // once by an odd and by an even count.
  const std::size_t plain = cases.size();
  for (std::size_t i = 0; i < plain; ++i) {
    PageCase c = cases[i];
    const int passes = c.res == 4 ? 2 : c.res == 6 ? 4 : c.res == 8 ? 8 : 1;
    c.name = "gaps-" + c.name;
    //        first band, bands
    const int longGap = 4 * passes + 3;
    c.gaps = {{2, 1}, {5, 2}, {9, 3}, {14, 2}, {18, longGap}, {20 + longGap, longGap + 1}, {23 + 2 * longGap, longGap + 2}};
    cases.push_back(c);
  }
  return cases;
}

class Pages : public ::testing::TestWithParam<PageCase> {};

TEST_P(Pages, DecodeToTheirHalftonedLines) {
  const PageCase& c = GetParam();
  PageRun run = RunPage(c, true);
  ASSERT_TRUE(run.ok) << c.name << ": " << run.failure;
  const cmddec::PrintMode mode = ModeOf(c);
  cmddec::Decoded d = cmddec::Decode(run.stream.data(), run.stream.size(), mode);
  ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors[0].message << " at " << d.errors[0].offset;
  ASSERT_EQ(d.pages.size(), 1u) << c.name;
  cmddec::Comparison cmp = cmddec::Compare(d.pages[0], mode, run.lines);
  EXPECT_TRUE(cmp.same()) << c.name << ": " << cmp.Summary();
  for (const std::string& note : d.notes) ADD_FAILURE() << c.name << " note: " << note;
  // The page's dot counts for the language monitor: its lines' dots and
  // the spits sent on the page (300 black and 144 colour nozzles each).
  std::uint64_t spits = 0;
  bool onPage = false;
  for (const cmddec::Packet& packet : d.read.packets) {
    if (packet.command() == 0x21) onPage = true;
    if (onPage && packet.command() == 0x30) spits += cmdpkt::GetBE16(packet.bytes + 2);
  }
  for (int p = 0; p < c.planes; ++p) {
    const bool blackPlane = (c.planes == 1 && p == 0) || (c.planes == 4 && p == 3);
    EXPECT_EQ(run.pageDots[p], run.inputDots[p] + spits * (blackPlane ? 300 : 144)) << c.name << " ink " << p;
  }
  CheckDigest(c.name, run.stream);
}

// The plain forms of the packers, the compressor and the dot counts give
// the reviewed streams too: a page with white gaps at every dot count a
// byte (codes 2, 4, 6 and 8) under each head.
TEST(PlainKernels, GiveTheReviewedStreams) {
  testsupport::PlainKernels plain;
  for (const PageCase& c : ShortPages()) {
    if (c.name != "gaps-p4-r2-m0-300" && c.name != "gaps-p3-r4-m1-600" && c.name != "gaps-p6-r6-m1-600" &&
        c.name != "gaps-p6-r8-m1-600")
      continue;
    PageRun run = RunPage(c, true);
    ASSERT_TRUE(run.ok) << c.name << ": " << run.failure;
    CheckDigest(c.name, run.stream);
  }
}

INSTANTIATE_TEST_SUITE_P(ShortPages, Pages, ::testing::ValuesIn(ShortPages()),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace rptest
