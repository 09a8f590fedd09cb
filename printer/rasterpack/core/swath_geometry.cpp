// The delay buffers' geometry queries that set-up, intake, advance and the
// packers share: the planes of a head configuration and the rows of each
// plane's current and next-band buffers.
#include "printer/rasterpack/core/swath_geometry.h"

#include "printer/rasterpack/core/doc_setup.h"

namespace rasterpack {

unsigned PlaneMask(std::uint8_t head) {
  switch (head) {
    case kHeadBlack: return 0x08;
    case kHeadColor: return 0x07;
    case kHeadColorBlack: return 0x0F;
    case kHeadPhoto: return 0x3F;
    default: return 0;
  }
}

int LinePlanes(std::uint8_t head) {
  switch (head) {
    case kHeadBlack: return 1;
    case kHeadColor: return 3;
    case kHeadColorBlack: return 4;
    case kHeadPhoto: return 6;
    default: return 0;
  }
}

int CurrentRows(const SwathState& s, int plane) {
  std::uint8_t config = GetPrintHead(s.bColorPlanes);
  if (!(PlaneMask(config) & (1u << plane))) return 0;
  if (config == kHeadColorBlack && plane == 3) return BlackAreaRows(s);
  return (config == kHeadBlack ? s.wKRows : s.wColorRows) * HeightFactor(s.bResolution);
}

int NextRows(const SwathState& s, int plane) {
  std::uint8_t config = GetPrintHead(s.bColorPlanes);
  if (!(PlaneMask(config) & (1u << plane))) return 0;
  if (config == kHeadColorBlack && plane == 3) return 0;  // the black area has no next-band buffer
  return (config == kHeadBlack ? s.wKRows : s.wColorRows) / NextDivisor(s.bResolution, s.bShingle);
}

}  // namespace rasterpack
