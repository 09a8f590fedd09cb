// The preview histogram the Level and Threshold pages show: the current
// job's area as the preview shows it without the job's colour adjustments,
// counted into the tone library's map histogram.
#pragma once

#include "scanner/panel/core/preview_render.h"

namespace panel {

// 0 (the counts stay as they were) without an area, memory or a preview.
int RefreshPreviewHistogram(ScanContext& ctx, PreviewRenderer& renderer);

}  // namespace panel
