// Tables of the halftone engine: print modes, fixed weight sets, directories
// and plane layouts of the four core types.
#include "printer/halftone/core/halftone_tables.h"

#include <iterator>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/table_file.h"

namespace halftone {
namespace {

// mode, F, lines per row, {Ec set 0, Ec set 1}, {Ek set 0, Ek set 1}
const ModeRow kModes[] = {
    {0, 1, 1, {8, 4}, {8, 4}},
    {1, 1, 2, {8, 4}, {8, 3}},
    {2, 2, 1, {8, 4}, {8, 3}},
    {3, 2, 2, {8, 3}, {7, 2}},
    {4, 4, 2, {7, 2}, {6, 1}},
    {5, 1, 1, {8, 3}, {7, 2}},
    {6, 2, 1, {7, 2}, {6, 1}},
    {8, 8, 2, {6, 1}, {5, 0}},
    {9, 2, 2, {8, 3}, {8, 2}},
};

// F, {black first, black second}, {colour first, colour second}; every set
// sums to 128.
const FixedWeightRow kFixedWeights[] = {
    {1, {{16, 24, 8, 80}, {8, 16, 0, 104}}, {{16, 24, 8, 80}, {8, 16, 0, 104}}},
    {2, {{16, 24, 8, 80}, {8, 16, 0, 104}}, {{16, 24, 8, 80}, {8, 16, 0, 104}}},
    {4, {{8, 16, 0, 104}, {8, 16, 0, 104}}, {{8, 8, 0, 112}, {8, 8, 0, 112}}},
    {8, {{8, 8, 0, 112}, {0, 8, 0, 120}}, {{8, 8, 0, 112}, {8, 8, 0, 112}}},
};

// core, planes, sub-table per plane, black per plane
const CorePlaneRow kCorePlanes[kCoreTypeCount] = {
    {1, {0}, {true}},
    {3, {0, 1, 2}, {false, false, false}},
    {4, {0, 1, 2, 3}, {false, false, false, true}},
    {6, {0, 1, 2, 3, 4, 5}, {false, false, false, true, false, false}},
};

}  // namespace

const ModeRow* FindMode(int mode) {
  for (const ModeRow& row : kModes)
    if (row.mode == mode) return &row;
  return nullptr;
}

const FixedWeightRow& FixedWeightsFor(int dotsPerPixel) {
  for (const FixedWeightRow& row : kFixedWeights)
    if (row.dotsPerPixel == dotsPerPixel) return row;
  return kFixedWeights[0];
}

std::uint32_t WeightBlockFor(int dotsPerPixel) {
  if (dotsPerPixel == 8) return file::kWeightsF8;
  if (dotsPerPixel == 4) return file::kWeightsF4;
  return file::kWeightsF1F2;
}

bool ChooseDirectory(int core, std::uint16_t docType, DirectoryChoice* choice) {
  switch (core) {
    case kCoreBlack: *choice = {file::kDirB, file::kBaseHigh, 1}; return true;
    case kCoreThree:
    case kCoreFour: *choice = {docType == 1 ? file::kDirD : file::kDirA, file::kBaseLow, 4}; return true;
    case kCoreSix: *choice = {file::kDirC, file::kBaseLow, 6}; return true;
    case 4: *choice = {file::kDirE, file::kBaseHigh, 1}; return true;
    default: return false;
  }
}

const CorePlaneRow* CorePlanes(int core) {
  static_assert(std::size(kCorePlanes) == kCoreTypeCount, "one row per core type");
  if (core < 0 || core >= kCoreTypeCount) return nullptr;
  return &kCorePlanes[core];
}

}  // namespace halftone
