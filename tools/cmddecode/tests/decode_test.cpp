// Dot placement: nozzle maps, column compression, swath positions and whole
// streams built from known dots in every print mode, and the pictures of a
// page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "shared/command_packet.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/cmddecode/geometry.h"
#include "tools/cmddecode/swath_data.h"
#include "tools/cmddecode/tests/stream_builder.h"

namespace {

using cmddec::PrintMode;
using cmdtest::Bytes;

void Put(Bytes* out, std::uint8_t cmd, std::uint8_t a = 0, std::uint8_t b = 0, std::uint8_t c = 0, std::uint8_t d = 0,
         std::uint8_t e = 0) {
  cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmd, a, b, c, d, e);
  out->insert(out->end(), p.bytes, p.bytes + 8);
}

PrintMode Mode(int planes, int res, int media = 0, int width = 160, int paper = 0) {
  PrintMode m;
  m.planes = planes;
  m.resolution = res;
  m.media = media;
  m.paper = paper;
  m.swath_width = width;
  return m;
}

// Nozzles of the telling bytes of both column maps, bits 7..0 (0 = none).
TEST(CmdDecodeMaps, TellingBytesOfTheNozzleMaps) {
  struct Row {
    bool black;
    int byte;
    int nozzles[8];
    int head_row;
  };
  //  black  byte  nozzles of bits 7..0                      head row
  const Row rows[] = {
      {true, 0, {1, 28, 39, 66, 77, 104, 115, 142}, 0},
      {true, 1, {153, 180, 191, 218, 229, 256, 267, 294}, 0},
      {true, 3, {161, 188, 199, 226, 237, 264, 275, 0}, 0},
      {true, 12, {11, 0, 49, 38, 87, 76, 125, 114}, 0},
      {true, 28, {0, 26, 37, 64, 75, 102, 113, 140}, 0},
      {true, 29, {151, 178, 189, 216, 227, 254, 265, 292}, 0},
      {false, 0, {1, 24, 37, 60, 73, 96, 109, 132}, 0},
      {false, 4, {9, 32, 45, 68, 81, 104, 117, 140}, 1},
      {false, 29, {3, 26, 39, 62, 75, 98, 111, 134}, 2},
      {false, 51, {31, 18, 67, 54, 103, 90, 139, 126}, 0},
  };
  for (const Row& r : rows) {
    const cmddec::NozzleRef* map = r.black ? cmddec::BlackColumnMap() : cmddec::ColourColumnMap();
    for (int t = 0; t < 8; ++t) {
      EXPECT_EQ(map[r.byte * 8 + t].nozzle, r.nozzles[t]) << (r.black ? "black" : "colour") << " byte " << r.byte
                                                          << " bit " << 7 - t;
      if (r.nozzles[t]) {
        EXPECT_EQ(map[r.byte * 8 + t].row, r.head_row);
      }
    }
  }
  // Every nozzle appears exactly once.
  std::vector<int> seen(301, 0), seen_colour(3 * 145, 0);
  for (int i = 0; i < 38 * 8; ++i) seen[cmddec::BlackColumnMap()[i].nozzle]++;
  for (int i = 0; i < 54 * 8; ++i) seen_colour[cmddec::ColourColumnMap()[i].row * 145 + cmddec::ColourColumnMap()[i].nozzle]++;
  EXPECT_EQ(seen[0], 4);
  for (int n = 1; n <= 300; ++n) EXPECT_EQ(seen[n], 1) << n;
  for (int i = 0; i < 3; ++i)
    for (int n = 1; n <= 144; ++n) EXPECT_EQ(seen_colour[i * 145 + n], 1) << i << "/" << n;
}

// Device tables against values the page set-up and the swath header give
// for named cases.
TEST(CmdDecodeTables, PositionsFeedsAndPassFlags) {
  struct PosCase {
    int config, media, res, paper, base;
  };
  //  config media res paper  wPosBase
  const PosCase pos[] = {
      {0, 0, 0, 0, 3215}, {1, 1, 4, 0, 1800}, {2, 0, 2, 28, 2364}, {5, 0, 4, 8, 2553}, {0, 3, 0, 0, 3276},
  };
  for (const PosCase& c : pos)
    EXPECT_EQ(cmddec::PosBaseTable(c.config, c.media, c.res, c.paper), c.base)
        << "config " << c.config << " media " << c.media << " res " << c.res << " paper " << c.paper;
  EXPECT_EQ(cmddec::TopMarginTable(1, 2, 0) + cmddec::FirstFeedTable(1, 0, 2, 0), 600 + 225);
  EXPECT_EQ(cmddec::FirstFeedTable(5, 2, 4, 3), 167);
  EXPECT_EQ(cmddec::TopMarginTable(2, 0, 29), 272);
  // Pass flags 0xD4 (code 5) and 0x13 (code 7) at resolution 8, swath 1.
  EXPECT_EQ(cmddec::PassFlagV(8, 5, false, 1), 4);
  EXPECT_EQ(cmddec::PassFlagV(8, 7, false, 1), 3);
  EXPECT_EQ(cmddec::SubPosition(8, 11), 0);
  EXPECT_NE(cmddec::CheckMode(Mode(4, 6)), "");
  EXPECT_EQ(cmddec::CheckMode(Mode(6, 8)), "");
}

TEST(CmdDecodeSwathData, ColumnFormsExpandAndTheBuilderProducesThem) {
  struct Case {
    const char* name;
    int n;
    Bytes column;
    Bytes compressed;
  };
  Bytes zeros38(38, 0), ff38(38, 0xFF), tie(38, 0), colour(54, 0);
  tie[0] = 0x80;
  for (int i = 0; i < 6; ++i) colour[i] = static_cast<std::uint8_t>(i + 1);
  //  name              n   column    compressed form
  const Case cases[] = {
      {"38 zeros", 38, zeros38, {0x40, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"38 x FF", 38, ff38, {0xC0, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
      {"tie takes repeat", 38, tie, {0xC0, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00}},
      {"54 zeros", 54, Bytes(54, 0), {0x40, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"54 literals", 54, colour, {0x40, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cmdtest::CompressColumns(c.column.data(), 1, c.n), c.compressed) << c.name;
    Bytes out;
    std::size_t at = 0;
    std::string why;
    ASSERT_TRUE(cmddec::ExpandSwathData(c.compressed.data(), static_cast<std::uint32_t>(c.compressed.size()), true,
                                        1, c.n, &out, &at, &why))
        << c.name << ": " << why;
    EXPECT_EQ(out, c.column) << c.name;
  }
}

// A black swath at resolution 0 built byte by byte: nozzle 1 (odd, byte 0
// bit 7) prints its dot at column M = 5, nozzle 2 (even, byte 22 bit 6) at
// column 0; backward the groups and the columns come reversed.
TEST(CmdDecodePlace, SingleBlackDotsForwardAndBackward) {
  PrintMode mode = Mode(1, 0, 0, 64);
  for (bool forward : {true, false}) {
    Bytes s;
    Put(&s, 0x21, 0x10, 0, 0, 0xFE, 0x82);
    const int top = 600 + 536;  // top margin + rows before the first swath
    const int line = 40;        // line of staging row 0
    int feed = top + 2 * line;
    Put(&s, 0x23, 0x10, static_cast<std::uint8_t>(feed >> 8), static_cast<std::uint8_t>(feed), 0xFE, 0);
    const int left = 2, right = 3, cols = 5 + 8 * (right - left);
    Bytes data(static_cast<std::size_t>(cols) * 38, 0);
    int c1 = forward ? 5 : cols - 1 - 5, c2 = forward ? 0 : cols - 1;
    data[c1 * 38 + (forward ? 0 : 36)] = 0x80;
    data[c2 * 38 + (forward ? 22 : 14)] = 0x40;
    Put(&s, 0x39, 0);
    Put(&s, 0x41, forward ? 0x58 : 0x18, 0, static_cast<std::uint8_t>(2 * cols), 0, 0);
    Put(&s, 0x42, 0x18, 0, 0, 0, 0);
    // start = O + B + H + u·left forward, O + 2Q + B + H + u·right backward
    int start = forward ? 156 + 3215 + 12600 + 32 * left : 156 + 20 + 3215 + 12600 + 32 * right;
    std::uint8_t len[3];
    cmdpkt::PutBE24(len, static_cast<std::uint32_t>(data.size()));
    Put(&s, 0x43, len[0], len[1], len[2], static_cast<std::uint8_t>((start / 2) >> 8), static_cast<std::uint8_t>(start / 2));
    s.insert(s.end(), data.begin(), data.end());
    Put(&s, 0x22, 0x10, 0x41, 0xA0, 0xFE, 0);

    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
    ASSERT_TRUE(d.ok()) << d.errors[0].message;
    ASSERT_EQ(d.pages.size(), 1u);
    const cmddec::Page& p = d.pages[0];
    EXPECT_EQ(p.dots[0], 2u) << forward;
    EXPECT_TRUE(p.planes[0].Dot(line, 8 * left)) << forward;
    EXPECT_TRUE(p.planes[0].Dot(line + 1, 8 * left)) << forward;
    ASSERT_EQ(p.swaths.size(), 1u);
    EXPECT_EQ(p.swaths[0].left_byte, left);
  }
}

// The first swath of a colour page at resolution 2 whose line feed (681
// rows) and start (14734) follow the swath header's formulas for the extent
// (10, 20): staging row 0 is line -72 and the swath starts at byte 10.
TEST(CmdDecodePlace, FirstColourSwathHeader) {
  PrintMode mode = Mode(3, 2, 0, 160);
  Bytes s;
  Put(&s, 0x21, 0x10, 0, 0, 0x40, 0x78);
  Put(&s, 0x23, 0x10, 0x02, 0xA9, 0xFE, 0x00);
  Put(&s, 0x31, 0x14, 0x03, 0x31, 0, 0);
  Put(&s, 0x39, 0);
  Put(&s, 0x41, 0xD0, 0x00, 0xC6, 0x02, 0xBA);  // 198 columns
  Put(&s, 0x42, 0x18, 0, 0, 0, 0x90);
  Bytes data(198 * 54, 0);
  data[5 * 54 + 3] = 0x01;  // column 5, byte 3 bit 0: yellow nozzle 140 (even, no delay)
  std::uint8_t len[3];
  cmdpkt::PutBE24(len, static_cast<std::uint32_t>(data.size()));
  Put(&s, 0x43, len[0], len[1], len[2], 0x1C, 0xC7);
  s.insert(s.end(), data.begin(), data.end());
  cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
  ASSERT_TRUE(d.ok()) << d.errors[0].message;
  ASSERT_EQ(d.pages[0].swaths.size(), 1u);
  EXPECT_EQ(d.pages[0].swaths[0].left_byte, 10);
  EXPECT_EQ(d.pages[0].swaths[0].first_line, -72);
  EXPECT_TRUE(d.pages[0].planes[2].Dot(-72 + 139, 80 + 5));
  EXPECT_EQ(d.pages[0].dots[2], 1u);
}

// Spread dots over every plane, several bands and the whole line.
std::vector<cmddec::InputLine> RandomLines(const PrintMode& mode, int first, int last, int count, unsigned seed) {
  std::mt19937 rng(seed);
  int bits = cmddec::LineBytes(mode) * 8;
  std::vector<cmdtest::Dot> dots;
  for (int i = 0; i < count; ++i)
    dots.push_back({static_cast<int>(rng() % mode.planes), first + static_cast<int>(rng() % (last - first + 1)),
                    static_cast<int>(rng() % bits)});
  // Both ends of the line and of the page.
  for (int p = 0; p < mode.planes; ++p) {
    dots.push_back({p, first, 0});
    dots.push_back({p, last, bits - 1});
  }
  return cmdtest::LinesFromDots(mode, dots);
}

// What the decoder hands a line sink: each page's lines, the planes one
// after the other (a plane without a row blank), and whether they came in
// line order, each once.
struct Handed : cmddec::LineSink {
  explicit Handed(const PrintMode& mode) : planes(mode.planes), line_bytes(cmddec::LineBytes(mode)) {}
  void Line(std::size_t page, std::int32_t line, const std::uint8_t* const* rows) override {
    if (pages.size() <= page) pages.resize(page + 1);
    std::map<std::int32_t, Bytes>& lines = pages[page];
    if (!lines.empty() && lines.rbegin()->first >= line) in_order = false;
    Bytes& bytes = lines[line];
    bytes.assign(static_cast<std::size_t>(planes) * line_bytes, 0);
    for (int p = 0; p < planes; ++p)
      if (rows[p]) std::copy(rows[p], rows[p] + line_bytes, bytes.begin() + static_cast<std::ptrdiff_t>(p) * line_bytes);
  }
  int planes, line_bytes;
  std::vector<std::map<std::int32_t, Bytes>> pages;
  bool in_order = true;
};

// The lines a sink is handed are the page the whole decode keeps, line for
// line, with the same dot counts, and the decode keeps none of them.
void ExpectSameHandedOver(const Bytes& s, const PrintMode& mode, const cmddec::Decoded& whole, const std::string& name) {
  Handed handed(mode);
  cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode, handed);
  EXPECT_EQ(d.ok(), whole.ok()) << name;
  EXPECT_TRUE(handed.in_order) << name;
  ASSERT_EQ(d.pages.size(), whole.pages.size()) << name;
  handed.pages.resize(whole.pages.size());
  for (std::size_t i = 0; i < whole.pages.size(); ++i) {
    const cmddec::Page& page = whole.pages[i];
    EXPECT_EQ(d.pages[i].dots, page.dots) << name << " page " << i;
    EXPECT_EQ(d.pages[i].outside, page.outside) << name << " page " << i;
    std::map<std::int32_t, Bytes> kept;
    for (int p = 0; p < mode.planes; ++p) {
      for (int line = 0; line < page.planes[p].line_count(); ++line) {
        const std::uint8_t* row = page.planes[p].Row(line);
        if (!row) continue;
        Bytes& bytes = kept[line];
        bytes.resize(static_cast<std::size_t>(mode.planes) * handed.line_bytes, 0);
        std::copy(row, row + handed.line_bytes, bytes.begin() + static_cast<std::ptrdiff_t>(p) * handed.line_bytes);
      }
      for (int line = 0; line < d.pages[i].planes[p].line_count(); ++line)
        EXPECT_EQ(d.pages[i].planes[p].Row(line), nullptr) << name << " page " << i << " keeps line " << line;
    }
    EXPECT_TRUE(handed.pages[i] == kept) << name << " page " << i << ": " << handed.pages[i].size()
                                         << " lines handed over, " << kept.size() << " decoded";
  }
}

TEST(CmdDecodeDots, CountsEveryBitOfAnyLength) {
  Bytes bytes;
  std::mt19937 rng(5);
  for (int n = 0; n < 40; ++n) {
    std::uint64_t want = 0;
    for (std::uint8_t b : bytes)
      for (int t = 0; t < 8; ++t) want += (b >> t) & 1;
    EXPECT_EQ(cmddec::CountDots(bytes.data(), bytes.size()), want) << n << " bytes";
    bytes.push_back(n % 5 == 0 ? 0xFF : static_cast<std::uint8_t>(rng()));
  }
}

TEST(CmdDecodeRoundTrip, EveryPrintModeDecodesToItsDots) {
  struct Case {
    int planes, res, media, paper;
    bool raw;
  };
  //  planes res media paper raw
  const Case cases[] = {
      {1, 0, 0, 0, false}, {1, 2, 0, 0, false}, {1, 3, 0, 0, false}, {1, 4, 0, 0, true},
      {3, 2, 0, 0, false}, {3, 3, 1, 0, false}, {3, 4, 0, 0, false}, {3, 6, 1, 0, false},
      {3, 8, 2, 0, false}, {3, 2, 0, 28, false},
      {4, 0, 0, 0, false}, {4, 2, 0, 0, false}, {4, 3, 3, 0, false}, {4, 4, 0, 0, true}, {4, 0, 1, 28, false},
      {6, 2, 0, 0, false}, {6, 3, 1, 0, false}, {6, 4, 0, 0, false}, {6, 6, 0, 8, false}, {6, 8, 1, 0, false},
  };
  for (const Case& c : cases) {
    PrintMode mode = Mode(c.planes, c.res, c.media, 120, c.paper);
    std::vector<cmddec::InputLine> lines = RandomLines(mode, 1, 1000, 3000, 7 + c.planes * 10 + c.res);
    cmdtest::BuildOptions opt;
    opt.raw = c.raw;
    Bytes s = cmdtest::BuildJob(mode, {lines}, opt);
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
    std::string name = "planes " + std::to_string(c.planes) + " res " + std::to_string(c.res) + " media " +
                       std::to_string(c.media) + " paper " + std::to_string(c.paper);
    ASSERT_TRUE(d.ok()) << name << ": " << d.errors[0].message;
    ASSERT_EQ(d.pages.size(), 1u) << name;
    EXPECT_GE(d.pages[0].swaths.size(), 4u) << name;
    cmddec::Comparison cmp = cmddec::Compare(d.pages[0], mode, lines);
    EXPECT_TRUE(cmp.same()) << name << ": " << cmp.Summary();
    EXPECT_TRUE(d.notes.empty()) << name << ": " << d.notes[0];
    ExpectSameHandedOver(s, mode, d, name);
  }
}

// Given lines, in order, as a comparison's input.
class GivenInput : public cmddec::InputSource {
 public:
  explicit GivenInput(const std::vector<cmddec::InputLine>& lines) : lines_(lines) {}
  bool Next(std::int32_t* line, const std::uint8_t** bytes) override {
    if (next_ == lines_.size()) return false;
    *line = lines_[next_].line;
    *bytes = lines_[next_++].bytes.data();
    return true;
  }

 private:
  const std::vector<cmddec::InputLine>& lines_;
  std::size_t next_ = 0;
};

std::uint64_t DotsOf(const std::vector<cmddec::InputLine>& lines) {
  std::uint64_t n = 0;
  for (const cmddec::InputLine& in : lines) n += cmddec::CountDots(in.bytes.data(), in.bytes.size());
  return n;
}

// Lines go to the sink page by page, each page's from line 0; a comparison
// of the second page takes its lines only.
TEST(CmdDecodeRoundTrip, PagesAreHandedOverApart) {
  const PrintMode mode = Mode(4, 3, 3, 120);
  const std::vector<std::vector<cmddec::InputLine>> pages = {RandomLines(mode, 1, 600, 500, 3),
                                                             RandomLines(mode, 1, 300, 200, 4)};
  Bytes s = cmdtest::BuildJob(mode, pages);
  cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode);
  ASSERT_TRUE(d.ok()) << d.errors[0].message;
  ASSERT_EQ(d.pages.size(), 2u);
  ExpectSameHandedOver(s, mode, d, "two pages");

  GivenInput second(pages[1]);
  cmddec::LineComparison comparison(mode, second, 1);
  cmddec::Decoded streamed = cmddec::Decode(s.data(), s.size(), mode, comparison);
  ASSERT_EQ(streamed.pages.size(), 2u);
  const cmddec::Comparison cmp = comparison.Finish(streamed.pages[1]);
  EXPECT_TRUE(cmp.same()) << cmp.Summary();
  EXPECT_EQ(cmp.matched, DotsOf(pages[1]));
}

// A page that differs from its input, compared line by line as the decoder
// hands it over and compared whole: both count the same and name the first
// differences by plane, line, dot and the byte holding it, wanted and got.
// The input's first and last lines left out of the page are found before
// the page's first line and once the decoder is done.
TEST(CmdDecodeCompare, StreamedAndWholeFindTheSameDifferences) {
  const PrintMode mode = Mode(4, 3, 3, 120);
  const std::vector<cmdtest::Dot> input = {{0, 1, 5}, {2, 1, 90}, {1, 20, 33}, {3, 40, 7}, {0, 40, 64}, {3, 300, 100}};
  auto without = [&](std::vector<int> lines, int plane = -1) {
    std::vector<cmdtest::Dot> dots;
    for (const cmdtest::Dot& d : input)
      if (std::find(lines.begin(), lines.end(), d.line) == lines.end() || (plane >= 0 && d.plane != plane))
        dots.push_back(d);
    return dots;
  };
  auto with = [](std::vector<cmdtest::Dot> dots, cmdtest::Dot more) {
    dots.push_back(more);
    return dots;
  };
  struct Case {
    const char* name;
    std::vector<cmdtest::Dot> printed;
    std::uint64_t missing, extra;
    cmddec::DotDiff first;  // when there is a difference
  };
  //  name                                 the page printed                         missing extra first difference
  const Case cases[] = {
      {"as given", input, 0, 0, {}},
      {"a dot left out", without({20}), 1, 0, {1, 20, 33, true, 0x40, 0x00}},
      {"a dot added", with(input, {2, 20, 34}), 0, 1, {2, 20, 34, false, 0x00, 0x20}},
      {"a dot moved on its byte", with(without({40}, 3), {3, 40, 6}), 1, 1, {3, 40, 7, true, 0x01, 0x02}},
      {"the first line left out", without({1}), 2, 0, {0, 1, 5, true, 0x04, 0x00}},
      {"the last line left out", without({300}), 1, 0, {3, 300, 100, true, 0x08, 0x00}},
      {"a line past the input's last", with(input, {1, 500, 0}), 0, 1, {1, 500, 0, false, 0x00, 0x80}},
  };
  const std::vector<cmddec::InputLine> lines = cmdtest::LinesFromDots(mode, input);
  for (const Case& c : cases) {
    const Bytes s = cmdtest::BuildJob(mode, {cmdtest::LinesFromDots(mode, c.printed)});
    GivenInput given(lines);
    cmddec::LineComparison comparison(mode, given);
    cmddec::Decoded d = cmddec::Decode(s.data(), s.size(), mode, comparison);
    ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors[0].message;
    ASSERT_EQ(d.pages.size(), 1u) << c.name;
    const cmddec::Comparison streamed = comparison.Finish(d.pages[0]);
    cmddec::Decoded whole_page = cmddec::Decode(s.data(), s.size(), mode);
    const cmddec::Comparison whole = cmddec::Compare(whole_page.pages[0], mode, lines);
    for (const cmddec::Comparison* cmp : {&streamed, &whole}) {
      const char* how = cmp == &streamed ? "streamed" : "whole";
      EXPECT_EQ(cmp->missing, c.missing) << c.name << ", " << how << ": " << cmp->Summary();
      EXPECT_EQ(cmp->extra, c.extra) << c.name << ", " << how << ": " << cmp->Summary();
      EXPECT_EQ(cmp->matched, DotsOf(lines) - c.missing) << c.name << ", " << how;
      ASSERT_EQ(cmp->first.size(), c.missing + c.extra) << c.name << ", " << how;
      if (cmp->first.empty()) continue;
      const cmddec::DotDiff& got = cmp->first[0];
      EXPECT_TRUE(got.plane == c.first.plane && got.line == c.first.line && got.x == c.first.x &&
                  got.missing == c.first.missing && got.want == c.first.want && got.got == c.first.got)
          << c.name << ", " << how << ": " << cmp->Summary();
    }
    EXPECT_EQ(streamed.Summary(), whole.Summary()) << c.name;
  }
}

// A page's pictures: as far as the line and its dots go, or its paper
// exactly (dots beyond the paper left out, white below the last dot).
TEST(CmdDecodePictures, ThePaperSizesThePicture) {
  const PrintMode mode = Mode(1, 0, 0, 64);  // a dot a pixel, two lines a row
  cmddec::Page page;
  page.planes.emplace_back(cmddec::LineBytes(mode));
  page.planes[0].Set(0, 0);
  page.planes[0].Set(10, 40);
  page.planes[0].Set(30, 60);
  // Paper (pixels of the page), then the picture's size and its inked pixels.
  struct Case {
    cmddec::PaperPixels paper;
    int width, height, inked;
  } cases[] = {
      {{0, 0}, 64, 16, 3},    // the line, down to line 30
      {{32, 10}, 32, 10, 1},  // only the dot at (0, 0) lies on the paper
      {{100, 50}, 100, 50, 3},
  };
  for (const Case& c : cases) {
    const cmddec::PagePictures pictures = cmddec::RenderPage(page, mode, 1, c.paper);
    const cmddec::Picture& p = pictures.composite;
    const std::string what = std::to_string(c.paper.width) + " x " + std::to_string(c.paper.height);
    EXPECT_EQ(p.width, c.width) << what;
    EXPECT_EQ(p.height, c.height) << what;
    int inked = 0;
    for (std::size_t i = 0; i + 2 < p.pixels.size(); i += 3) inked += p.pixels[i] != 255 ? 1 : 0;
    EXPECT_EQ(inked, c.inked) << what;
  }
}

}  // namespace
