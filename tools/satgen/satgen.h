// Builds images of the saturation table file sat121.bin: a plausible table
// (a mild saturation boost) or test tables whose contents show a reader's
// plane and axis order and its handling of a short file.
#pragma once

#include <cstdint>
#include <vector>

namespace satgen {

// Three planes of a 33 x 33 x 33 grid: plane p holds the output byte p for
// the grid point (i, j, k) at i * 1089 + j * 33 + k, standing for the input
// bytes 8i, 8j, 8k (32 stands for 256).
constexpr std::uint32_t kGrid = 33;
constexpr std::uint32_t kPlaneBytes = kGrid * kGrid * kGrid;  // 35,937
constexpr std::uint32_t kFileBytes = 3 * kPlaneBytes;         // 107,811

enum class Mode {
  kPlausible,       // each byte moved 15 % away from the pixel's mean
  kAxisIdentity,    // plane p = min(255, 8 x the grid coordinate of byte p)
  kConstantPlanes,  // planes 0, 128 and 255
  kAsymmetric,      // plane p = min(255, 8 x the coordinate of byte (p + 2) mod 3)
  kShort,           // the plausible table one byte short
};

std::vector<std::uint8_t> BuildTable(Mode mode);

// The mode of a command-line name ("plausible", "identity", "constant",
// "asymmetric", "short"); false for another name.
bool ModeNamed(const char* name, Mode* mode);

}  // namespace satgen
