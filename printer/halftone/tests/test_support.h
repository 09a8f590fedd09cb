// Shared fixtures of the halftone tests: table images, engine ownership,
// reproducible planes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "printer/halftone/core/halftone_core.h"

namespace halftone_test {

// Every print mode the engine knows.
constexpr int kModes[] = {0, 1, 2, 3, 4, 5, 6, 8, 9};

// The generator's images, built once per test program.
const std::vector<std::uint8_t>& PlausibleImage();
const std::vector<std::uint8_t>& TestImage();

struct EngineDeleter {
  void operator()(halftone::HalftoneEngine* engine) const { halftone::EndPage(engine); }
};
using EnginePtr = std::unique_ptr<halftone::HalftoneEngine, EngineDeleter>;

// HalftoneStartPage with the parameter set 0 that colorpipe always passes.
EnginePtr Start(const std::vector<std::uint8_t>& image, int core, int method, int mode, int width, int media = 0,
                int quality = 0, int docType = 0);

// Planes of random bytes from a fixed seed; `dense` mixes in flat runs and
// hard edges the way a page has them.
std::vector<std::uint8_t> RandomPlanes(std::uint32_t seed, int planes, int width);

int CountBits(const std::uint8_t* bytes, std::size_t count);
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t count, std::uint64_t hash = 1469598103934665603ull);

}  // namespace halftone_test
