// Layout of the colour lookup table file as the conversion reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace inkcolor {

constexpr int kCubeSide = 17;
constexpr int kNodeStrideR = kCubeSide * kCubeSide;  // 289: red varies slowest
constexpr int kNodeStrideG = kCubeSide;              // 17
constexpr int kCubeNodes = kCubeSide * kCubeSide * kCubeSide;
constexpr std::uint32_t kThreeInkCubeBytes = 3 * kCubeNodes;  // then a black cube
constexpr std::uint32_t kFourInkCubeBytes = 4 * kCubeNodes;   // then the six-ink splits
constexpr int kSplitCount = 4;  // dark cyan, light cyan, dark magenta, light magenta

enum TableKind { kKindBlack, kKindThreeInk, kKindFourInk, kKindSixInk, kKindCount };
constexpr int kMediaCount = 7;
constexpr int kVividCount = 3;

// Byte offsets of each table in the file image (inkcolor_tables.cpp).
extern const std::int32_t kTableOffsets[kKindCount][kMediaCount][kVividCount];

struct TypeTable {
  TableKind kind;
  bool ownVivid;  // false: vivid kind 0 whatever the caller asks
  std::int32_t size;
};
extern const TypeTable kTypeTables[7];

constexpr std::int32_t kBadRequestOffset = 78608;
constexpr std::int32_t kBadRequestSize = 39304;

}  // namespace inkcolor
