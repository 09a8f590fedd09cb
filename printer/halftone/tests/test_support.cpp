// Shared fixtures of the halftone tests.
#include "printer/halftone/tests/test_support.h"

#include "tools/httgen/httgen.h"

namespace halftone_test {

// Supplies the halftone tests with table images, started engines, repeatable input planes and
// measures of the output. Each image is built on first use and then shared by reference, so tests
// do not pay for it again. Start wraps the engine in a pointer whose deleter ends the page, so a
// test that stops early still releases it.
const std::vector<std::uint8_t>& PlausibleImage() {
  static const std::vector<std::uint8_t> image = httgen::BuildTableFile(httgen::Contents::kPlausible);
  return image;
}

const std::vector<std::uint8_t>& TestImage() {
  static const std::vector<std::uint8_t> image = httgen::BuildTableFile(httgen::Contents::kTest);
  return image;
}

// The arguments are narrowed to the widths StartPage takes, so a swath width of 65537 would arrive
// as 1. A refused page comes back as an empty pointer.
EnginePtr Start(const std::vector<std::uint8_t>& image, int core, int method, int mode, int width, int media,
                int quality, int docType) {
  return EnginePtr(halftone::StartPage(core, method, static_cast<std::uint16_t>(width), 0, mode, image.data(),
                                       static_cast<std::uint8_t>(media), static_cast<std::uint8_t>(quality),
                                       static_cast<std::uint16_t>(docType)));
}

std::vector<std::uint8_t> RandomPlanes(std::uint32_t seed, int planes, int width) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(planes) * width);
  // A xorshift state of zero would stay zero; the added 1 makes seed 0 start from 1.
  std::uint32_t s = seed * 2654435761u + 1;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  };
  // Runs of flat values, light and dark, so that every class and the edge
  // rule take part.
  std::size_t i = 0;
  while (i < out.size()) {
    const std::uint32_t r = next();
    // One draw fixes the run: its length from 1 to 9, its kind from bits 8 and 9, its level from
    // bits 16 to 23.
    const std::size_t run = 1 + r % 9;
    const int kind = (r >> 8) % 4;
    const std::uint8_t level = static_cast<std::uint8_t>(r >> 16);
    for (std::size_t n = 0; n < run && i < out.size(); ++n, ++i) {
      switch (kind) {
        case 0: out[i] = static_cast<std::uint8_t>(next()); break;
        case 1: out[i] = static_cast<std::uint8_t>(level % 14); break;
        case 2: out[i] = static_cast<std::uint8_t>(200 + level % 56); break;
        default: out[i] = level; break;
      }
    }
  }
  return out;
}

int CountBits(const std::uint8_t* bytes, std::size_t count) {
  int n = 0;
  for (std::size_t i = 0; i < count; ++i) n += __builtin_popcount(bytes[i]);
  return n;
}

// Passing an earlier result as hash continues it, as if both buffers had been hashed in one piece.
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t count, std::uint64_t hash) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace halftone_test
