// FrameGeometry: the rotated-rectangle arithmetic of the scan-area frames
// (points, hit classes, bounding boxes, segment clipping and rasterising),
// over the panel's angles (angles.h).
#pragma once

#include <cstdint>

#include "scanner/panel/core/angles.h"

namespace panel {

// Hit classes of HitTest.
enum HitClass : std::uint16_t {
  kHitLeft = 0x0001,
  kHitTop = 0x0002,
  kHitRight = 0x0004,
  kHitBottom = 0x0008,
  kHitInside = 0x1000,
  kHitOutside = 0x2000,
};

// A frame: the rectangle before rotation and its angle about its centre.
struct Frame {
  double left, top, right, bottom, angle;
};

class FrameGeometry {
 public:
  virtual ~FrameGeometry() = default;

  // The point turned about the centre (y measured upwards); exactly
  // kPanelPi reflects it through the centre.
  void RotatePoint(double cx, double cy, double angle, double* x, double* y) const;
  // The same about the centre (cx2 / 2, cy2 / 2), rounded half away from zero.
  void RotatePointRounded(std::int32_t cx2, std::int32_t cy2, double angle, std::int32_t* x, std::int32_t* y) const;
  // Hit class word of a point against the rectangle turned by `angle` with a
  // handle band of `band` pixels.
  std::uint16_t HitTest(const std::int32_t rect[4], double angle, std::int32_t x, std::int32_t y,
                        std::int32_t band) const;
  void OrderIntRect(std::int32_t rect[4]) const;
  void OrderRect(double rect[4]) const;
  // Radians in (-pi, pi], counter-clockwise with y down; 0 near the centre.
  double AngleOfPoint(double cx, double cy, double x, double y) const;
  // The axis-parallel box of the turned frame (angle 0).
  void BoundingBox(Frame* frame) const;
  // Clips the segment to the inclusive rectangle; 0 when nothing is left.
  int ClipSegment(const std::int32_t clip[4], std::int32_t* x0, std::int32_t* y0, std::int32_t* x1,
                  std::int32_t* y1) const;
  // The segment's points without its last end; `count` is the capacity in,
  // the points written out; 0 when shorter than 1.
  int RasterizeSegment(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t* points,
                       int* count) const;
  int ClipSegmentF(double* x0, double* y0, double* x1, double* y1, const double clip[4]) const;
  // Bounds of the turned frame's position inside the bed: left and right
  // (top and bottom) written into the frame; 0 when an edge leaves the bed.
  int HorizontalRange(Frame* frame, const double bed[4]) const;
  int VerticalRange(Frame* frame, const double bed[4]) const;

 private:
  int EdgeRange(Frame* frame, const double bed[4], bool horizontal) const;
};

}  // namespace panel
