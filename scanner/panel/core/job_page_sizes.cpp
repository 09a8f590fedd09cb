// The Common Job Settings page's width and height fields: their values and
// ranges in the job's unit, and a typed size applied to the turned area.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scanner/panel/core/frame_geometry.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/job_page_model.h"

namespace panel {
namespace {

constexpr double kMillimetre = 25.4;
constexpr double kInchPerMillimetre = 0.03937007874015748;
constexpr double kEdgeSnap = -0.0333;  // edges this close left of 0 go to 0

double Truncate4(double v) { return std::trunc(v * 10000.0) / 10000.0; }

struct Room {
  double width, height;
};

// The rotated area's room: the preview's extent when it is turned (the
// preview shows more than the bed), else the bed.
Room RoomFor(const ScanContext& ctx, double angle) {
  const int dpi = ctx.GetPreviewResolution();
  if (angle != 0 && dpi > 0 && ctx.previewImage.width > 0 && ctx.previewImage.height > 0)
    return {static_cast<double>(ctx.previewImage.width) / dpi, static_cast<double>(ctx.previewImage.height) / dpi};
  return {ctx.GetBedWidth(), ctx.GetBedHeight()};
}

// The largest width and height for the edit; false when the typed value
// cannot fit a turned area at all.
bool Maxima(double w, double h, double angle, bool linkage, bool widthEdited, Room room, double out[2]) {
  const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
  out[0] = room.width;
  out[1] = room.height;
  if (linkage) {
    const double bw = c * w + s * h, bh = s * w + c * h;
    if (bw <= 0 || bh <= 0) return false;
    const double f = bh / bw < room.height / room.width ? room.width / bw : room.height / bh;
    out[0] = w * f;
    out[1] = h * f;
  } else if (angle != 0 && !widthEdited) {
    double most = (room.height - s * w) / c;
    if (s * most + c * w > room.width) most = (room.width - c * w) / s;
    if (s * w + c * most > room.height) return false;
    out[1] = most;
  } else if (angle != 0) {
    double most = (room.height - c * h) / s;
    if (c * most + s * h > room.width) most = (room.width - s * h) / c;
    if (s * most + c * h > room.height) return false;
    out[0] = most;
  }
  out[0] = Truncate4(out[0]);
  out[1] = Truncate4(out[1]);
  return true;
}

// Moves [low, high] of extent `size` back inside [0, room] when it fits.
double InsideShift(double low, double size, double room) {
  if (size > room) return 0;
  if (low < 0) return -low;
  if (low + size > room) return room - (low + size);
  return 0;
}

}  // namespace

bool SizeFields(const ScanContext& ctx, SizeField* width, SizeField* height) {
  double r[5];
  if (!GetJobOutputRectRaw(ctx, r, -1)) return false;
  const int unit = ctx.Common().unit;
  const double w = std::fabs(r[2] - r[0]), h = std::fabs(r[3] - r[1]);
  const double bed[2] = {ctx.GetBedWidth(), ctx.GetBedHeight()}, size[2] = {w, h};
  const std::uint32_t pair = ctx.GetJobResolution(-1);
  const double dpi[2] = {static_cast<double>(pair & 0xFFFF), static_cast<double>(pair >> 16)};
  SizeField* fields[2] = {width, height};
  for (int axis = 0; axis < 2; ++axis) {
    SizeField f;
    if (unit == 0 || unit == 1 || unit == 2) {
      const double scale = unit == 2 ? kMillimetre : 1.0;
      f.minimum = MinimumAreaSize(ctx, axis + 1, 1) * scale;
      f.value = std::max(size[axis] * scale, f.minimum);
      f.maximum = std::max(f.value, bed[axis] * scale);
    } else if (unit == 4) {
      f.integer = true;
      f.minimum = MinimumAreaSize(ctx, axis + 1, 4);
      f.value = std::max(std::trunc(dpi[axis] * size[axis]), f.minimum);
      f.maximum = std::max(std::trunc(dpi[axis] * bed[axis]), f.value);
    } else {
      return false;
    }
    *fields[axis] = f;
  }
  return true;
}

bool TypedSizeInches(const std::string& text, int unit, int resolution, double* inches) {
  const std::string cut = text.substr(0, 9);
  double v = std::strtod(cut.c_str(), nullptr);
  if (!std::isfinite(v) || resolution <= 0) return false;
  if (unit == 2) {
    v *= kInchPerMillimetre;
  } else if (unit != 0 && unit != 1) {
    if (v != std::trunc(v)) return false;
    v /= resolution;
  }
  if (v < 4.0 / resolution) return false;
  *inches = v;
  return true;
}

int ApplyTypedSize(ScanContext& ctx, bool widthEdited, double inches, bool linkage, double maxima[2]) {
  double r[5];
  if (!GetJobOutputRectRaw(ctx, r, -1) || !std::isfinite(inches)) return 0;
  double l = std::min(r[0], r[2]), t = std::min(r[1], r[3]), rr = std::max(r[0], r[2]), b = std::max(r[1], r[3]);
  // Stored angles lie near 0 or just under 2 pi: reduce the way the areas
  // were stored, so that a frame tilted clockwise keeps its sides.
  bool exchange = false;
  double a = ReduceQuarterAngle(r[4], &exchange);
  if (a > kPi) a -= 2 * kPi;
  if (exchange) {
    const double cx = (l + rr) / 2, cy = (t + b) / 2, hw = (b - t) / 2, hh = (rr - l) / 2;
    l = cx - hw, rr = cx + hw, t = cy - hh, b = cy + hh;
  }
  const double w = rr - l, h = b - t;
  if (linkage && (widthEdited ? w : h) <= 0) return 0;
  const Room room = RoomFor(ctx, a);
  double most[2];
  if (!Maxima(w, h, a, linkage, widthEdited, room, most)) return 0;
  if (maxima) maxima[0] = most[0], maxima[1] = most[1];

  double dw = 0, dh = 0;
  if (widthEdited) {
    dw = inches - w;
    if (linkage) dh = dw * h / w;
  } else {
    dh = inches - h;
    if (linkage) dw = dh * w / h;
  }
  const double ocx = (l + rr) / 2, ocy = (t + b) / 2;
  rr += dw;
  b += dh;
  if (l > kEdgeSnap && l < 0) l = 0;
  if (t > kEdgeSnap && t < 0) t = 0;
  // The grown rectangle's centre, turned about the old one as the frame is.
  const double dx = (l + rr) / 2 - ocx, dy = ocy - (t + b) / 2;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = ocx + dx * c - dy * s, cy = ocy - (dx * s + dy * c);
  const double nw = rr - l, nh = b - t;
  l = cx - nw / 2, rr = cx + nw / 2, t = cy - nh / 2, b = cy + nh / 2;
  const bool valid = l <= rr && t <= b;

  const double bw = std::fabs(c) * nw + std::fabs(s) * nh, bh = std::fabs(s) * nw + std::fabs(c) * nh;
  const double sx = InsideShift(cx - bw / 2, bw, room.width), sy = InsideShift(cy - bh / 2, bh, room.height);
  return MoveJobArea(ctx, l + sx, t + sy, rr + sx, b + sy, a, -1, valid ? 1 : 0, 0);
}

}  // namespace panel
