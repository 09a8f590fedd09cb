// Papers that print borderless and the print qualities per resolution.
#include "printer/colorpipe/core/colorpipe_tables.h"

#include <iterator>

namespace colorpipe {

//  paper  borderless form
const BorderlessPaper kBorderlessPapers[] = {
    {70, 273},
    {265, 274},
};
const std::size_t kBorderlessPaperCount = std::size(kBorderlessPapers);

//  dmPrintQuality  dmYResolution  default at that resolution
const QualityResolution kQualities[] = {
    {-1, 300, true},
    {-2, 600, true},
    {-3, 600, false},
    {-4, 600, false},
};
const std::size_t kQualityCount = std::size(kQualities);

std::int16_t BorderlessFormOf(std::int16_t paper) {
  for (const BorderlessPaper& p : kBorderlessPapers)
    if (p.paper == paper || p.borderless == paper) return p.borderless;
  return 0;
}

std::int16_t DefaultQualityFor(std::int16_t resolution) {
  for (const QualityResolution& q : kQualities)
    if (q.isDefault && q.resolution == resolution) return q.quality;
  return 0;
}

std::int16_t ResolutionOfQuality(std::int16_t quality) {
  for (const QualityResolution& q : kQualities)
    if (q.quality == quality) return q.resolution;
  return 0;
}

}  // namespace colorpipe
