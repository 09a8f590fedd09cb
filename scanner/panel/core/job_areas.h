// Job areas between bed inches and preview pixels: the conversions, the
// setters that keep an area inside the preview (angle reduction, snapping to
// the bed's edges) and the minimum frame and area sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/panel/core/scan_context.h"
#include "shared/image_view.h"

namespace panel {

constexpr int kPanelMaxJobs = 28;
constexpr std::uint16_t kTargetPrinterJob = 4002;
constexpr std::uint16_t kTargetSquare = 4252;  // takes 256 x 256 images
constexpr std::uint16_t kTargetWallpaper = 4300;

// A job index as the panel's callers pass it: -1 or bit 15 set is the
// current job; -1 when there is no such job.
int ResolveJob(const ScanContext& ctx, int index);

// Bytes of a bottom-up 24-bit preview row.
inline std::uint32_t PreviewRowBytes(std::int64_t width) {
  return static_cast<std::uint32_t>((3 * width + 3) & ~std::int64_t{3});
}

// The stored angle's quarter reduction: the angle brought into 0..2 pi,
// then less pi/2, pi or 3 pi/2 from pi/4, 3 pi/4 and 5 pi/4 up; `exchange`
// tells whether width and height swap. Angles from 7 pi/4 stay.
double ReduceQuarterAngle(double angle, bool* exchange);

// The job's scan area in preview pixels (left, top, right, bottom).
int GetJobAreaPixels(const ScanContext& ctx, std::int32_t rect[4], int index);
// The job's output rectangle and angle relative to the preview's origin;
// an unturned one is clipped to the preview. 0 for a missing job.
int GetJobOutputRect(const ScanContext& ctx, double out[5], int index);
int GetJobOutputRectRaw(const ScanContext& ctx, double out[5], int index);
int JobSpansBedWidth(const ScanContext& ctx, int index);
int JobSpansBedHeight(const ScanContext& ctx, int index);

// The area (inches from the preview's origin) turned by `angle`; refused
// (0, nothing stored) when its box leaves the preview.
int SetJobArea(ScanContext& ctx, double left, double top, double right, double bottom, double angle, int index);
// A dragged area: an unturned one snaps to the bed's far edges; `keepSize`
// keeps the previous width and height. 1 unless an unturned snapped area is
// refused.
int MoveJobArea(ScanContext& ctx, double left, double top, double right, double bottom, double angle, int index,
                int snap, int keepSize);
// Widens (heightens) a rectangle (inches from the preview's origin) to 4
// preview pixels away from the nearer half of the preview. 1 when changed.
int KeepMinimumFrame(const ScanContext& ctx, double rect[4]);
// The smallest area side on an axis (1 horizontal, 2 vertical) in a unit
// (1 inches, 2 millimetres, 4 pixels) for a job's resolution.
double MinimumAreaSize(const ScanContext& ctx, int axis, int unit, int index = -1);
// Every job at least as large as its minimum inside the bed; 0 without jobs.
int EnforceMinimumSizes(ScanContext& ctx);

}  // namespace panel

namespace panel {

// The preview's pixels when the buffer holds every row: bottom-up 24-bit.
bool WholePreview(const ScanContext& ctx, pixrec::MutableImageView* out);

}  // namespace panel
