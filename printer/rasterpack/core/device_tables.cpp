// Const tables of the print engine's device facts and their lookups.
#include "printer/rasterpack/core/device_tables.h"

#include <cstddef>

namespace rasterpack::tables {
namespace {

// Answers the print engine's questions about media, head, resolution, paper, temperature and swath
// number from constant tables. Paper load and eject bytes, resolution class, position base and
// first-swath feed come from rule tables scanned top down by FirstRule, so a specific row has to
// stand above the general row that would also match. Spit counts are picked by temperature band,
// and pass bits and sub-positions by a cyclic index. The functions only read constants and keep no
// state, so they can be called in any order.
constexpr int kAny = -1;
// One bit per resolution code, so a rule can name several: Res(6) | Res(8) is 0x140. Codes 0 to 15
// fit the 16-bit mask.
constexpr std::uint16_t Res(int code) { return static_cast<std::uint16_t>(1u << code); }
constexpr std::uint32_t Paper(int index) { return 1u << index; }

// One row of a rule table: the value applies to the media index, head (or
// plane count), resolution codes and paper indexes named; kAny and mask 0
// match everything. The first matching row wins.
struct Rule {
  int media;
  int head;
  std::uint16_t resMask;
  std::uint32_t paperMask;
  int value;
};

// The table is taken by reference so that its length is deduced and rows can be added without
// touching a count. The fallback is returned only when no row matches.
template <std::size_t N>
int FirstRule(const Rule (&rules)[N], int media, int head, int res, int paper, int fallback) {
  for (const Rule& r : rules) {
    // kAny is a wildcard in the row, not in the query: a caller that passes kAny matches only rows
    // that hold kAny in that column.
    if (r.media != kAny && r.media != media) continue;
    if (r.head != kAny && r.head != head) continue;
    // The range test comes before the shift, because shifting by a negative or too large count is
    // undefined. A code outside 0 to 15 fails rows that name resolutions but still matches rows
    // with mask 0.
    if (r.resMask != 0 && (res < 0 || res > 15 || !(r.resMask & Res(res)))) continue;
    if (r.paperMask != 0 && (paper < 0 || paper > 31 || !(r.paperMask & Paper(paper)))) continue;
    return r.value;
  }
  return fallback;
}

// Byte 5 goes in the high half: Bytes(0x10, 0xC8) is 0x10C8. b6 must stay within 0 to 255 or it
// would spill into byte 5.
constexpr int Bytes(int b5, int b6) { return b5 << 8 | b6; }

// media  head  resolutions        papers                                     byte 5, byte 6
const Rule kPaperLoad[] = {
    {0, kAny, Res(0), 0, Bytes(0xFE, 0x82)},
    {0, kAny, Res(6), 0, Bytes(0x10, 0x72)},
    {0, kAny, 0, 0, Bytes(0x40, 0x78)},
    {1, kAny, Res(6) | Res(8), 0, Bytes(0x10, 0x78)},
    {1, kAny, 0, 0, Bytes(0x40, 0x78)},
    {2, kAny, 0, Paper(8) | Paper(20) | Paper(28) | Paper(29), Bytes(0x10, 0xC8)},
    {2, kAny, 0, 0, Bytes(0x10, 0xA8)},
    {4, kAny, 0, 0, Bytes(0x10, 0xAF)},
    {5, kAny, Res(6), 0, Bytes(0x10, 0x96)},
    {5, kAny, 0, 0, Bytes(0x40, 0x96)},
    {kAny, kAny, 0, 0, Bytes(0x10, 0xC8)},  // media 3 and any other
};

// media  head  resolutions      papers  eject byte 5
const Rule kPaperEject[] = {
    {0, kAny, Res(0) | Res(2), 0, 0xFE},
    {0, kAny, 0, 0, 0x82},
    {1, kAny, 0, 0, 0x82},
    {5, kAny, 0, 0, 0x82},
    {kAny, kAny, 0, 0, 0x64},
};

// media  head  resolutions  papers  class
const Rule kResolutionClass[] = {
    {kAny, kAny, Res(0), 0, 0},
    {kAny, kAny, Res(2) | Res(3), 0, 1},
    {kAny, kAny, Res(4), 0, 2},
    {kAny, kAny, Res(6), 0, 3},
    {kAny, kAny, Res(8), 0, 4},
};

// media  head  resolutions       papers                   position base
const Rule kPosBase[] = {
    {0, 0, 0, 0, 3215},
    {0, 1, 0, 0, 1818},
    {0, 5, 0, 0, 2538},
    {0, 2, 0, 0, 2588},
    {1, 0, 0, 0, 3227},
    {1, 1, Res(4), 0, 1800},
    {1, 1, Res(6) | Res(8), 0, 1798},
    {1, 1, 0, 0, 1785},
    {1, 5, 0, 0, 2538},
    {1, 2, 0, 0, 2618},
    {2, 0, 0, 0, 3276},
    {2, 1, 0, Paper(28) | Paper(29), 1769},
    {2, 1, 0, 0, 1818},
    {2, 5, 0, 0, 2548},
    {2, 2, 0, 0, 2638},
    {4, 0, 0, 0, 3252},
    {4, 1, 0, 0, 1792},
    {4, 5, 0, 0, 2520},
    {4, 2, 0, 0, 2600},
    {5, 0, 0, 0, 3241},
    {5, 1, 0, 0, 1801},
    {5, 5, 0, 0, 2556},
    {5, 2, 0, 0, 2648},
    {kAny, 0, 0, 0, 3276},
    {kAny, 1, 0, 0, 1834},
    {kAny, 5, 0, 0, 2565},
    {kAny, 2, 0, 0, 2661},
};

// The narrow papers 28 and 29 replace the base of every head.
// media  head  resolutions  papers                   position base
const Rule kPosBasePaper[] = {
    {kAny, 0, 0, Paper(28) | Paper(29), 2996},
    {kAny, 1, 0, Paper(28) | Paper(29), 1549},
    {kAny, 5, 0, Paper(28) | Paper(29), 2308},
    {kAny, 2, 0, Paper(28) | Paper(29), 2364},
};

// Head classes of the first-swath feed: 0 black, 1 colour, 5 colour of the
// photo configuration, 3 the parts of the colour-and-black head and the
// photo part.
// media  class  resolutions              papers                   rows
const Rule kFirstFeed[] = {
    {0, 0, 0, 0, 536},
    {0, 1, Res(3), 0, 220},
    {0, 1, Res(4) | Res(6) | Res(8), 0, 234},
    {0, 1, 0, 0, 225},
    {0, 5, Res(3), 0, 220},
    {0, 5, Res(4) | Res(6) | Res(8), 0, 234},
    {0, 5, 0, 0, 225},
    {0, 3, Res(3), 0, 223},
    {0, 3, Res(4) | Res(6), 0, 225},
    {0, 3, 0, 0, 226},
    {1, 0, Res(3), 0, 549},
    {1, 0, Res(4) | Res(6) | Res(8), 0, 534},
    {1, 0, 0, 0, 544},
    {1, 1, Res(6), 0, 249},
    {1, 1, Res(8), 0, 242},
    {1, 1, 0, 0, 243},
    {1, 5, Res(6), 0, 249},
    {1, 5, Res(8), 0, 242},
    {1, 5, 0, 0, 243},
    {1, 3, Res(3), 0, 257},
    {1, 3, Res(4) | Res(6) | Res(8), 0, 222},
    {1, 3, 0, 0, 248},
    {2, 0, 0, 0, 567},
    {2, 1, 0, Paper(28) | Paper(29), 149},
    {2, 1, 0, Paper(8) | Paper(20), 266},
    {2, 1, 0, 0, 217},
    {2, 5, 0, Paper(28) | Paper(29), 149},
    {2, 5, 0, Paper(8) | Paper(20), 266},
    {2, 5, 0, 0, 167},
    {2, 3, 0, 0, 367},
    {3, 0, 0, 0, 477},
    {3, 1, 0, 0, 194},
    {3, 5, 0, 0, 194},
    {3, 3, 0, 0, 171},
    {4, 0, 0, 0, 598},
    {4, 1, 0, 0, 249},
    {4, 5, 0, 0, 249},
    {4, 3, 0, 0, 292},
    {5, 0, 0, 0, 548},
    {5, 1, 0, 0, 251},
    {5, 5, 0, 0, 251},
    {5, 3, 0, 0, 260},
    {kAny, 0, 0, 0, 545},
    {kAny, 1, 0, 0, 236},
    {kAny, 5, 0, 0, 236},
    {kAny, 3, 0, 0, 226},
};

struct SpitCounts {
  // Upper bounds are inclusive. A caller has to test for -1 before using the value as a count.
  int upTo10, upTo20, upTo50, above50;  // -1: no packet
};
//                                    up to 10  11-20  21-50  above 50
const SpitCounts kSpitJobStart     = {4000,     3000,  2000,  2000};
const SpitCounts kSpitLineFeed     = {4000,     3000,  2000,  500};
const SpitCounts kSpitLineFeedIdle = {1000,     750,   -1,    500};
const SpitCounts kSpitMove         = {1000,     750,   500,   500};

// Bits 2..0 of the pass flags by swath number modulo the table size.
const std::uint8_t kPassRes4Photo[4] = {4, 0, 0, 4};  // head codes 3 and 7
const std::uint8_t kPassRes4[4] = {0, 4, 4, 0};
const std::uint8_t kPassRes6Photo[8] = {6, 2, 0, 4, 4, 0, 2, 6};  // head code 7
const std::uint8_t kPassRes6Bidi[8] = {0, 4, 6, 6, 2, 2, 4, 7};
const std::uint8_t kPassRes6Uni[8] = {0, 4, 6, 2, 2, 6, 4, 0};
const std::uint8_t kPassRes8Photo[16] = {7, 3, 1, 5, 6, 2, 0, 4, 5, 1, 3, 7, 4, 0, 2, 6};
const std::uint8_t kPassRes8Bidi[16] = {0, 4, 6, 6, 1, 3, 7, 5, 2, 2, 4, 7, 3, 1, 5, 7};
const std::uint8_t kPassRes8Uni[16] = {0, 4, 6, 2, 1, 5, 7, 3, 2, 6, 4, 0, 3, 7, 5, 1};

// Sub-position of the pass dots by phase: over 2g phases every pair of row
// parity and sub-position comes once.
const std::uint8_t kSubPositionRes4[4] = {0, 1, 1, 0};
// Even phases give 0, 3, 1, 2 and odd phases 2, 1, 3, 0, so each parity visits the four
// sub-positions once. Reordering entries must keep this.
const std::uint8_t kSubPositionRes6[8] = {0, 2, 3, 1, 1, 3, 2, 0};
const std::uint8_t kSubPositionRes8[16] = {0, 4, 6, 2, 1, 5, 7, 3, 2, 6, 4, 0, 3, 7, 5, 1};

// Indexes the table by swath number, wrapping in both directions.
template <std::size_t N>
std::uint8_t Cyclic(const std::uint8_t (&table)[N], std::int32_t swath) {
  // N is cast so that the division stays signed. The remainder takes the sign of the swath: -1
  // with eight entries gives -1, which the next line moves to 7.
  std::int32_t i = swath % static_cast<std::int32_t>(N);
  if (i < 0) i += static_cast<std::int32_t>(N);
  return table[i];
}

}  // namespace

// Valid indices are 0 to 50. The values fall strictly, from 28343 through 10000 at index 25 to
// 4096, an order to keep when editing.
const std::uint16_t kThermistorOhms[51] = {
    28343, 27097, 25914, 24790, 23721, 22705, 21738, 20819, 19943, 19110, 18316, 17561, 16840,
    16154, 15500, 14876, 14280, 13712, 13170, 12653, 12159, 11687, 11236, 10805, 10394, 10000,
    9623,  9263,  8919,  8589,  8273,  7971,  7681,  7404,  7138,  6884,  6640,  6406,  6181,
    5966,  5759,  5561,  5371,  5188,  5013,  4844,  4683,  4527,  4378,  4234,  4096,
};

//                                                   catch-up swath i = 0 .. 8
const std::uint8_t kTwoHeadCatchUpSteps[9] = {0, 4, 4, 4, 3, 2, 2, 2, 2};
const std::uint8_t kFlushCatchUpShingle1[4] = {4, 3, 2, 2};
// The same steps as kTwoHeadCatchUpSteps from its index 1 on.
const std::uint8_t kFlushCatchUpShingle2[8] = {4, 4, 4, 3, 2, 2, 2, 2};
const std::uint8_t kFlushDrainShingle1[5] = {4, 4, 2, 2, 2};
const std::uint8_t kFlushDrainShingle2[9] = {4, 4, 4, 4, 2, 2, 2, 2, 2};

// Media 2 with paper 20 gives 0x10C8, with a paper not named in its row 0x10A8. The table's last
// row matches everything, so the fallback repeats it.
std::uint16_t PaperLoadBytes(int media, int res, int paper) {
  return static_cast<std::uint16_t>(FirstRule(kPaperLoad, media, kAny, res, paper, Bytes(0x10, 0xC8)));
}

// The paper is passed as kAny, which works because no eject row names papers. Media 0 gives 0xFE
// at resolution 2 and 0x82 at resolution 4.
std::uint8_t PaperEjectByte(int media, int res) {
  return static_cast<std::uint8_t>(FirstRule(kPaperEject, media, kAny, res, kAny, 0x64));
}

// Codes 2 and 3 share class 1. A code with no row, such as 5, gets 0, the same class as code 0.
std::uint8_t ResolutionClass(int res) {
  return static_cast<std::uint8_t>(FirstRule(kResolutionClass, kAny, kAny, res, kAny, 0));
}

// Works in three steps whose order matters: base by media and head, replacement for narrow papers,
// then the adjustment for papers 8 and 20. A head other than 0, 1, 2 or 5 gives 0.
std::int16_t PositionBase(int media, int head, int res, int paper) {
  int base = FirstRule(kPosBase, media, head, res, paper, 0);
  // The first result is passed as the fallback, so it survives unless a narrow paper matches:
  // media 0, head 0 gives 3215, but 2996 on paper 28.
  base = FirstRule(kPosBasePaper, media, head, res, paper, base);
  // Head 1 gets a fixed base whatever the media, while head 5 is shifted from its own: media 0
  // gives 2538 + 15 = 2553. Heads 0 and 2 keep theirs.
  if (paper == 8 || paper == 20) {
    if (head == 1) base = 1795;
    if (head == 5) base += 15;
  }
  return static_cast<std::int16_t>(base);
}

// Head code 7 on media 1 at resolution 4 falls in class 3 and gives 222. The table ends with a row
// for each of the four classes on any media, so the fallback is not reached.
int FirstSwathFeed(int media, int headCode, int res, int paper) {
  int headClass = 3;  // parts of the colour-and-black head and the photo part
  if (headCode == 0 || headCode == 1 || headCode == 5) headClass = headCode;
  return FirstRule(kFirstFeed, media, headClass, res, paper, 0);
}

// A line feed at 20 gives 3000 and at 21 gives 2000. The temperature is unsigned, so a negative
// value converted by the caller would arrive huge and land in the top band.
int SpitsFor(SpitKind kind, unsigned temperature) {
  const SpitCounts* c = &kSpitJobStart;
  switch (kind) {
    case SpitKind::kJobStart: c = &kSpitJobStart; break;
    case SpitKind::kLineFeed: c = &kSpitLineFeed; break;
    case SpitKind::kLineFeedIdle: c = &kSpitLineFeedIdle; break;
    case SpitKind::kMove: c = &kSpitMove; break;
  }
  if (temperature <= 10) return c->upTo10;
  if (temperature <= 20) return c->upTo20;
  if (temperature <= 50) return c->upTo50;
  return c->above50;
}

// Direction matters only at resolutions 6 and 8, and there not for head code 7. Resolution 6, head
// code 1, swath 11 reads index 3: 6 when bidirectional, 2 otherwise. Head code 3 takes the photo
// table at resolution 4 only.
std::uint8_t PassPhaseBits(int res, int headCode, bool bidirectional, std::int32_t swath) {
  switch (res) {
    case 4:
      return (headCode == 3 || headCode == 7) ? Cyclic(kPassRes4Photo, swath) : Cyclic(kPassRes4, swath);
    case 6:
      if (headCode == 7) return Cyclic(kPassRes6Photo, swath);
      return bidirectional ? Cyclic(kPassRes6Bidi, swath) : Cyclic(kPassRes6Uni, swath);
    case 8:
      if (headCode == 7) return Cyclic(kPassRes8Photo, swath);
      return bidirectional ? Cyclic(kPassRes8Bidi, swath) : Cyclic(kPassRes8Uni, swath);
    default:
      return 0;
  }
}

// Results run from 0 to 1, 3 or 7 at resolutions 4, 6 and 8. Resolution 8 with phase 17 wraps to
// index 1 and gives 4; other resolutions have the single sub-position 0.
int PassSubPosition(int res, int phase) {
  switch (res) {
    case 4: return Cyclic(kSubPositionRes4, phase);
    case 6: return Cyclic(kSubPositionRes6, phase);
    case 8: return Cyclic(kSubPositionRes8, phase);
    default: return 0;
  }
}

}  // namespace rasterpack::tables
