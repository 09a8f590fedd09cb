// The unadjusted preview histogram of the current job's area.
#include "scanner/panel/core/color_histogram.h"

#include "scanner/panel/core/job_areas.h"

namespace panel {

int RefreshPreviewHistogram(ScanContext& ctx, PreviewRenderer& renderer) {
  std::int32_t a[4];
  // An empty or inverted area stops here, before its differences become image sizes.
  if (!GetJobAreaPixels(ctx, a, -1) || a[2] <= a[0] || a[3] <= a[1]) return 0;
  PanelImage area;
  if (!area.Make(a[2] - a[0], a[3] - a[1])) return 0;
  RenderRequest r;
  r.left = a[0];
  r.top = a[1];
  r.width = area.view.width;
  r.height = area.view.height;
  r.buffer = area.view.data;
  r.bufferBytes = area.Bytes();
  // Asks for the picture without the job's own tables, so the counts don't shift with the
  // adjustments being made.
  r.jobTables = false;
  if (renderer.RenderPreview(r) != 1) return 0;
  ToneLibrary& tone = ctx.Libraries().tone;
  // Reset waits until rendering has succeeded; earlier, a failed preview would wipe the old
  // counts. Without a table set, both tone calls do nothing and 1 is still returned.
  tone.ResetMapHistogram();
  tone.StatistMapHistogram(area.view.data, static_cast<std::int32_t>(area.view.bytesPerLine), area.view.width,
                           area.view.height, nullptr, 1, 1);
  return 1;
}

}  // namespace panel
