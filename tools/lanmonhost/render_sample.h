// The sample page as colorpipe's RENDER mode writes it into a print job:
// the spool record stream the language monitor later reads.
#pragma once

#include <cstdint>
#include <vector>

#include "shared/quince_devmode.h"
#include "tools/testpage/testpage.h"

namespace lmhost {

// Settings of a sample job: the record's defaults at 600 dpi (quality -2)
// or 300 dpi (quality -1) on plain A4 paper.
QUINCEDEVMODE SampleSettings(int dpi);

// One page of `page` (its first `rows` rows, all when 0) in bands of
// `band_rows` rows through CHR_StartDoc .. CHR_EndDoc; empty on failure.
// With `pages` > 1 (and `rows` given) page N shows the next `rows` rows of
// the sample, so that no two pages are alike.
std::vector<std::uint8_t> RenderSampleStream(const testpage::PageFormat& page, const QUINCEDEVMODE& dm,
                                             int band_rows, int rows = 0, int pages = 1);

}  // namespace lmhost
