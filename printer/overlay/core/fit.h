// The automatic watermark: the largest font (of 800 points down in steps of
// 2) whose text, turned by 45 degrees, fits the page, and where it starts.
#pragma once

#include <cstdint>

#include "printer/overlay/core/seams.h"

namespace overlay {

// Sets the record's font height, x, y and angle for the page rectangle
// (device pixels) and the page's rotation (0, 90 or 270; anything else counts
// as 0). Returns 1, or 0 for a missing record.
int FitWatermarkToPage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::int32_t rotation, watermark::WatermarkRecord* record, TextMeasurer& measurer);

}  // namespace overlay
