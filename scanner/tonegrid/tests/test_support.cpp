// Helpers of ToneGrid's core tests.
#include "scanner/tonegrid/tests/test_support.h"

#include <gtest/gtest.h>

namespace tgtest {

SetPtr NewSet(int depth) { return SetPtr(tonegrid::NewTableSet(depth)); }

std::vector<std::uint8_t> FileImage(tonefilegen::Kind kind, int depth, bool identity) {
  tonefilegen::FileSpec spec;
  spec.kind = kind;
  spec.depth = depth;
  spec.identity = identity;
  return tonefilegen::BuildFile(spec);
}

void LoadFiles(tonegrid::TableSet& set, bool identity) {
  MemoryFiles files;
  for (auto kind : {tonefilegen::Kind::kReflective, tonefilegen::Kind::kPositive, tonefilegen::Kind::kNegative})
    files.Add(tonefilegen::FileName("dir/T", kind, true), FileImage(kind, set.depth, identity));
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

}  // namespace tgtest
