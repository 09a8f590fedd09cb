// The contrast curve of the extended colour correction: every 32nd entry as
// fixed, the entries between them on straight lines (steps of 0 to 2), the
// toe held at 0 to entry 16, 1 from 17 and 2 from 25.
#include <array>
#include <cstddef>

#include "scanner/imaging/core/tone/lum_curve.h"
#include "scanner/imaging/core/tone/tone_internal.h"

namespace pix {
namespace {

// T[32 k] for k = 0..31, then T[1023].
constexpr std::int16_t kAnchors[33] = {0,   3,   12,  26,  44,  68,  95,  126, 160, 198,  237,
                                       280, 323, 369, 416, 463, 511, 555, 599, 641, 682,  721,
                                       758, 794, 828, 860, 890, 917, 943, 967, 988, 1007, 1023};

constexpr std::array<std::int16_t, kContrastEntries> BuildContrast() {
  std::array<std::int16_t, kContrastEntries> t{};
  for (int k = 0; k < 32; ++k) {
    const int from = 32 * k;
    const int span = (k == 31) ? 31 : 32;  // the last run ends at 1023
    const int rise = kAnchors[k + 1] - kAnchors[k];
    for (int i = 0; i < span; ++i)
      t[from + i] = static_cast<std::int16_t>(kAnchors[k] + (2 * rise * i + span) / (2 * span));
  }
  t[kContrastEntries - 1] = kAnchors[32];
  for (int i = 0; i < 32; ++i) t[i] = static_cast<std::int16_t>(i < 17 ? 0 : i < 25 ? 1 : 2);
  return t;
}

constexpr std::array<std::int16_t, kContrastEntries> kContrast = BuildContrast();

static_assert(kContrast[16] == 0 && kContrast[17] == 1 && kContrast[25] == 2 && kContrast[32] == 3);

}  // namespace

const std::int16_t* ContrastTable() { return kContrast.data(); }

}  // namespace pix
