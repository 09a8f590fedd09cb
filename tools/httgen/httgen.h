// Generator of the halftone table file QV28Htt.bin: plausible contents for
// printing, or test contents whose every byte tells where it came from.
#pragma once

#include <cstdint>
#include <vector>

namespace httgen {

enum class Contents {
  kPlausible,  // dither matrices, weight sets near the usual splits, ink curves per media and quality
  kTest,       // entries that make a wrong offset, index, base or byte order visible
};

std::vector<std::uint8_t> BuildTableFile(Contents contents);

// The formulas of the test contents, for tests to predict what they read.
namespace test {

// Directories in file order A, B, C, D, E.
constexpr int kDirectoryCount = 5;
// Sub-tables per set in each directory.
constexpr int kSetSize[kDirectoryCount] = {4, 1, 6, 4, 1};

// Matrix 1 cell (row, column) is row x 16 + column, matrix 2 its complement.
std::uint8_t MatrixCell(int matrix, int row, int column);
// Weight set n of block b (0: F 1 and 2, 1: F 4, 2: F 8); each sums to 128.
void WeightSet(int block, int n, std::uint8_t w[4]);
std::uint8_t PatternByte(int i);
// Ink amount of plane byte v in sub-table `sub` of the set that entry
// `entry` of directory `directory` (0 = A .. 4 = E) names.
std::uint16_t SubTableValue(int directory, int entry, int sub, int v);
// What unused directory entries (63..127) hold: far outside any file.
constexpr std::int32_t kUnusedEntry = 0x7FFF0000;

}  // namespace test
}  // namespace httgen
