// Builds QV28Htt.bin images in the halftone engine's layout.
#include "tools/httgen/httgen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "printer/halftone/core/table_file.h"

namespace httgen {
namespace {

namespace f = halftone::file;

constexpr std::uint32_t kDirectories[test::kDirectoryCount] = {f::kDirA, f::kDirB, f::kDirC, f::kDirD, f::kDirE};
constexpr std::uint32_t kBases[test::kDirectoryCount] = {f::kBaseLow, f::kBaseHigh, f::kBaseLow, f::kBaseLow,
                                                         f::kBaseHigh};
constexpr std::uint32_t kWeightBlocks[3] = {f::kWeightsF1F2, f::kWeightsF4, f::kWeightsF8};

void PutLe32(std::vector<std::uint8_t>& image, std::uint32_t at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Small fixed-seed generator: the file must come out the same every time.
struct Random {
  std::uint32_t state;
  std::uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
};

// Appends one set of sub-tables (big-endian u16 each), reusing an earlier
// identical set, and returns its offset from the start of the file.
class SubTableArea {
 public:
  explicit SubTableArea(std::vector<std::uint8_t>& image, bool share) : image_(image), share_(share) {}
  std::uint32_t Add(const std::vector<std::uint16_t>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size() * 2);
    for (std::uint16_t v : values) {
      bytes.push_back(static_cast<std::uint8_t>(v >> 8));
      bytes.push_back(static_cast<std::uint8_t>(v));
    }
    if (share_) {
      auto found = seen_.find(bytes);
      if (found != seen_.end()) return found->second;
    }
    const auto at = static_cast<std::uint32_t>(image_.size());
    image_.insert(image_.end(), bytes.begin(), bytes.end());
    if (share_) seen_.emplace(std::move(bytes), at);
    return at;
  }

 private:
  std::vector<std::uint8_t>& image_;
  bool share_;
  std::map<std::vector<std::uint8_t>, std::uint32_t> seen_;
};

// ---- plausible contents ----

// Dispersed dot: the recursive 2 x 2 ordering to 16 x 16.
std::uint8_t BayerCell(int row, int column) {
  int value = 0;
  for (int bit = 0; bit < 4; ++bit) {
    const int x = (column >> bit) & 1, y = (row >> bit) & 1;
    value = value * 4 + ((x ^ y) << 1 | y);
  }
  // The loop builds the most significant pair from the lowest bits.
  return static_cast<std::uint8_t>(value);
}

// Clustered dot: cells ranked by a round spot function of period 8, so that
// each level turns on one more cell of each of the four spots.
void ClusteredMatrix(std::uint8_t* m) {
  struct Cell {
    double spot;
    int index;
  };
  std::vector<Cell> cells;
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < 256; ++i) {
    const int r = i / 16, c = i % 16;
    const double spot = -(std::cos(2 * pi * (c + 0.5) / 8) + std::cos(2 * pi * (r + 0.5) / 8));
    cells.push_back({spot, i});
  }
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    if (a.spot != b.spot) return a.spot < b.spot;
    return a.index < b.index;
  });
  for (int rank = 0; rank < 256; ++rank) m[cells[rank].index] = static_cast<std::uint8_t>(rank);
}

// Weight sets scattered around a split that sends most of the error forward,
// more so at more dots per pixel.
void PlausibleWeights(std::vector<std::uint8_t>& image) {
  struct Centre {
    int w0, w1, w2;
    int spread;
  };
  const Centre centres[3] = {{16, 32, 8, 6}, {8, 20, 4, 4}, {6, 12, 2, 3}};
  Random rnd{0x48545431u};
  for (int b = 0; b < 3; ++b) {
    const Centre& c = centres[b];
    for (std::uint32_t n = 0; n < f::kWeightSets; ++n) {
      int w[4];
      w[0] = std::max(0, c.w0 + rnd.Below(2 * c.spread + 1) - c.spread);
      w[1] = std::max(0, c.w1 + rnd.Below(2 * c.spread + 1) - c.spread);
      w[2] = std::max(0, c.w2 + rnd.Below(c.spread + 1) - c.spread / 2);
      w[3] = 128 - w[0] - w[1] - w[2];
      for (int i = 0; i < 4; ++i) image[kWeightBlocks[b] + 4 * n + i] = static_cast<std::uint8_t>(w[i]);
    }
  }
}

// High bits set (thresholds near half a dot for dark ink), low six bits
// spread evenly in every run of 64 so that the modulation has no long-range
// drift.
void PlausiblePattern(std::vector<std::uint8_t>& image) {
  Random rnd{0x50415454u};
  for (std::uint32_t run = 0; run < f::kPatternBytes; run += 64) {
    std::uint8_t low[64];
    for (int i = 0; i < 64; ++i) low[i] = static_cast<std::uint8_t>(i);
    for (int i = 63; i > 0; --i) std::swap(low[i], low[rnd.Below(i + 1)]);
    for (int i = 0; i < 64; ++i) image[f::kPattern + run + i] = static_cast<std::uint8_t>(192 + low[i]);
  }
}

// Ink limit of a medium (plain, two photo papers, coated, transparency,
// glossy film, another glossy) as a fraction of full coverage.
const double kInkLimit[f::kMediaCount] = {0.80, 1.00, 0.97, 0.90, 0.70, 0.90, 0.95};

std::vector<std::uint16_t> InkCurve(double limit, double gamma) {
  std::vector<std::uint16_t> t(256);
  for (int v = 0; v < 256; ++v) {
    const double amount = 65280.0 * limit * std::pow(v / 255.0, gamma);
    t[v] = static_cast<std::uint16_t>(std::lround(amount));
  }
  return t;
}

// One set: planes in the directory's order, each its own curve. Finer
// qualities lay down a little less ink per dot; document type 1 (the second
// colour directory) is a touch more contrasty; light inks carry more.
std::vector<std::uint16_t> PlausibleSet(int directory, int media, int quality) {
  const double limit = kInkLimit[media] * (1.0 - 0.01 * quality);
  const double colourGamma = directory == 3 ? 1.12 : 1.05;
  std::vector<std::uint16_t> set;
  const int planes = test::kSetSize[directory];
  for (int s = 0; s < planes; ++s) {
    double gamma = colourGamma + 0.02 * (s % 3);
    double planeLimit = limit;
    const bool black = planes == 1 || s == 3;
    if (black) gamma = 1.0;
    if (planes == 6 && s >= 4) {  // light cyan and light magenta
      gamma = 0.95;
      planeLimit = std::min(1.0, limit * 1.05);
    }
    const std::vector<std::uint16_t> curve = InkCurve(planeLimit, gamma);
    set.insert(set.end(), curve.begin(), curve.end());
  }
  return set;
}

}  // namespace

namespace test {

std::uint8_t MatrixCell(int matrix, int row, int column) {
  const int v = row * 16 + column;
  return static_cast<std::uint8_t>(matrix == 0 ? v : 255 - v);
}

void WeightSet(int block, int n, std::uint8_t w[4]) {
  w[0] = static_cast<std::uint8_t>(n & 15);
  w[1] = static_cast<std::uint8_t>((n >> 4) & 63);
  w[2] = static_cast<std::uint8_t>(block + 1);
  w[3] = static_cast<std::uint8_t>(128 - w[0] - w[1] - w[2]);
}

std::uint8_t PatternByte(int i) { return static_cast<std::uint8_t>(i + 37 * (i >> 8)); }

std::uint16_t SubTableValue(int directory, int entry, int sub, int v) {
  const std::uint32_t id = static_cast<std::uint32_t>((directory * 64 + entry) * 8 + sub);
  return static_cast<std::uint16_t>(id * 0x9E37u + static_cast<std::uint32_t>(v) * 0x0101u);
}

}  // namespace test

std::vector<std::uint8_t> BuildTableFile(Contents contents) {
  const bool plausible = contents == Contents::kPlausible;
  std::vector<std::uint8_t> image(f::kHeaderBytes, 0);

  if (plausible) {
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) image[f::kMatrix1 + 16 * r + c] = BayerCell(r, c);
    ClusteredMatrix(&image[f::kMatrix2]);
    PlausibleWeights(image);
    PlausiblePattern(image);
  } else {
    for (int m = 0; m < 2; ++m)
      for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) image[f::kMatrix1 + 256 * m + 16 * r + c] = test::MatrixCell(m, r, c);
    for (int b = 0; b < 3; ++b)
      for (std::uint32_t n = 0; n < f::kWeightSets; ++n) test::WeightSet(b, static_cast<int>(n), &image[kWeightBlocks[b] + 4 * n]);
    for (std::uint32_t i = 0; i < f::kPatternBytes; ++i) image[f::kPattern + i] = test::PatternByte(static_cast<int>(i));
  }

  SubTableArea area(image, plausible);
  for (int d = 0; d < test::kDirectoryCount; ++d) {
    for (std::uint32_t entry = 0; entry < f::kDirEntries; ++entry) {
      std::int32_t offset = plausible ? 0 : test::kUnusedEntry;
      if (entry < f::kUsedEntries) {
        const int media = static_cast<int>(entry / f::kQualityCount);
        const int quality = static_cast<int>(entry % f::kQualityCount);
        std::vector<std::uint16_t> set;
        if (plausible) {
          set = PlausibleSet(d, media, quality);
        } else {
          for (int s = 0; s < test::kSetSize[d]; ++s)
            for (int v = 0; v < 256; ++v) set.push_back(test::SubTableValue(d, static_cast<int>(entry), s, v));
        }
        offset = static_cast<std::int32_t>(area.Add(set) - kBases[d]);
      }
      PutLe32(image, kDirectories[d] + 4 * entry, offset);
    }
  }
  return image;
}

}  // namespace httgen
