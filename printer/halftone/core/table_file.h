// Layout of the halftone table file QV28Htt.bin as the engine reads it (the
// generator in tools/httgen writes the same layout): offsets from the start
// of the file image, integers little-endian unless marked.
#pragma once

#include <cstdint>

namespace halftone {
namespace file {

constexpr std::uint32_t kMatrix1 = 0x0000;  // 16 rows of 16 bytes
constexpr std::uint32_t kMatrix2 = 0x0100;
constexpr std::uint32_t kMatrixBytes = 256;

// Diffusion weight sets (w0, w1, w2, w3), fractions of 128, one block per
// dots-per-pixel group.
constexpr std::uint32_t kWeightsF1F2 = 0x0200;
constexpr std::uint32_t kWeightsF4 = 0x14A8;
constexpr std::uint32_t kWeightsF8 = 0x2750;
constexpr std::uint32_t kWeightSets = 1194;
constexpr std::uint32_t kWeightBlockBytes = kWeightSets * 4;  // 4776

constexpr std::uint32_t kPattern = 0x3A00;  // threshold modulation and start positions
constexpr std::uint32_t kPatternBytes = 2048;

// Directories of int32 sub-table offsets, indexed by media x 9 + quality.
constexpr std::uint32_t kDirA = 0x4200;  // colour sets, cores 1 and 2
constexpr std::uint32_t kDirB = 0x4400;  // black sub-table, core 0
constexpr std::uint32_t kDirC = 0x4600;  // six-plane sets, core 3
constexpr std::uint32_t kDirD = 0x4800;  // colour sets, cores 1 and 2, document type 1
constexpr std::uint32_t kDirE = 0x4A00;  // core type 4
constexpr std::uint32_t kBaseLow = 0x4200;   // base of directories A, C, D
constexpr std::uint32_t kBaseHigh = 0x4800;  // base of directories B, E
constexpr std::uint32_t kDirEntries = 128;
constexpr std::uint32_t kUsedEntries = 63;  // media 0..6 x quality 0..8
constexpr std::uint32_t kMediaCount = 7;
constexpr std::uint32_t kQualityCount = 9;
constexpr std::uint32_t kHeaderBytes = 0x4C00;  // everything before the sub-tables

// A sub-table: 256 big-endian unsigned 16-bit ink amounts, indexed by the
// plane byte.
constexpr std::uint32_t kSubTableBytes = 512;

static_assert(kWeightsF4 == kWeightsF1F2 + kWeightBlockBytes, "weight blocks follow each other");
static_assert(kWeightsF8 == kWeightsF4 + kWeightBlockBytes, "weight blocks follow each other");
static_assert(kPattern + kPatternBytes == kDirA, "directories follow the pattern bytes");
static_assert(kDirE + kDirEntries * 4 == kHeaderBytes, "five directories of 128 entries");

inline std::uint32_t DirectoryIndex(unsigned media, unsigned quality) { return media * kQualityCount + quality; }

inline std::int32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint16_t ReadBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace file
}  // namespace halftone
