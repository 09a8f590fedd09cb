// Small spool jobs of the shared test page as colorpipe's driver side
// writes them: the seeds of the targets that read spool streams.
#pragma once

#include "fuzz/fuzz_support.h"
#include "tools/lanmonhost/render_sample.h"

namespace qfuzz {

// `width` x `rows` pixels of the test page at `dpi` (300 or 600), in bands
// of `band_rows` rows.
inline Bytes SampleStream(int dpi, int width, int rows, int band_rows) {
  const testpage::PageFormat page = {width, rows, dpi, 0x5EED2026u};
  return lmhost::RenderSampleStream(page, lmhost::SampleSettings(dpi), band_rows, rows);
}

}  // namespace qfuzz
