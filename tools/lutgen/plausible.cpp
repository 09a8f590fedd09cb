// Plausible printing tables: RGB to CMY(K) with gray balance, black
// generation, dot-gain correction and an ink limit, and the light/dark ink
// splits of the six-ink tables.
#include <algorithm>
#include <cmath>

#include "tools/lutgen/lutgen.h"
#include "tools/lutgen/lutgen_tables.h"

namespace lutgen::detail {
namespace {

struct Ink {
  double c, m, y, k;
};

// Cube node n of the interpolated tables stands for input 16n - 1 (node 16
// for 255): the converter puts all weight on node n + 1 at input 16n + 15.
double NodeLevel(int n) { return std::max(0, 16 * n - 1) / 255.0; }

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

Ink Separate(double r, double g, double b, const PaperGroup& paper, double chroma, bool withBlack) {
  // Chroma around the gray axis, then subtractive primaries.
  const double gray = (r + g + b) / 3.0;
  r = std::clamp(gray + (r - gray) * chroma, 0.0, 1.0);
  g = std::clamp(gray + (g - gray) * chroma, 0.0, 1.0);
  b = std::clamp(gray + (b - gray) * chroma, 0.0, 1.0);
  Ink ink{1.0 - r, 1.0 - g, 1.0 - b, 0.0};
  if (withBlack) {
    const double under = std::min({ink.c, ink.m, ink.y});
    if (under > paper.blackStart) {
      const double t = (under - paper.blackStart) / (1.0 - paper.blackStart);
      ink.k = std::pow(t, 1.4);
      const double removed = ink.k * paper.blackStrength * under;
      ink.c -= removed;
      ink.m -= removed;
      ink.y -= removed;
    }
  }
  // Gray balance: cyan inks are weaker than magenta and yellow.
  ink.m *= 0.93;
  ink.y *= 0.88;
  ink.c = std::pow(std::max(0.0, ink.c), paper.dotGain);
  ink.m = std::pow(std::max(0.0, ink.m), paper.dotGain);
  ink.y = std::pow(std::max(0.0, ink.y), paper.dotGain);
  const double total = ink.c + ink.m + ink.y + ink.k;
  if (total > paper.inkLimit) {
    const double scale = std::max(0.0, paper.inkLimit - ink.k) / (ink.c + ink.m + ink.y);
    ink.c *= scale;
    ink.m *= scale;
    ink.y *= scale;
  }
  return ink;
}

void WriteCube(std::uint8_t* p, int nodeSize, const PaperGroup& paper, double chroma) {
  for (int ri = 0; ri < 17; ++ri)
    for (int gi = 0; gi < 17; ++gi)
      for (int bi = 0; bi < 17; ++bi) {
        const Ink ink = Separate(NodeLevel(ri), NodeLevel(gi), NodeLevel(bi), paper, chroma, nodeSize == 4);
        *p++ = ToByte(ink.c);
        *p++ = ToByte(ink.m);
        *p++ = ToByte(ink.y);
        if (nodeSize == 4) *p++ = ToByte(ink.k);
      }
}

// Black-only printing: black from luminance. This table is read with the
// node at input 16n (not interpolated to 255), so the last node is white.
void WriteBlackCube(std::uint8_t* p, const PaperGroup& paper) {
  for (int ri = 0; ri < 17; ++ri)
    for (int gi = 0; gi < 17; ++gi)
      for (int bi = 0; bi < 17; ++bi) {
        const double r = std::min(255, 16 * ri) / 255.0;
        const double g = std::min(255, 16 * gi) / 255.0;
        const double b = std::min(255, 16 * bi) / 255.0;
        const double lum = 0.30 * r + 0.59 * g + 0.11 * b;
        *p++ = ToByte(std::pow(1.0 - lum, paper.dotGain));
      }
}

// Six-ink splits: light ink carries the highlights and hands over to the
// dark ink through the midtones.
void WriteSplits(std::uint8_t* p) {
  for (int table = 0; table < 4; ++table) {
    const bool light = table % 2 == 1;
    for (int i = 0; i < 256; ++i) {
      const double x = i / 255.0;
      double v;
      if (light)
        v = x <= 0.5 ? std::pow(x / 0.5, 0.85) : 1.0 - 0.7 * (x - 0.5) / 0.5;
      else
        v = x <= 0.3 ? 0.0 : std::pow((x - 0.3) / 0.7, 1.3);
      *p++ = ToByte(v);
    }
  }
}

}  // namespace

void WritePlausibleBlock(int block, std::uint8_t* image) {
  const Block b = BlockInfo(block);
  const BlockRendering& rendering = kBlockRenderings[block];
  const PaperGroup& paper = kPaperGroups[rendering.group];
  const double chroma = kVividChroma[rendering.vivid];
  std::uint8_t* p = image + b.offset;
  switch (b.kind) {
    case BlockKind::kFourInk:
      WriteCube(p, 4, paper, chroma);
      break;
    case BlockKind::kThreeInk:
      WriteCube(p, 3, paper, chroma);
      WriteBlackCube(p + kThreeInkCube, paper);
      break;
    case BlockKind::kSixInk:
      WriteCube(p, 4, paper, chroma);
      WriteSplits(p + 4 * kNodes);
      break;
  }
}

}  // namespace lutgen::detail
