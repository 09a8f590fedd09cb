// Helpers of ToneGrid's core tests.
#include "scanner/tonegrid/tests/test_support.h"

#include <gtest/gtest.h>

namespace tgtest {

// Builds what the core tests share: table sets that free themselves, table files in memory and
// synthetic pictures. LoadFiles passes three images from FileImage through ReadTableEx into a set,
// while TableCopy, IsIdentity and MarkTables work on the tables directly. SceneLevel supplies the
// brightness that NegativeOf turns into a film negative.
SetPtr NewSet(int depth) { return SetPtr(tonegrid::NewTableSet(depth)); }

std::vector<std::uint8_t> FileImage(tonefilegen::Kind kind, int depth, bool identity) {
  tonefilegen::FileSpec file_shape;
  file_shape.kind = kind;
  file_shape.depth = depth;
  file_shape.identity = identity;
  return tonefilegen::BuildFile(file_shape);
}

void LoadFiles(tonegrid::TableSet& set, bool identity) {
  MemoryFiles files;
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative})
    files.Add(tonefilegen::FileName("dir/T", kind, true), FileImage(kind, set.depth, identity));
  // ASSERT_EQ returns from this helper only, so after a failure the calling test carries on.
  ASSERT_EQ(tonegrid::ReadTableEx(set, 7, "dir/", "T", files), 1);
}

std::vector<std::uint16_t> TableCopy(const tonegrid::TableSet& set, int index) {
  const std::uint16_t* t = set.Table(index);
  return std::vector<std::uint16_t>(t, t + set.entries);
}

bool IsIdentity(const tonegrid::TableSet& set, int index) {
  const std::uint16_t* t = set.Table(index);
  for (std::uint32_t i = 0; i < set.entries; ++i)
    if (t[i] != i) return false;
  return true;
}

void MarkTables(tonegrid::TableSet& set, int first, int count, std::uint16_t salt) {
  for (int t = first; t < first + count; ++t) {
    std::uint16_t* p = set.Table(t);
    for (std::uint32_t i = 0; i < set.entries; ++i) p[i] = static_cast<std::uint16_t>((t + salt) & set.max);
  }
}

int SceneLevel(int x, int y, int c, int w, int h) {
  static const int kTint[3][3] = {{100, 80, 60}, {70, 100, 90}, {85, 75, 100}};
  // Splits the rows into three bands, 0 to 2; with h = 9, rows 3 to 5 are band 1.
  const int band = 3 * y / h;
  // The width must be at least 2, or w - 1 is zero. The last column reaches 255, and a tint of 80
  // makes that 204.
  return (255 * x / (w - 1)) * kTint[band][c] / 100;
}

TestImage NegativeOf(int w, int h) {
  static const int kBase[3] = {235, 170, 120};
  return TestImage(w, h, [w, h](int x, int y, std::uint8_t* p) {
    // The result always fits a byte: black gives at most 12 + 235 = 247, and a level of 255 leaves
    // 51 of 255, so the weakest channel still has 12 + 24 = 36.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(12 + kBase[c] * (255 - 4 * SceneLevel(x, y, c, w, h) / 5) / 255);
  });
}

std::vector<std::uint8_t> TestImage::BottomUp() const {
  std::vector<std::uint8_t> out(bytes.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* s = &bytes[static_cast<std::size_t>(y) * bytesPerLine + 3 * x];
      // Both pictures use the same padded row length; only the row order and the order of the
      // three bytes change.
      std::uint8_t* d = &out[static_cast<std::size_t>(height - 1 - y) * bytesPerLine + 3 * x];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  return out;
}

}  // namespace tgtest
