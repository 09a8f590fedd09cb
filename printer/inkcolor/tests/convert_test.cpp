// Colour conversion: table offsets, node indexing against the encoded test
// table, the interpolation against a literal model, the memo, the black
// override, the black-only type and the range rules of ColorConvert.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "printer/inkcolor/core/converter.h"
#include "printer/inkcolor/core/inkcolor_core.h"
// The interpolation test below compares the vector build's kernel (the test
// trees are x86_64, where SSE2 is the baseline) with the plain one.
#define INKCOLOR_SSE2
#include "printer/inkcolor/core/memo_row.h"
#include "printer/inkcolor/core/trilinear.h"
#include "printer/inkcolor/tests/reference_model.h"
#include "shared/memory.h"
#include "tools/lutgen/lutgen.h"

namespace {

using inkcolor::ColorConverter;
using inkcolor::testing::ModelConvert;
using inkcolor::testing::ModelSettings;
using inkcolor::testing::PlaneCount;
using inkcolor::testing::Planes;

struct Rgb {
  std::uint8_t r, g, b;
};

const std::vector<std::uint8_t>& TestImage() {
  static const std::vector<std::uint8_t> image = lutgen::BuildImage(lutgen::Mode::kTest, lutgen::FileId::kBackup);
  return image;
}

const std::vector<std::uint8_t>& PlausibleImage() {
  static const std::vector<std::uint8_t> image = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup);
  return image;
}

std::int32_t Offset(int media, int type, int vivid, int qualityLevel = 0) {
  std::int32_t offset = 0, size = 0;
  EXPECT_TRUE(inkcolor::LookupColorTable(&offset, &size, media, type, vivid, 0, qualityLevel));
  return offset;
}

// One converter over one table, with the three-pointer array the caller owns.
class Job {
 public:
  Job(const std::uint8_t* table, int type, int brightness = 0, int contrast = 0, int saturation = 0, int tone = 0,
      std::int16_t swath = 5200)
      : tables_{table, table, table}, swath_(swath) {
    cv_ = inkcolor::CreateConverter(type, tables_, brightness, contrast, saturation, tone, swath);
  }
  ~Job() { inkcolor::DestroyConverter(cv_); }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ColorConverter* cv() { return cv_; }

  // Converts the colours as one row; returns 6 planes of swath bytes.
  std::vector<std::uint8_t> Convert(const std::vector<Rgb>& colours) {
    std::vector<std::uint8_t> pixels(4 * colours.size() + 4);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      pixels[4 * i] = colours[i].b;
      pixels[4 * i + 1] = colours[i].g;
      pixels[4 * i + 2] = colours[i].r;
      pixels[4 * i + 3] = 0x5A;  // not read
    }
    std::vector<std::uint8_t> planes(6 * static_cast<std::size_t>(swath_), 0);
    EXPECT_EQ(inkcolor::ConvertRow(cv_, pixels.data(), planes.data(), 0, static_cast<std::int16_t>(colours.size())), 1);
    return planes;
  }
  Planes PlanesOf(const std::vector<std::uint8_t>& planes, std::size_t i) const {
    Planes p{};
    for (int k = 0; k < 6; ++k) p[k] = planes[k * static_cast<std::size_t>(swath_) + i];
    return p;
  }
  Planes One(Rgb c) { return PlanesOf(Convert({c}), 0); }

 private:
  const std::uint8_t* tables_[3];
  std::int16_t swath_;
  ColorConverter* cv_;
};

std::string Show(const Planes& p, int planes) {
  std::string s = "(";
  for (int k = 0; k < planes; ++k) s += std::to_string(p[k]) + (k + 1 < planes ? "," : ")");
  return s;
}

TEST(ColorTable, OffsetsAndSizes) {
  struct Case {
    int media, type, vivid, qualityLevel;
    std::int32_t offset, size;
    bool ok, pureBlack;
  };
  //  media type vivid qlevel  offset   size   result override
  const Case cases[] = {
      {0, 2, 0, 0, 78608, 39304, true, false},
      {1, 0, 2, 0, 34391, 4913, true, false},
      {2, 1, 1, 0, 294780, 19652, true, false},
      {6, 6, 2, 0, 353736, 20676, true, false},  // gray types take vivid kind 0
      {3, 3, 2, 0, 415764, 20676, true, false},
      {2, 5, 2, 0, 255476, 19652, true, false},
      {4, 4, 1, 0, 78608, 39304, true, false},
      {0, 2, 5, 1, 78608, 39304, true, true},  // vivid 5 counts as 0
      {0, 1, -1, 1, 98260, 19652, true, true},
      {0, 3, 2, 2, 374412, 20676, true, false},
      {1, 2, 0, 1, 0, 39304, true, false},
      {0, 7, 0, 1, 78608, 39304, false, true},  // the override is set before the check
      {-1, 2, 0, 0, 78608, 39304, false, false},
      {7, 0, 0, 0, 78608, 39304, false, false},
  };
  for (const Case& c : cases) {
    std::int32_t offset = -1, size = -1;
    const bool ok = inkcolor::LookupColorTable(&offset, &size, c.media, c.type, c.vivid, 3, c.qualityLevel);
    const std::string what = "media " + std::to_string(c.media) + " type " + std::to_string(c.type) + " vivid " +
                             std::to_string(c.vivid);
    EXPECT_EQ(ok, c.ok) << what;
    EXPECT_EQ(offset, c.offset) << what;
    EXPECT_EQ(size, c.size) << what;
    EXPECT_EQ(inkcolor::PureBlackOverride(), c.pureBlack) << what;
  }
}

// Every (type, media, vivid) reaches a block of its own kind, and the
// converter reads that block: the tag in the converted planes proves it.
TEST(ColorTable, EveryTableIsABlockOfItsKind) {
  const std::uint8_t* image = TestImage().data();
  for (int type = 0; type < 7; ++type)
    for (int media = 0; media < 7; ++media)
      for (int vivid = 0; vivid < 3; ++vivid) {
        const std::int32_t offset = Offset(media, type, vivid);
        const std::string what = "type " + std::to_string(type) + " media " + std::to_string(media) + " vivid " +
                                 std::to_string(vivid);
        const std::uint32_t blockStart = type == 0 ? offset - lutgen::kThreeInkCube : offset;
        const int block = lutgen::BlockStartingAt(blockStart);
        ASSERT_GE(block, 0) << what << " offset " << offset;
        const lutgen::BlockKind kinds[7] = {lutgen::BlockKind::kThreeInk, lutgen::BlockKind::kThreeInk,
                                            lutgen::BlockKind::kFourInk,  lutgen::BlockKind::kSixInk,
                                            lutgen::BlockKind::kFourInk,  lutgen::BlockKind::kThreeInk,
                                            lutgen::BlockKind::kSixInk};
        EXPECT_EQ(lutgen::BlockInfo(block).kind, kinds[type]) << what;
        EXPECT_LE(offset + (type == 0 ? 4913 : type == 3 || type == 6 ? 20676 : 19652), 477792) << what;
        if (type >= 4) {
          EXPECT_EQ(offset, Offset(media, type, 0)) << what;
        }

        const int tag = lutgen::TestTag(block, lutgen::FileId::kBackup);
        Job job(image + offset, type);
        if (type == 0) {
          // (239, 239, 239): all low nibbles 15, the node one step up (15, 15, 15).
          EXPECT_EQ(job.One({239, 239, 239})[0], lutgen::TestBlackByte(tag, 4605)) << what;
        } else {
          EXPECT_EQ(job.One({255, 255, 255})[2], tag) << what;  // yellow = tag in every node
        }
      }
}

// Levels 16k - 1 (and 255) put all weight on node k: every node of the cube
// comes out with its own number, red slowest.
TEST(ColorConvert, NodesAreIndexedRedSlowest) {
  const std::uint8_t* image = TestImage().data();
  std::vector<Rgb> colours;
  std::vector<int> nodes;
  for (int r = 1; r <= 16; ++r)
    for (int g = 1; g <= 16; ++g)
      for (int b = 1; b <= 16; ++b) {
        auto level = [](int n) { return static_cast<std::uint8_t>(16 * n - 1); };
        colours.push_back({level(r), level(g), level(b)});
        nodes.push_back(289 * r + 17 * g + b);
      }
  for (int type : {1, 2, 3}) {
    const std::int32_t offset = Offset(1, type, 1);
    const int tag = lutgen::TestTag(lutgen::BlockStartingAt(offset), lutgen::FileId::kBackup);
    Job job(image + offset, type);
    const std::vector<std::uint8_t> planes = job.Convert(colours);
    const std::uint8_t* splits = image + offset + 4 * 4913;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      const Planes p = job.PlanesOf(planes, i);
      const int n = nodes[i];
      Planes want{lutgen::TestNodeByte(tag, n, 0), lutgen::TestNodeByte(tag, n, 1), lutgen::TestNodeByte(tag, n, 2),
                  type == 1 ? std::uint8_t{0} : lutgen::TestNodeByte(tag, n, 3), 0, 0};
      if (type == 3) {
        want = {splits[want[0]], splits[512 + want[1]], want[2], want[3], splits[256 + want[0]], splits[768 + want[1]]};
      }
      ASSERT_EQ(p, want) << "type " << type << " node " << n << " got " << Show(p, 6) << " want " << Show(want, 6);
    }
  }

  // Black only: a level 16k reads node k exactly, all low nibbles 15 the
  // node one step up the diagonal.
  const std::int32_t offset = Offset(0, 0, 0);
  const int tag = lutgen::TestTag(lutgen::BlockStartingAt(offset - lutgen::kThreeInkCube), lutgen::FileId::kBackup);
  Job black(image + offset, 0);
  for (int r = 0; r < 16; ++r)
    for (int g = 0; g < 16; ++g)
      for (int b = 0; b < 16; b += 3) {
        if (r == 15 && g == 15 && b == 15) continue;  // near white prints nothing
        const auto v = [](int n, int low) { return static_cast<std::uint8_t>(16 * n + low); };
        ASSERT_EQ(black.One({v(r, 0), v(g, 0), v(b, 0)})[0], lutgen::TestBlackByte(tag, 289 * r + 17 * g + b));
        ASSERT_EQ(black.One({v(r, 15), v(g, 15), v(b, 15)})[0],
                  lutgen::TestBlackByte(tag, 289 * (r + 1) + 17 * (g + 1) + b + 1));
      }
}

// Random colours (with runs and repeats, so the memo answers too) against
// the literal model, for every type, on the test and the plausible tables,
// with and without adjustments.
TEST(ColorConvert, EveryTypeMatchesTheModel) {
  struct Settings {
    int brightness, contrast, saturation, tone;
  };
  //  brightness contrast saturation tone
  const Settings settings[] = {{0, 0, 0, 0}, {25, -50, 50, -25}, {-75, 60, -100, 50}, {100, 100, 75, 12}};
  std::mt19937 rng(20240611);
  std::vector<Rgb> colours;
  for (int i = 0; i < 3000; ++i) {
    const std::uint32_t v = rng();
    colours.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)});
    if (v >> 28 == 0) colours.push_back(colours.back());  // a run
    if (v >> 28 == 1) colours.push_back(colours[(v >> 8) % colours.size()]);  // a repeat
  }
  for (const Rgb c : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{255, 0, 0}, Rgb{0, 255, 0}, Rgb{0, 0, 255}, Rgb{128, 128, 128}})
    colours.push_back(c);

  for (const bool vector : {true, false})
    for (const std::vector<std::uint8_t>* image : {&TestImage(), &PlausibleImage()})
      for (int type = 0; type < 7; ++type)
        for (const Settings& s : settings) {
          const std::int32_t offset = Offset(type % 7, type, type % 3);
          Job job(image->data() + offset, type, s.brightness, s.contrast, s.saturation, s.tone);
          job.cv()->vectorRows = job.cv()->vectorRows && vector;
          ModelSettings m;
          m.type = type;
          m.brightness = s.brightness;
          m.contrast = s.contrast;
          m.saturation = s.saturation;
          m.tone = s.tone;
          const std::vector<std::uint8_t> planes = job.Convert(colours);
          for (std::size_t i = 0; i < colours.size(); ++i) {
            const Rgb c = colours[i];
            const Planes want = ModelConvert(image->data() + offset, m, c.b, c.g, c.r);
            Planes got = job.PlanesOf(planes, i);
            for (int k = PlaneCount(type); k < 6; ++k) got[k] = 0;
            ASSERT_EQ(got, want) << "type " << type << " colour (" << int(c.r) << "," << int(c.g) << "," << int(c.b)
                                 << ") adjustments " << s.brightness << "/" << s.contrast << "/" << s.saturation << "/"
                                 << s.tone << (image == &TestImage() ? " test table" : " plausible table")
                                 << (vector ? " vector rows" : " plain rows") << " got " << Show(got, 6) << " want "
                                 << Show(want, 6);
          }
        }
}

// The vector interpolation and the scalar one (the build without SSE2) give
// the same channels for every weight on each axis, at the cube's far corner
// too, and write no channel past the node's; the three-ink form adds a zero.
TEST(ColorConvert, VectorAndScalarInterpolationAgree) {
  const std::uint8_t* cube = PlausibleImage().data() + Offset(0, 2, 0);
  std::mt19937 rng(99);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t v = i < 256 ? 0x010101u * static_cast<std::uint32_t>(i) : rng();
    const inkcolor::Axis r(v & 255), g(v >> 8 & 255), b(v >> 16 & 255);
    std::uint8_t fast[2][5], slow[2][5];
    std::memset(fast, 0xEE, sizeof fast);
    std::memset(slow, 0xEE, sizeof slow);
    inkcolor::Trilinear<3>(cube, r, g, b, fast[0]);
    inkcolor::TrilinearScalar<3>(cube, r, g, b, slow[0]);
    inkcolor::Trilinear<4>(cube, r, g, b, fast[1]);
    inkcolor::TrilinearScalar<4>(cube, r, g, b, slow[1]);
    ASSERT_EQ(std::memcmp(fast, slow, sizeof fast), 0) << "colour " << std::hex << v;
    ASSERT_EQ(fast[0][3], 0xEE);
    std::uint8_t ink[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    inkcolor::TrilinearThreeInk(cube, r, g, b, ink);
    ASSERT_TRUE(std::memcmp(ink, slow[0], 3) == 0 && ink[3] == 0) << "three-ink form, colour " << std::hex << v;
  }
}

TEST(ColorConvert, WhiteReadsNodeSixteen) {
  const std::int32_t offset = Offset(0, 2, 0);
  const std::uint8_t* node = PlausibleImage().data() + offset + 4 * 4912;
  Job job(PlausibleImage().data() + offset, 2);
  const Planes p = job.One({255, 255, 255});
  EXPECT_EQ(p, (Planes{node[0], node[1], node[2], node[3], 0, 0}));
}

TEST(ColorConvert, MemoSlotsHoldTheLastColour) {
  const std::int32_t offset = Offset(2, 3, 0);
  const std::uint8_t* table = TestImage().data() + offset;
  Job job(table, 3);
  ColorConverter* cv = job.cv();
  const Planes black = Job(table, 3).One({0, 0, 0});
  const Planes gray = Job(table, 3).One({64, 64, 64});
  ASSERT_NE(black, gray);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(job.One({0, 0, 0}), black) << "round " << round;
    EXPECT_EQ(cv->memoKey[0], 0x000000u);
    EXPECT_EQ(job.One({64, 64, 64}), gray) << "round " << round;
    EXPECT_EQ(cv->memoKey[0], 0x404040u);  // same slot: low six bits are 0
  }
  // The slot of (0x12, 0x34, 0x56) and its key; an untouched slot is empty.
  job.One({0x12, 0x34, 0x56});
  EXPECT_EQ(cv->memoKey[(0x12 << 12) | ((0x34 & 63) << 6) | (0x56 & 63)], 0x123456u);
  EXPECT_EQ(cv->memoKey[77077], inkcolor::kMemoEmpty);

  // The key is the curve output, before saturation and tone.
  Job adjusted(table, 3, 100, 0, 100, 50);
  adjusted.One({40, 40, 40});
  const std::uint8_t curved = adjusted.cv()->curve[0][40];
  EXPECT_EQ(adjusted.cv()->memoKey[((curved & 63) << 12) | ((curved & 63) << 6) | (curved & 63)],
            static_cast<std::uint32_t>(curved) * 0x010101u);
}

// Rows are looked up in the memo eight and four pixels at a time. The same
// row again from every start (the groups fall differently), with colours that take
// another's slot inside a group and repeats, gives the model's planes on the
// cold pass and on the memo's, and writes nothing before the start.
TEST(ColorConvert, MemoGroupsAnswerAsOnePixelAtATime) {
  std::mt19937 rng(4242);
  std::vector<Rgb> colours;
  while (colours.size() < 67) {
    const std::uint32_t v = rng();
    const Rgb c{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)};
    colours.push_back(c);
    if (v >> 30 == 0) colours.push_back({static_cast<std::uint8_t>(c.r ^ 0x40), c.g, static_cast<std::uint8_t>(c.b ^ 0x80)});
    if (v >> 30 == 1) colours.push_back(colours[(v >> 8) % colours.size()]);
  }
  const int n = static_cast<int>(colours.size());
  std::vector<std::uint8_t> pixels(4 * colours.size());  // no slack: a read past the row is caught
  for (int i = 0; i < n; ++i) {
    pixels[4 * i] = colours[i].b;
    pixels[4 * i + 1] = colours[i].g;
    pixels[4 * i + 2] = colours[i].r;
    pixels[4 * i + 3] = 0xA5;
  }
  const std::int16_t swath = 80;
  for (const bool vector : {true, false})
    for (int type = 1; type < 7; ++type)
      for (const int brightness : {0, 25}) {  // straight curves and curved keys
        const std::uint8_t* table = PlausibleImage().data() + Offset(1, type, 0);
        ModelSettings m;
        m.type = type;
        m.brightness = brightness;
        for (int start = 0; start < 8; ++start) {
          Job job(table, type, brightness, 0, 0, 0, swath);
          job.cv()->vectorRows = job.cv()->vectorRows && vector;
          for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::uint8_t> planes(6 * swath, 0xEE);
            ASSERT_EQ(inkcolor::ConvertRow(job.cv(), pixels.data(), planes.data(), static_cast<std::int16_t>(start),
                                           static_cast<std::int16_t>(n - start)),
                      1);
            for (int i = 0; i < n; ++i) {
              const Rgb c = colours[i];
              Planes want = ModelConvert(table, m, c.b, c.g, c.r);
              if (i < start) want.fill(0xEE);
              Planes got = job.PlanesOf(planes, i);
              for (int k = PlaneCount(type); k < 6; ++k) got[k] = want[k] = 0;
              ASSERT_EQ(got, want) << "type " << type << " brightness " << brightness << " start " << start << " pass "
                                   << pass << " pixel " << i << (vector ? " vector rows" : " plain rows") << " got "
                                   << Show(got, 6) << " want " << Show(want, 6);
            }
            // Each slot holds the last of the row's colours that fall in it.
            const inkcolor::ColorConverter* cv = job.cv();
            auto key = [cv](const Rgb& c) {
              return static_cast<std::uint32_t>(cv->curve[0][c.r]) << 16 |
                     static_cast<std::uint32_t>(cv->curve[1][c.g]) << 8 | cv->curve[2][c.b];
            };
            for (int i = start; i < n; ++i) {
              bool last = true;
              for (int k = i + 1; k < n; ++k)
                last = last && inkcolor::MemoSlot(key(colours[k])) != inkcolor::MemoSlot(key(colours[i]));
              if (last) {
                ASSERT_EQ(cv->memoKey[inkcolor::MemoSlot(key(colours[i]))], key(colours[i]))
                    << "type " << type << " brightness " << brightness << " start " << start << " pixel " << i;
              }
            }
          }
        }
      }
}

TEST(ColorConvert, PureBlackOverridePerConverter) {
  const std::uint8_t* image = PlausibleImage().data();
  const std::int32_t offset = Offset(0, 2, 0, /*qualityLevel=*/1);
  ASSERT_TRUE(inkcolor::PureBlackOverride());
  Job withOverride(image + offset, 2);
  EXPECT_EQ(withOverride.One({0, 0, 0}), (Planes{0, 0, 0, 230, 0, 0}));

  // Contrast 100 maps everything below 60 to 0: the test is on the curved colour.
  Job contrast(image + offset, 2, 0, 100);
  EXPECT_EQ(contrast.One({30, 40, 50}), (Planes{0, 0, 0, 230, 0, 0}));

  // Another job's lookup clears the process flag; the first job keeps its black.
  Offset(1, 2, 0, 1);
  ASSERT_FALSE(inkcolor::PureBlackOverride());
  Job without(image + offset, 2);
  EXPECT_FALSE(without.cv()->pureBlack);
  // Without the override black is the interpolation's, not node (0, 0, 0)
  // alone: input 0 weighs node 1 by 1/16 on each axis.
  const Planes interpolated = without.One({0, 0, 0});
  EXPECT_EQ(interpolated, ModelConvert(image + offset, ModelSettings{}, 0, 0, 0));
  EXPECT_NE(interpolated, (Planes{0, 0, 0, 230, 0, 0}));
  EXPECT_EQ(withOverride.One({0, 0, 0}), (Planes{0, 0, 0, 230, 0, 0}));

  // Only the four-ink colour type knows the override.
  Offset(0, 3, 0, 1);
  Job sixInk(image + Offset(0, 3, 0, 1), 3);
  ModelSettings six;
  six.type = 3;
  EXPECT_EQ(sixInk.One({0, 0, 0}), ModelConvert(image + Offset(0, 3, 0, 1), six, 0, 0, 0));
}

// Black only, on a small hand-made cube.
TEST(ColorConvert, BlackOnlyEdges) {
  std::vector<std::uint8_t> cube(4913, 0);
  cube[0] = 100;                        // node (0, 0, 0)
  cube[307] = 77;                       // node (1, 1, 1)
  cube[4912] = 9;                       // node (16, 16, 16)
  cube[2 * 289 + 289] = 255;            // node (3, 0, 0)
  cube[2 * 289 + 17] = 255;             // node (2, 1, 0)
  cube[2 * 289 + 1] = 255;              // node (2, 0, 1)
  Job job(cube.data(), 0);
  struct Case {
    Rgb in;
    int ink;
  };
  //  colour           ink
  const Case cases[] = {
      {{254, 254, 254}, 0},  // near white: no ink whatever the table says
      {{255, 254, 255}, 0},
      {{15, 15, 15}, 77},    // all nibbles 15: the node one step up the diagonal
      {{0, 0, 0}, 100},
      {{14, 14, 14}, 0},     // (1600 - 4200) >> 4 < 0: no ink, not a wrapped 93
      {{47, 15, 14}, 255},   // 255 x (15 + 15 + 14) >> 4 = 701: held at 255
      {{255, 255, 239}, 0},  // node (15, 15, 14) and its neighbours are 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(job.One(c.in)[0], c.ink) << "(" << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << ")";
}

TEST(ColorConvert, StartPageReadsSignedLowBytesAndClamps) {
  struct Case {
    int brightness, contrast, saturation, tone;
    int eb, ec, es, eTone;
  };
  //  arguments                  brightness contrast saturation tone index
  const Case cases[] = {
      {150, 0, 0, 0, -100, 0, 0, 50},
      {100, -100, 25, -50, 100, -100, 25, 0},
      {0x100 + 75, 0x200 - 25, -101, 60, 75, -25, -100, 100},
      {-128, 127, 0x80, 0xCE, -100, 100, -100, 0},  // 0xCE = -50
  };
  const std::uint8_t* table = TestImage().data();
  for (const Case& c : cases) {
    Job job(table, 2, c.brightness, c.contrast, c.saturation, c.tone);
    ASSERT_NE(job.cv(), nullptr);
    EXPECT_EQ(job.cv()->brightness, c.eb);
    EXPECT_EQ(job.cv()->contrast, c.ec);
    EXPECT_EQ(job.cv()->saturation, c.es);
    EXPECT_EQ(job.cv()->toneIndex, c.eTone);
    for (int k = 1; k < 3; ++k)
      for (int i = 0; i < 256; ++i) ASSERT_EQ(job.cv()->curve[k][i], job.cv()->curve[0][i]);
  }
  // 150 behaves exactly as -100.
  EXPECT_EQ(Job(table, 2, 150).Convert({{10, 90, 200}, {200, 30, 60}}), Job(table, 2, -100).Convert({{10, 90, 200}, {200, 30, 60}}));
}

TEST(ColorConvert, RangeRules) {
  const std::uint8_t* table = TestImage().data() + Offset(0, 2, 0);
  const std::int16_t swath = 8;
  Job job(table, 2, 0, 0, 0, 0, swath);
  std::vector<std::uint8_t> pixels(4 * 40, 0x40);
  auto run = [&](std::int16_t start, std::int16_t count) {
    std::vector<std::uint8_t> planes(4 * swath + 16, 0xEE);
    EXPECT_EQ(inkcolor::ConvertRow(job.cv(), pixels.data(), planes.data(), start, count), 1);
    return planes;
  };
  auto written = [&](const std::vector<std::uint8_t>& planes) {
    std::vector<int> where;
    for (std::size_t i = 0; i < planes.size(); ++i)
      if (planes[i] != 0xEE) where.push_back(static_cast<int>(i));
    return where;
  };
  const std::vector<int> none;
  EXPECT_EQ(written(run(0, 0)), none);
  EXPECT_EQ(written(run(3, -2)), none);
  EXPECT_EQ(written(run(32000, 1000)), none);  // start + count wraps below start
  EXPECT_EQ(written(run(2, 3)), (std::vector<int>{2, 3, 4, 10, 11, 12, 18, 19, 20, 26, 27, 28}));
  // Past the swath: only pixels 6 and 7 land; nothing spills into the next
  // plane or past the last one.
  EXPECT_EQ(written(run(6, 30)), (std::vector<int>{6, 7, 14, 15, 22, 23, 30, 31}));
  EXPECT_EQ(written(run(-3, 5)), (std::vector<int>{0, 1, 8, 9, 16, 17, 24, 25}));

  Job badType(table, 7, 0, 0, 0, 0, swath);
  std::vector<std::uint8_t> planes(6 * swath, 0xEE);
  EXPECT_EQ(inkcolor::ConvertRow(badType.cv(), pixels.data(), planes.data(), 0, 8), 1);
  EXPECT_EQ(planes, std::vector<std::uint8_t>(6 * swath, 0xEE));
  EXPECT_EQ(inkcolor::ConvertRow(nullptr, pixels.data(), planes.data(), 0, 8), 1);
  EXPECT_EQ(inkcolor::CreateConverter(2, nullptr, 0, 0, 0, 0, 8), nullptr);
  inkcolor::DestroyConverter(nullptr);
}

TEST(ColorConvert, StartPageFailsCleanlyWithoutMemory) {
  const std::uint8_t* tables[3] = {TestImage().data(), nullptr, nullptr};
  mem::FailNth(mem::Kind::kBig, 1);
  EXPECT_EQ(inkcolor::CreateConverter(2, tables, 0, 0, 0, 0, 100), nullptr);
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_EQ(inkcolor::CreateConverter(2, tables, 0, 0, 0, 0, 100), nullptr);  // the big block is given back
  mem::FailNth(mem::Kind::kBig, 0);
  mem::FailNth(mem::Kind::kHeap, 0);
  ColorConverter* cv = inkcolor::CreateConverter(2, tables, 0, 0, 0, 0, 100);
  EXPECT_NE(cv, nullptr);
  inkcolor::DestroyConverter(cv);
}

TEST(ColorConvert, GrayGammaTables) {
  const inkcolor::GammaTables& g = inkcolor::Gamma();
  EXPECT_EQ(g.up[0], 0);
  EXPECT_EQ(g.up[128], 417);
  EXPECT_EQ(g.up[200], 746);
  EXPECT_EQ(g.up[255], 1023);
  EXPECT_EQ(g.down[1], 1);
  EXPECT_EQ(g.down[512], 150);
  EXPECT_EQ(g.down[1023], 255);
  // Both tables whole: the same in every build (the platform's pow must not
  // move a truncation).
  std::uint32_t hash = 2166136261u;
  for (int i = 0; i < 256; ++i) hash = (hash ^ g.up[i]) * 16777619u;
  for (int j = 0; j < 1024; ++j) hash = (hash ^ g.down[j]) * 16777619u;
  EXPECT_EQ(hash, 3689691191u) << "table hash";

  struct Case {
    Rgb in;
    int gray;
  };
  const Case cases[] = {{{128, 128, 128}, 128}, {{255, 0, 0}, 76}, {{0, 255, 0}, 196}, {{0, 0, 0}, 0}, {{255, 255, 255}, 255}};
  for (const Case& c : cases)
    EXPECT_EQ(inkcolor::GrayLevel(g, c.in.r, c.in.g, c.in.b), c.gray) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b);
}

}  // namespace
