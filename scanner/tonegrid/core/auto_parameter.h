// GetAutoParameter: levels (mode 0), brightness and contrast (mode 1) or a
// threshold (mode 2) for a settings record, measured on an image passed
// through the record's tables.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"
#include "shared/image_process_info.h"

namespace tonegrid {

// 1 when done (the record's levels, brightness and contrast, or threshold
// byte set; `result`, when given, receives the histograms measured: 1,024
// counters R, G, B, luminance in mode 0, 256 otherwise); 0 when refused,
// with nothing changed: no image or record, a record not in colour mode, an
// empty image, rows not of (3 x width + 3) rounded down to a multiple of 4
// bytes, another mode, or no memory. The map histogram ends as it began;
// the table groups keep what the MakeToneGrid calls made.
std::int32_t GetAutoParameter(TableSet& set, ToneSettings* settings, std::int32_t mode, const std::uint8_t* image,
                              std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                              const ImageRect* rect, std::uint32_t* result);

}  // namespace tonegrid
