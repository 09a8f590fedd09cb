// Frames between stored and displayed orientation, and the drags on them.
#include "scanner/panel/core/frame_display.h"

#include <cmath>

#include "scanner/panel/core/job_areas.h"

namespace panel {
namespace {

// Converts scan-area frames between stored and displayed orientation and applies pointer drags to
// the current job's frame. Most drags follow one path: Shown reads the job's rectangle and turns
// it for display, the edit works on it in inches, and Store turns it back and hands it to
// MoveJobArea. The editor keeps no frame between calls, so each drag step starts from what the job
// holds. Resize may leave edges reversed, which Normalize puts in order.
constexpr double kSnapZone = 0.0333;

// Turns of the stored rectangle into the displayed one (Ws, Hs stored size).
void Turn(int q, double Ws, double Hs, double r[4]) {
  // The edges are copied first because r is overwritten in place. With Ws 8, Hs 10 and q 1, the
  // rectangle 1, 2, 3, 5 becomes 5, 1, 8, 3, so its sides swap.
  const double l = r[0], t = r[1], rt = r[2], b = r[3];
  if (q == 1) r[0] = Hs - b, r[1] = l, r[2] = Hs - t, r[3] = rt;
  if (q == 2) r[0] = Ws - rt, r[1] = Hs - b, r[2] = Ws - l, r[3] = Hs - t;
  if (q == 3) r[0] = t, r[1] = Ws - rt, r[2] = b, r[3] = Ws - l;
}

void TurnBack(int q, double Ws, double Hs, double r[4]) {
  // Ws and Hs are still the stored sizes here, not the displayed ones. With 8 by 10 and q 1, the
  // rectangle 5, 1, 8, 3 returns to 1, 2, 3, 5.
  const double l = r[0], t = r[1], rt = r[2], b = r[3];
  if (q == 1) r[0] = t, r[1] = Hs - rt, r[2] = b, r[3] = Hs - l;
  if (q == 2) r[0] = Ws - rt, r[1] = Hs - b, r[2] = Ws - l, r[3] = Hs - t;
  if (q == 3) r[0] = Ws - b, r[1] = l, r[2] = Ws - t, r[3] = rt;
}

// W and H are the displayed size. Left and right trade places as they are reflected, so an ordered
// frame stays ordered, and applying the same flags twice restores the frame.
void Mirror(int flags, double W, double H, Frame* f) {
  if (flags & 1) {
    const double l = f->left;
    f->left = W - f->right;
    f->right = W - l;
  }
  if (flags & 2) {
    const double t = f->top;
    f->top = H - f->bottom;
    f->bottom = H - t;
  }
  // One mirror reverses the sense of rotation; the extra half turn leaves a rectangle's outline
  // unchanged. Both mirrors together amount to a half turn, so the angle stays.
  if ((flags & 3) == 1 || (flags & 3) == 2) f->angle = kPanelPi - f->angle;
}

std::int32_t RoundAway(double v) { return static_cast<std::int32_t>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

}  // namespace

DisplayOrientation OrientationOf(const ScanContext& ctx) {
  DisplayOrientation o;
  o.quarterTurns = ctx.Common().quarterTurns & 3;
  o.mirror = ctx.Common().mirror & 3;
  // Without a resolution the stored size remains 0, which avoids a division by zero.
  const int dpi = ctx.GetPreviewResolution();
  if (dpi > 0) {
    o.storedWidth = static_cast<double>(ctx.previewImage.width) / dpi;
    o.storedHeight = static_cast<double>(ctx.previewImage.height) / dpi;
  }
  return o;
}

Frame ToDisplay(const Frame& stored, const DisplayOrientation& o) {
  double r[4] = {stored.left, stored.top, stored.right, stored.bottom};
  Turn(o.quarterTurns & 3, o.storedWidth, o.storedHeight, r);
  Frame f{r[0], r[1], r[2], r[3], stored.angle};
  // The mirror works on the turned picture, so after an odd number of quarter turns its width is
  // the stored height. The angle needs no change for the turns, because the rectangle's own sides
  // have been swapped.
  const bool odd = (o.quarterTurns & 1) != 0;
  Mirror(o.mirror, odd ? o.storedHeight : o.storedWidth, odd ? o.storedWidth : o.storedHeight, &f);
  return f;
}

Frame ToStored(const Frame& shown, const DisplayOrientation& o) {
  Frame f = shown;
  const bool odd = (o.quarterTurns & 1) != 0;
  // The mirror is undone first, then the turns, the reverse of ToDisplay; the other order would
  // mirror along the wrong axis after an odd turn.
  Mirror(o.mirror, odd ? o.storedHeight : o.storedWidth, odd ? o.storedWidth : o.storedHeight, &f);
  double r[4] = {f.left, f.top, f.right, f.bottom};
  TurnBack(o.quarterTurns & 3, o.storedWidth, o.storedHeight, r);
  return Frame{r[0], r[1], r[2], r[3], f.angle};
}

void FrameCorners(const Frame& f, int dpi, std::int32_t imageWidth, std::int32_t imageHeight,
                  std::int32_t corners[8]) {
  const FrameGeometry g;
  const double cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
  const double xs[4] = {f.left, f.right, f.right, f.left}, ys[4] = {f.top, f.top, f.bottom, f.bottom};
  for (int k = 0; k < 4; ++k) {
    double x = xs[k], y = ys[k];
    g.RotatePoint(cx, cy, f.angle, &x, &y);
    std::int32_t px = RoundAway(x * dpi), py = RoundAway(y * dpi);
    // An edge at the full image width falls one pixel past the last column: 8 inches at 100 dpi
    // gives 800, while the last column is 799. Left corners are not limited here, nor are top ones
    // below.
    if ((k == 1 || k == 2) && px > imageWidth - 1) px = imageWidth - 1;
    if ((k == 2 || k == 3) && py > imageHeight - 1) py = imageHeight - 1;
    corners[2 * k] = px;
    corners[2 * k + 1] = py;
  }
}

double FrameEditor::Dpi() const { return ctx_.GetPreviewResolution(); }

void FrameEditor::ShownBed(double* width, double* height) const {
  const bool odd = (ctx_.Common().quarterTurns & 1) != 0;
  *width = odd ? ctx_.GetBedHeight() : ctx_.GetBedWidth();
  *height = odd ? ctx_.GetBedWidth() : ctx_.GetBedHeight();
}

bool FrameEditor::Shown(Frame* frame) const {
  double rect[5];
  if (!GetJobOutputRectRaw(ctx_, rect, -1)) return false;
  *frame = ToDisplay(Frame{rect[0], rect[1], rect[2], rect[3], rect[4]}, OrientationOf(ctx_));
  return true;
}

int FrameEditor::Store(const Frame& shown, bool check, bool keepSize) {
  const Frame s = ToStored(shown, OrientationOf(ctx_));
  return MoveJobArea(ctx_, s.left, s.top, s.right, s.bottom, s.angle, -1, check ? 1 : 0, keepSize ? 1 : 0);
}

bool FrameEditor::KeepProportion() const { return ctx_.linkage != 0 || ctx_.Common().occasion == 8; }

std::uint16_t FrameEditor::HitTest(std::int32_t x, std::int32_t y) const {
  Frame f;
  if (!Shown(&f) || Dpi() <= 0) return kHitOutside;
  // The rectangle is passed unturned with its angle; the geometry turns the point instead.
  const std::int32_t rect[4] = {static_cast<std::int32_t>(f.left * Dpi() + 0.5), static_cast<std::int32_t>(f.top * Dpi() + 0.5),
                                static_cast<std::int32_t>(f.right * Dpi() + 0.5),
                                static_cast<std::int32_t>(f.bottom * Dpi() + 0.5)};
  return FrameGeometry().HitTest(rect, f.angle, x, y, 3);
}

void FrameEditor::Move(double travelX, double travelY) {
  Frame f;
  if (!Shown(&f) || Dpi() <= 0) return;
  const double dx = travelX / Dpi(), dy = travelY / Dpi();
  f.left += dx;
  f.right += dx;
  f.top += dy;
  f.bottom += dy;
  double bedW, bedH;
  ShownBed(&bedW, &bedH);
  // A frame at least as large as the bed is pushed back to 0 when it passes the left or top, with
  // its size kept: -0.5 to 9 becomes 0 to 9.5. The far edge must be changed before the near one is
  // cleared.
  const bool wide = f.right - f.left >= bedW, tall = f.bottom - f.top >= bedH;
  if (wide && f.left < 0) f.right -= f.left, f.left = 0;
  if (tall && f.top < 0) f.bottom -= f.top, f.top = 0;
  Store(f, wide || tall, wide || tall);
}

void FrameEditor::Resize(std::uint16_t edges, double x, double y, double previousX, double previousY) {
  Frame f;
  if (!Shown(&f) || Dpi() <= 0 || (x == previousX && y == previousY)) return;
  const FrameGeometry g;
  const double cx = (f.left + f.right) / 2, cy = (f.top + f.bottom) / 2;
  double px = x / Dpi(), py = y / Dpi(), qx = previousX / Dpi(), qy = previousY / Dpi();
  // Both pointer positions are turned back by the frame's angle, so dx and dy run along the
  // frame's own sides however it is turned.
  g.RotatePoint(cx, cy, -f.angle, &px, &py);
  g.RotatePoint(cx, cy, -f.angle, &qx, &qy);
  const double dx = px - qx, dy = py - qy;
  const bool proportional = KeepProportion();
  if (!proportional) {
    if (edges & kHitLeft) {
      f.left += dx;
      // Pulls an edge slightly beyond the bed's origin onto it: -0.02 becomes 0, while -0.05
      // stays.
      if (f.left > -kSnapZone && f.left < 0) f.left = 0;
    } else if (edges & kHitRight) {
      f.right += dx;
    }
    if (edges & kHitTop) {
      f.top += dy;
      if (f.top > -kSnapZone && f.top < 0) f.top = 0;
    } else if (edges & kHitBottom) {
      f.bottom += dy;
    }
  } else {
    double w = f.right - f.left, h = f.bottom - f.top;
    if (!(w > 0) && !(h > 0)) w = h = 0.01;
    // A side of exactly 0 would divide by 0 here or below.
    if (w == 0) w = 0.01;
    if (h == 0) h = 0.01;
    // Height over width, taken before the drag. A 4 by 2 frame has 0.5, so pulling its
    // right-bottom corner by 1 gives 5 by 2.5.
    const double k = h / w;
    // HitTest also sets an inside or outside bit, which would defeat the exact comparisons below.
    // Corners follow the horizontal travel alone; a single side takes an adjoining side along to
    // keep the ratio.
    const std::uint16_t e = edges & (kHitLeft | kHitTop | kHitRight | kHitBottom);
    if (e == (kHitLeft | kHitTop)) f.left += dx, f.top += dx * k;
    else if (e == (kHitRight | kHitBottom)) f.right += dx, f.bottom += dx * k;
    else if (e == (kHitLeft | kHitBottom)) f.left += dx, f.bottom -= dx * k;
    else if (e == (kHitRight | kHitTop)) f.right += dx, f.top -= dx * k;
    else if (e == kHitLeft) f.left += dx, f.top += dx * k;
    else if (e == kHitRight) f.right += dx, f.bottom += dx * k;
    else if (e == kHitTop) f.top += dy, f.left += dy / k;
    else if (e == kHitBottom) f.bottom += dy, f.right += dy / k;
  }
  // The new centre, found in the frame's own axes, turned back about the old one.
  double ncx = (f.left + f.right) / 2, ncy = (f.top + f.bottom) / 2;
  // A frame turns about its own centre, which the resize has shifted. Without this step the sides
  // that were not dragged would drift on a turned frame.
  g.RotatePoint(cx, cy, f.angle, &ncx, &ncy);
  const double hw = (f.right - f.left) / 2, hh = (f.bottom - f.top) / 2;
  const Frame moved{ncx - hw, ncy - hh, ncx + hw, ncy + hh, f.angle};
  // A frame dragged past its opposite edge is stored reversed and unchecked, so the drag can
  // continue through zero size.
  Store(moved, moved.left <= moved.right && moved.top <= moved.bottom && !proportional, false);
}

void FrameEditor::Normalize() {
  Frame f;
  if (!Shown(&f)) return;
  // Just for an unturned frame do these edges equal positions on the bed.
  if (IsSmallAngle(f.angle, 2.22e-16)) {
    if (f.right < 0) f.right = 0;
    if (f.bottom < 0) f.bottom = 0;
  }
  double r[4] = {f.left, f.top, f.right, f.bottom};
  // Ordered before the size tests, since a reversed frame has a negative width that would pass
  // them.
  FrameGeometry().OrderRect(r);
  double bedW, bedH;
  ShownBed(&bedW, &bedH);
  if (r[2] - r[0] > bedW) r[0] = 0, r[2] = bedW;
  if (r[3] - r[1] > bedH) r[1] = 0, r[3] = bedH;
  KeepMinimumFrame(ctx_, r);
  Store(Frame{r[0], r[1], r[2], r[3], f.angle}, true, false);
}

void FrameEditor::Rotate(double x, double y, double previousX, double previousY) {
  Frame f;
  if (!Shown(&f) || Dpi() <= 0) return;
  const FrameGeometry g;
  const double cx = static_cast<std::int32_t>((f.left + f.right) / 2 * Dpi() + 0.5);
  const double cy = static_cast<std::int32_t>((f.top + f.bottom) / 2 * Dpi() + 0.5);
  // Adds the change in the pointer's direction, not the direction itself, so the frame does not
  // jump to the pointer when the drag begins. Moving from right of the centre to straight above it
  // adds a quarter turn.
  f.angle += g.AngleOfPoint(cx, cy, x, y) - g.AngleOfPoint(cx, cy, previousX, previousY);
  Store(f, false, false);
}

void FrameEditor::StartDraw(double x, double y) {
  if (Dpi() <= 0) return;
  const Frame point{x / Dpi(), y / Dpi(), x / Dpi(), y / Dpi(), 0.0};
  const Frame s = ToStored(point, OrientationOf(ctx_));
  // Passes a plain 0 instead of s.angle, which a single mirror would have turned into pi.
  MoveJobArea(ctx_, s.left, s.top, s.right, s.bottom, 0.0, -1, 0, 0);
}

}  // namespace panel
