// Pages-per-sheet tables: the split of N and the cell of each orientation pair.
#include "printer/pagelayout/core/layout_tables.h"

#include <iterator>

namespace pagelayout {
namespace {

// N   a  d
constexpr struct {
  std::int32_t n;
  // The product of a and d is N: 6 is 2 by 3.
  Split split;
} kSplits[] = {
    {2, {1, 2}},
    {4, {2, 2}},
    {6, {2, 3}},
    {9, {3, 3}},
    {16, {4, 4}},
};

using E = Extent;
using S = Step;
using I = Index;
using M = Match;
using A = Aspect;

// n  F        O        x axis                          y axis                          rot  aspect                 turned
constexpr CellRow kCells[] = {
    {0, M::kIs1, M::kIs1, {E::kBw, S::kRealByA, I::kModA}, {E::kBh, S::kRealByD, I::kDivD}, 0, A::kNone, false},
    {0, M::kIs1, M::kIs2, {E::kBh, S::kRealByA, I::kModA}, {E::kBw, S::kRealByD, I::kDivD}, 90, A::kNone, false},
    {0, M::kNot1, M::kIs2, {E::kBh, S::kRealByA, I::kDivA}, {E::kBw, S::kRealByD, I::kModD}, 0, A::kNone, false},
    {0, M::kNot1, M::kNot2, {E::kBw, S::kRealByA, I::kDivA}, {E::kBh, S::kRealByD, I::kModD}, 270, A::kNone, false},
    {2, M::kIs2, M::kIs1, {E::kBh, S::kRealByD, I::kModD}, {E::kBw, S::kIntByA, I::kDivD}, 0, A::kWidthOverHeight, false},
    {2, M::kIs2, M::kNot1, {E::kBw, S::kRealByD, I::kModD}, {E::kBh, S::kIntByA, I::kDivD}, 270, A::kWidthOverHeight, true},
    {2, M::kIs1, M::kNot1, {E::kBh, S::kIntByA, I::kModA}, {E::kBw, S::kRealByD, I::kDivA}, 0, A::kHeightOverWidth, true},
    {2, M::kIs1, M::kIs1, {E::kBw, S::kIntByA, I::kModA}, {E::kBh, S::kRealByD, I::kDivA}, 90, A::kHeightOverWidth, false},
    {6, M::kIs2, M::kIs1, {E::kBh, S::kRealByD, I::kDivA}, {E::kBw, S::kIntByARev, I::kModA}, 0, A::kWidthOverHeight, false},
    {6, M::kIs2, M::kNot1, {E::kBw, S::kRealByD, I::kDivA}, {E::kBh, S::kIntByARev, I::kModA}, 270, A::kWidthOverHeight, true},
    {6, M::kIs1, M::kNot1, {E::kBh, S::kIntByARev, I::kDivD}, {E::kBw, S::kRealByD, I::kModD}, 0, A::kHeightOverWidth, true},
    {6, M::kIs1, M::kIs1, {E::kBw, S::kIntByARev, I::kDivD}, {E::kBh, S::kRealByD, I::kModD}, 90, A::kHeightOverWidth, false},
};

// The negative tests also accept values other than 1 and 2: orientation 0 passes both kNot1 and
// kNot2.
bool Matches(Match m, std::int32_t v) {
  switch (m) {
    case Match::kIs1: return v == 1;
    case Match::kIs2: return v == 2;
    case Match::kNot1: return v != 1;
    case Match::kNot2: return v != 2;
  }
  return false;
}

}  // namespace

// A zero split marks an N without a grid. Callers divide by a and d, so they must rule it out
// first.
Split SplitPagesPerSheet(std::int32_t n) {
  for (const auto& row : kSplits) {
    if (row.n == n) return row.split;
  }
  return {0, 0};
}

const CellRow* FindCellRow(std::int32_t n, std::int32_t first_orientation, std::int32_t orientation) {
  // Without this test an N such as 3 would become kind 0 below and pick up a grid row.
  if (SplitPagesPerSheet(n).a == 0) return nullptr;
  // 4, 9 and 16 have a equal to d, so they can share the rows marked 0, which mix division by a
  // with division by d. 2 and 6 are uneven and have rows of their own.
  std::int32_t kind = (n == 2 || n == 6) ? n : 0;
  for (const CellRow& row : kCells) {
    // No two rows of a kind accept the same pair of orientations, so their order does not affect
    // the result. The pointer leads into a constant table and stays valid.
    if (row.n == kind && Matches(row.first, first_orientation) && Matches(row.page, orientation)) return &row;
  }
  // Some pairs have no row: N 4 with first page 1 and this page 3, or N 2 with a first page that
  // is neither 1 nor 2.
  return nullptr;
}

}  // namespace pagelayout
