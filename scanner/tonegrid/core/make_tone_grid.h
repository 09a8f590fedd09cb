// MakeToneGrid: every table group a settings record drives, remade only
// where the record changed since the previous call.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// `image` may have null pixels (the steps that need an image are skipped);
// the record's layout flag says whether it is bottom-up. The record is read
// whole and becomes the current settings; only the restoration records
// (offsets 110..157) are written back, by the faded-colour analysis.
void MakeToneGrid(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, ToneSettings& settings);

// The view under the name the benchmark and the fuzz targets give it.
using Image24 = pixrec::ImageView;

}  // namespace tonegrid
