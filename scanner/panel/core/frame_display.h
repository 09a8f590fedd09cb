// Scan-area frames as the preview window shows and edits them: the stored
// and displayed orientations, the corners for drawing, and the drag
// operations (move, resize, rotate, draw) with their normalisation.
#pragma once

#include <cstdint>

#include "scanner/panel/core/frame_geometry.h"
#include "scanner/panel/core/scan_context.h"

namespace panel {

// How the preview is shown: quarter turns (clockwise), mirror flags (bit 0
// left-right, bit 1 top-bottom), the preview's size in inches as stored.
struct DisplayOrientation {
  int quarterTurns = 0;
  int mirror = 0;
  double storedWidth = 0;   // Ws
  double storedHeight = 0;  // Hs
};
DisplayOrientation OrientationOf(const ScanContext& ctx);

Frame ToDisplay(const Frame& stored, const DisplayOrientation& o);
Frame ToStored(const Frame& shown, const DisplayOrientation& o);

// The displayed frame's corners (left-top, right-top, right-bottom,
// left-bottom as x, y pairs) in preview pixels, held inside the image.
void FrameCorners(const Frame& shown, int dpi, std::int32_t imageWidth, std::int32_t imageHeight,
                  std::int32_t corners[8]);

// Drags on the current job's frame; pointer positions in displayed preview
// pixels.
class FrameEditor {
 public:
  explicit FrameEditor(ScanContext& ctx) : ctx_(ctx) {}

  // The current job's frame as displayed; false without a job.
  bool Shown(Frame* frame) const;
  // Stores a displayed frame through MoveJobArea (check = snap).
  int Store(const Frame& shown, bool check, bool keepSize);
  // The class of a point (band 3 preview pixels).
  std::uint16_t HitTest(std::int32_t x, std::int32_t y) const;
  bool KeepProportion() const;

  void Move(double travelX, double travelY);
  void Resize(std::uint16_t edges, double x, double y, double previousX, double previousY);
  void Normalize();
  void Rotate(double x, double y, double previousX, double previousY);
  // A drag that starts on empty preview: the frame becomes the point, then
  // the drag resizes its right and bottom edges.
  void StartDraw(double x, double y);

 private:
  double Dpi() const;
  void ShownBed(double* width, double* height) const;

  ScanContext& ctx_;
};

}  // namespace panel
