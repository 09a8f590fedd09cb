// The pattern files: every file a whole job that decodes without error,
// each pattern drawing on every ink of its heads, and both file forms
// reading back the same bytes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <set>

#include "tools/cmddecode/cmddecode.h"
#include "tools/patterngen/patterngen.h"

namespace {

using namespace patterngen;

cmddec::PrintMode DecodeMode(Heads heads) {
  const Mode m = ModeOf(heads);
  cmddec::PrintMode mode;
  mode.planes = m.planes;
  mode.resolution = m.resolution;
  mode.media = m.media;
  mode.paper = 6;
  mode.align_d = 8;
  mode.swath_width = m.swathWidth;
  return mode;
}

TEST(PatternGen, EveryFileIsAWholeJobThatDecodes) {
  std::set<std::string> streams;
  for (const PatternFile& f : kFiles) {
    std::string error;
    const std::vector<std::uint8_t> stream = MakePattern(f.pattern, f.heads, &error);
    ASSERT_FALSE(stream.empty()) << f.name << ": " << error;
    const cmddec::Decoded d = cmddec::Decode(stream.data(), stream.size(), DecodeMode(f.heads));
    ASSERT_TRUE(d.ok()) << f.name << ": " << d.errors[0].message << " at " << d.errors[0].offset;
    ASSERT_EQ(d.pages.size(), 1u) << f.name;
    // The parser's rules for pattern jobs key on these: begin job first,
    // paper load before the swaths, eject, end job last.
    const auto& packets = d.read.packets;
    EXPECT_EQ(packets.front().command(), 0x61) << f.name;
    EXPECT_EQ(packets.back().command(), 0x62) << f.name;
    int loads = 0, ejects = 0, swaths = 0;
    for (const cmddec::Packet& p : packets) {
      loads += p.command() == 0x21;
      ejects += p.command() == 0x22;
      swaths += p.command() == 0x43;
    }
    EXPECT_EQ(loads, 1) << f.name;
    EXPECT_EQ(ejects, 1) << f.name;
    EXPECT_GT(swaths, 0) << f.name;
    // Every ink of the heads prints.
    const cmddec::Page& page = d.pages[0];
    for (std::size_t ink = 0; ink < page.dots.size(); ++ink) EXPECT_GT(page.dots[ink], 0u) << f.name << " ink " << ink;
    EXPECT_EQ(page.outside, 0u) << f.name;
    EXPECT_TRUE(streams.insert(std::string(stream.begin(), stream.end())).second) << f.name << " repeats another";
  }
}

TEST(PatternGen, CompressedAndPlainFilesReadBackAlike) {
  std::string error;
  const std::vector<std::uint8_t> stream = MakePattern(3, Heads::kColourBlack, &error);
  ASSERT_FALSE(stream.empty()) << error;
  const std::string dir = ::testing::TempDir();
  for (bool compressed : {true, false}) {
    const std::string path = dir + (compressed ? "pattern-gz.out" : "pattern-plain.out");
    ASSERT_TRUE(WritePatternFile(path, stream, compressed));
    gzFile f = gzopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> back(stream.size() + 16);
    const int n = gzread(f, back.data(), static_cast<unsigned>(back.size()));
    EXPECT_EQ(gzdirect(f), compressed ? 0 : 1);
    gzclose(f);
    back.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(back, stream) << compressed;
    std::remove(path.c_str());
  }
  EXPECT_TRUE(MakePattern(4, Heads::kColourOnly, &error).empty());
  EXPECT_EQ(WriteAll(dir + "no-such-folder", true, &error), -1);
  EXPECT_NE(error.find("QV28Ckc.out"), std::string::npos) << error;
}

}  // namespace
