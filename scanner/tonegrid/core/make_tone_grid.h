// MakeToneGrid: every table group a settings record drives, remade only
// where the record changed since the previous call.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/image_view.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// `image` may have null pixels (the steps that need an image are skipped).
// The record is read whole; it becomes the current settings.
void MakeToneGrid(TableSet& set, const Image24& image, const ImageRect* rect, ToneSettings& settings);

}  // namespace tonegrid
