// Job areas: conversions between bed inches and preview pixels, the area
// setters and the minimum sizes.
#include "scanner/panel/core/job_areas.h"

#include <cmath>

#include "scanner/panel/core/frame_geometry.h"

namespace panel {
namespace {

// Converts job frames between bed inches, inches from the preview's corner and preview pixels, and
// stores changed frames in the job records. Callers pass rectangles relative to the preview; the
// setters add previewArea's origin, check the bounds and write the frame together with its upright
// bounding box. SetJobArea handles turned frames, MoveJobArea adds snapping to the bed's edges,
// and EnforceMinimumSizes grows frames that are too small through MoveJobArea. WholePreview stands
// apart and gives a view of the preview pixels.
constexpr double kHalfPi = kPanelPi / 2;
constexpr double kTwoPi = 2 * kPanelPi;

// Comparing in steps of 1/100000 inch keeps floating-point noise from refusing a frame that lies
// exactly on an edge.
std::int64_t Scaled(double v) { return static_cast<std::int64_t>(v * 100000); }

std::int32_t Rounded(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

// The preview's extent in inches; false without a resolution or an image.
bool PreviewInches(const ScanContext& ctx, double* width, double* height) {
  const int dpi = ctx.GetPreviewResolution();
  if (dpi <= 0) return false;
  *width = static_cast<double>(ctx.previewImage.width) / dpi;
  *height = static_cast<double>(ctx.previewImage.height) / dpi;
  return true;
}

// The frame and its bounding box are written together because readers use one or the other: the
// output rectangle comes from the frame, pixels and bed spans from the box.
void StoreArea(JobRecord& job, const double rect[4], double angle, const Frame& box) {
  job.outLeft = rect[0];
  job.outTop = rect[1];
  job.outRight = rect[2];
  job.outBottom = rect[3];
  job.angle = angle;
  job.areaLeft = box.left;
  job.areaTop = box.top;
  job.areaRight = box.right;
  job.areaBottom = box.bottom;
  job.areaZero = 0;
}

int OutputRect(const ScanContext& ctx, double out[5], int index, bool clip) {
  const int j = ResolveJob(ctx, index);
  if (j < 0 || out == nullptr) return 0;
  const JobRecord& job = *ctx.Job(j);
  const double* o = ctx.previewArea;
  out[0] = job.outLeft - o[0];
  out[1] = job.outTop - o[1];
  out[2] = job.outRight - o[0];
  out[3] = job.outBottom - o[1];
  out[4] = job.angle;
  double w, h;
  // A turned frame is not clipped, since cutting its unturned sides would change its shape and
  // centre.
  if (clip && IsSmallAngle(job.angle, 0.001) && PreviewInches(ctx, &w, &h)) {
    out[0] = Higher(out[0], 0.0);
    out[1] = Higher(out[1], 0.0);
    out[2] = Lower(out[2], w);
    out[3] = Lower(out[3], h);
  }
  return 1;
}

}  // namespace

// -1, or a non-negative index with bit 0x8000 set, stands for the current job. The result is -1
// when there is no such job.
int ResolveJob(const ScanContext& ctx, int index) {
  if (index == -1 || (index >= 0 && (index & 0x8000))) index = ctx.GetCurrentJob();
  return ctx.Job(index) != nullptr ? index : -1;
}

// Brings an angle near upright by taking off quarter turns. 100 degrees becomes 10 with `exchange`
// set, as width and height swap; 190 becomes 10 without it. Angles from 315 up to 360 degrees stay
// as they are, so the result is not always small. A non-finite angle is returned at once, before
// the loops.
double ReduceQuarterAngle(double angle, bool* exchange) {
  *exchange = false;
  if (!std::isfinite(angle)) return angle;
  while (angle < 0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  if (angle >= kPanelPi / 4 && angle < 3 * kPanelPi / 4) {
    *exchange = true;
    return angle - kHalfPi;
  }
  if (angle >= 3 * kPanelPi / 4 && angle < 5 * kPanelPi / 4) return angle - kPanelPi;
  if (angle >= 5 * kPanelPi / 4 && angle < 7 * kPanelPi / 4) {
    *exchange = true;
    return angle - 3 * kHalfPi;
  }
  return angle;
}

int GetJobAreaPixels(const ScanContext& ctx, std::int32_t rect[4], int index) {
  const int j = ResolveJob(ctx, index);
  if (j < 0 || rect == nullptr) return 0;
  const JobRecord& job = *ctx.Job(j);
  const double dpi = ctx.GetPreviewResolution();
  // Halves round up: 1.5 inches at 75 dpi is 112.5, stored as 113.
  rect[0] = Rounded((job.areaLeft - ctx.previewArea[0]) * dpi);
  rect[1] = Rounded((job.areaTop - ctx.previewArea[1]) * dpi);
  rect[2] = Rounded((job.areaRight - ctx.previewArea[0]) * dpi);
  rect[3] = Rounded((job.areaBottom - ctx.previewArea[1]) * dpi);
  return 1;
}

int GetJobOutputRect(const ScanContext& ctx, double out[5], int index) { return OutputRect(ctx, out, index, true); }

int GetJobOutputRectRaw(const ScanContext& ctx, double out[5], int index) {
  return OutputRect(ctx, out, index, false);
}

int JobSpansBedWidth(const ScanContext& ctx, int index) {
  const int j = ResolveJob(ctx, index);
  if (j < 0) return 0;
  const JobRecord& job = *ctx.Job(j);
  // Uses the bounding box, so a turned frame counts by the width it covers on the bed.
  return job.areaRight - job.areaLeft >= ctx.GetBedWidth() ? 1 : 0;
}

int JobSpansBedHeight(const ScanContext& ctx, int index) {
  const int j = ResolveJob(ctx, index);
  if (j < 0) return 0;
  const JobRecord& job = *ctx.Job(j);
  return job.areaBottom - job.areaTop >= ctx.GetBedHeight() ? 1 : 0;
}

// Refuses, with the job unchanged, when the turned frame's bounding box leaves the preview. There
// must be a preview resolution and a finite angle.
int SetJobArea(ScanContext& ctx, double left, double top, double right, double bottom, double angle, int index) {
  const int j = ResolveJob(ctx, index);
  double w, h;
  if (j < 0 || !PreviewInches(ctx, &w, &h) || !std::isfinite(angle)) return 0;
  const double* o = ctx.previewArea;
  double rect[4] = {left + o[0], top + o[1], right + o[0], bottom + o[1]};
  Frame box{rect[0], rect[1], rect[2], rect[3], angle};
  FrameGeometry().BoundingBox(&box);
  if (Scaled(box.left) < Scaled(o[0]) || Scaled(box.top) < Scaled(o[1]) || Scaled(box.right) > Scaled(o[0] + w) ||
      Scaled(box.bottom) > Scaled(o[1] + h))
    return 0;
  bool exchange;
  const double reduced = ReduceQuarterAngle(angle, &exchange);
  // A quarter turn taken off the angle is made up for by swapping the sides about the centre: 1,
  // 2, 5, 4 becomes 2, 1, 4, 5 and covers the same place.
  if (exchange) {
    const double cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;
    const double halfW = (rect[2] - rect[0]) / 2, halfH = (rect[3] - rect[1]) / 2;
    rect[0] = cx - halfH;
    rect[2] = cx + halfH;
    rect[1] = cy - halfW;
    rect[3] = cy + halfW;
  }
  StoreArea(*ctx.Job(j), rect, reduced, box);
  return 1;
}

// Snaps and stores an upright frame on a full preview; other cases go to SetJobArea, and then 1 is
// returned whatever it decides.
int MoveJobArea(ScanContext& ctx, double left, double top, double right, double bottom, double angle, int index,
                int snap, int keepSize) {
  const int j = ResolveJob(ctx, index);
  double w, h;
  if (angle != 0 || !snap || ctx.zoom || j < 0 || !PreviewInches(ctx, &w, &h)) {
    SetJobArea(ctx, left, top, right, bottom, angle, index);
    return 1;
  }
  const double* o = ctx.previewArea;
  const double bedW = ctx.GetBedWidth(), bedH = ctx.GetBedHeight();
  // The limit is the larger of bed and preview, since rounding to whole pixels can leave the
  // preview a little short of the bed.
  const double maxRight = o[0] + Higher(bedW, w), maxBottom = o[1] + Higher(bedH, h);
  double rect[4] = {left + o[0], top + o[1], right + o[0], bottom + o[1]};
  auto inside = [&] { return rect[0] >= o[0] && rect[1] >= o[1] && rect[2] <= maxRight && rect[3] <= maxBottom; };
  if (!inside()) return 0;
  const double pixel = 1.0 / ctx.GetPreviewResolution();
  // A side within one pixel of the preview's edge moves to the bed's edge. At 75 dpi a preview of
  // 637 pixels ends at 8.493 inches, so a right side at 8.49 becomes 8.5 on a bed of that width.
  if (std::fabs(rect[2] - (o[0] + w)) <= pixel && rect[2] < bedW) rect[2] = bedW;
  if (std::fabs(rect[3] - (o[1] + h)) <= pixel) rect[3] = Higher(rect[3], bedH);
  JobRecord& job = *ctx.Job(j);
  if (keepSize) {
    // Snapping moved the far sides, so the near ones follow to restore the job's stored size.
    rect[0] = rect[2] - (job.outRight - job.outLeft);
    rect[1] = rect[3] - (job.outBottom - job.outTop);
  }
  // Restoring the size can push the near sides out of bounds, hence the second check.
  if (!inside()) return 0;
  StoreArea(job, rect, angle, Frame{rect[0], rect[1], rect[2], rect[3], 0.0});
  return 1;
}

// Widens a frame to at least 4 preview pixels per axis, 0.04 inches at 100 dpi. It grows towards
// the preview's middle, so that it does not run over the nearer edge. Returns 1 if the frame
// changed.
int KeepMinimumFrame(const ScanContext& ctx, double rect[4]) {
  const int dpi = ctx.GetPreviewResolution();
  if (dpi <= 0 || rect == nullptr) return 0;
  const double least = 4.0 / dpi;
  const double centre[2] = {(ctx.previewArea[2] - ctx.previewArea[0]) / 2,
                            (ctx.previewArea[3] - ctx.previewArea[1]) / 2};
  int changed = 0;
  for (int axis = 0; axis < 2; ++axis) {
    double& lo = rect[axis];
    double& hi = rect[axis + 2];
    if (hi - lo >= least) continue;
    if ((lo + hi) / 2 <= centre[axis]) {
      hi = lo + least;
    } else {
      lo = hi - least;
    }
    changed = 1;
  }
  return changed;
}

// The least size is 4 pixels at the lower of the job's and the device's resolution: unit 1 in
// inches, 2 in millimetres (4 * 25.4 = 101.6), 4 in output pixels. With 600 optical, a job at 1200
// gives 4 / 600 inch, or 4 * 1200 / 600 = 8 pixels.
double MinimumAreaSize(const ScanContext& ctx, int axis, int unit, int index) {
  const int j = ResolveJob(ctx, index);
  const double optical = ctx.Device().opticalDpi;
  const double r = j < 0 ? 0.0 : (axis == 2 ? ctx.Job(j)->resolutionY : ctx.Job(j)->resolutionX);
  double e = optical;
  // A device with a half resolution scans at it when that is enough: with 600 optical, a job at
  // 300 or less counts from 300.
  if (ctx.Device().halfResolution != 0 && optical / 2 >= r) e = optical / 2;
  const bool jobFiner = r > 0 && r < e;
  // Without an optical resolution the job's own stands in (never a division by 0).
  if (e <= 0 && !jobFiner) {
    if (r <= 0) return 0;
    e = r;
  }
  switch (unit) {
    case 1: return jobFiner ? 4 / r : 4 / e;
    case 2: return jobFiner ? 101.6 / r : 101.6 / e;
    case 4: return jobFiner ? 4 : 4 * r / e;
    default: return 0;
  }
}

int EnforceMinimumSizes(ScanContext& ctx) {
  const int count = ctx.GetJobCount();
  if (count <= 0) return 0;
  const double bed[2] = {ctx.GetBedWidth(), ctx.GetBedHeight()};
  for (int j = 0; j < count; ++j) {
    const JobRecord* job = ctx.Job(j);
    if (job == nullptr) continue;
    double rect[4] = {job->outLeft, job->outTop, job->outRight, job->outBottom};
    bool changed = false;
    for (int axis = 0; axis < 2; ++axis) {
      const double least = MinimumAreaSize(ctx, axis + 1, 1, j);
      if (rect[axis + 2] - rect[axis] >= least) continue;
      // Grows to the right or downwards, and slides back when that passes the bed. With a least
      // size of 0.04 on a bed of 8.5, a frame from 8.48 to 8.49 becomes 8.46 to 8.5.
      rect[axis + 2] = rect[axis] + least;
      if (rect[axis + 2] > bed[axis]) {
        rect[axis + 2] = bed[axis];
        rect[axis] = bed[axis] - least;
      }
      changed = true;
    }
    if (!changed) continue;
    const double* o = ctx.previewArea;
    // The job holds bed inches but MoveJobArea expects preview inches, so the origin is taken off.
    // Size keeping is off, as it would undo the growth.
    MoveJobArea(ctx, rect[0] - o[0], rect[1] - o[1], rect[2] - o[0], rect[3] - o[1], job->angle, j, 1, 0);
  }
  return 1;
}

}  // namespace panel

namespace panel {

// Succeeds only if the buffer holds the full image by both its stated size and its mapped extent.
// A null `out` makes it a mere check. The view points into the shared buffer and ends with it.
bool WholePreview(const ScanContext& ctx, pixrec::MutableImageView* out) {
  const SharedFileMapping& buffer = ctx.previewBuffer;
  const PreviewImageHeader& image = ctx.previewImage;
  if (buffer.View() == nullptr || image.width <= 0 || image.height <= 0) return false;
  const std::uint64_t need = static_cast<std::uint64_t>(PreviewRowBytes(image.width)) * image.height;
  const std::uint64_t held = buffer.size < buffer.mapped ? buffer.size : buffer.mapped;
  if (held < need) return false;
  if (out)
    *out = pixrec::MutableImageView{buffer.View(), PreviewRowBytes(image.width), image.width, image.height, true};
  return true;
}

}  // namespace panel
