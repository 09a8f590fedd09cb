// Whole pages through rasterpack, checked with the command-stream decoder
// (under Wine, optimised: the sanitizer tree takes three times as long).
#include <gtest/gtest.h>

#include "printer/rasterpack/tests/page_run.h"

namespace rptest {
namespace {

// Whole pages: A4 at codes 2 and 8, and a legal page at the finest
// six-colour mode, whose 16-line bands run past band 1000. The lines are
// made again for the comparison rather than kept.
std::vector<PageCase> LongPages() {
  //       name                      planes res media paper dpi  rows  page rows
  return {{"a4-p4-r2-m0-300", 4, 2, 0, 6, 300, 3508, 3508},
          {"a4-p6-r8-m1-600", 6, 8, 1, 6, 600, 7016, 7016},
          {"legal-p6-r8-m1-600", 6, 8, 1, 1, 600, 8400, 8400}};
}

class LongPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(LongPage, DecodesToItsHalftonedLines) {
  const PageCase& c = GetParam();
  PageRun run = RunPage(c, false);
  ASSERT_TRUE(run.ok) << c.name << ": " << run.failure;
  CheckDigest(c.name, run.stream);
  PageLines lines(c);
  cmddec::LineComparison comparison(ModeOf(c), lines);
  cmddec::Decoded d = cmddec::Decode(run.stream.data(), run.stream.size(), ModeOf(c), comparison);
  run.stream.clear();
  run.stream.shrink_to_fit();
  ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors[0].message << " at " << d.errors[0].offset;
  ASSERT_EQ(d.pages.size(), 1u);
  const cmddec::Comparison cmp = comparison.Finish(d.pages[0]);
  EXPECT_TRUE(cmp.same()) << c.name << ": " << cmp.Summary();
  std::uint64_t input = 0;
  for (std::uint64_t v : run.inputDots) input += v;
  EXPECT_EQ(cmp.matched, input) << c.name;
  for (const std::string& note : d.notes) ADD_FAILURE() << c.name << " note: " << note;
}

INSTANTIATE_TEST_SUITE_P(Long, LongPage, ::testing::ValuesIn(LongPages()),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace rptest
