// The preview window's zoom, scroll, ant and cursor arithmetic.
#include "scanner/panel/core/preview_view.h"

#include <cmath>

#include "scanner/panel/core/frame_geometry.h"

namespace panel {
namespace {

// Stateless arithmetic for the preview window: zoom steps, scroll ranges and positions, conversion
// between client and preview pixels, ant colours and cursor classes. A zoom step comes from
// ZoomInStep or ZoomOutStep, ScrollAfterZoom turns the old and new zoom into a scroll position,
// and LayoutScrollBars then clamps that position to the image. Scroll positions count preview
// pixels, not client pixels, so the scroll is subtracted before the zoom multiplies.
double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Degrees brought into [0, 360).
double Turn360(double degrees) {
  // fmod keeps the sign of its input: -30 stays -30 and needs the extra turn to become 330.
  double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

}  // namespace

double MinimumZoom(int defaultDpi, int currentDpi, bool zoomPreviewOut) {
  if (zoomPreviewOut || currentDpi <= 0 || defaultDpi <= 0) return 1.0;
  const double m = static_cast<double>(defaultDpi) / currentDpi;
  return m < 1.0 ? m : 1.0;
}

double ZoomInStep(double zoom, double minimum) {
  // From 0.5 up the steps land on whole zooms (0.5 to 1, 1.5 to 2, 2 to 3); below that the zoom
  // doubles.
  const double next = zoom >= 0.5 ? std::trunc(zoom + 1.0) : zoom * 2.0;
  return Clamp(next, minimum, kMaxPreviewZoom);
}

double ZoomOutStep(double zoom, double minimum) {
  // The 0.01 makes a whole zoom drop to the next one: 3 gives trunc(2.99) = 2. From 2 down the
  // zoom halves.
  const double next = zoom > 2.0 ? std::trunc(zoom - 0.01) : zoom / 2.0;
  return Clamp(next, minimum, kMaxPreviewZoom);
}

int ScrollAfterZoom(int pointer, int scroll, double oldZoom, double newZoom) {
  if (newZoom <= 0) return scroll;
  // The pointer's client offset stays: client = (pointer - scroll) x zoom.
  const double client = (pointer - scroll) * oldZoom;
  // Pointer 100, scroll 40, zoom 1 to 2: client is 60, so the scroll becomes 100 - 30 = 70, and
  // (100 - 70) x 2 is again 60.
  const double s = pointer - client / newZoom;
  return s > 0 ? static_cast<int>(s + 0.5) : 0;
}

ScrollLayout LayoutScrollBars(int imageW, int imageH, double zoom, double minimum, int clientW, int clientH,
                              int bar, int x, int y) {
  ScrollLayout out;
  out.zoom = Clamp(zoom, minimum, kMaxPreviewZoom);
  const double z = out.zoom;
  const int zoomedW = static_cast<int>(z * imageW + 0.5), zoomedH = static_cast<int>(z * imageH + 0.5);
  // A bar shown in one direction narrows the other; two passes settle it.
  bool h = zoomedW > clientW, v = zoomedH > clientH;
  // With a 100 x 100 client, a bar of 16 and a 90 x 120 image, the vertical bar leaves 84 across,
  // so the horizontal one appears too.
  h = zoomedW > clientW - (v ? bar : 0);
  v = zoomedH > clientH - (h ? bar : 0);
  const int visibleW = clientW - (v ? bar : 0), visibleH = clientH - (h ? bar : 0);
  // The range is in preview pixels: 400 visible client pixels at zoom 2 show 200, so a 1000 pixel
  // image scrolls to 800.
  int limitX = imageW - static_cast<int>(visibleW / z + 0.5);
  int limitY = imageH - static_cast<int>(visibleH / z + 0.5);
  if (limitX < 0) limitX = 0;
  if (limitY < 0) limitY = 0;
  out.x = x > limitX ? limitX : (x < 0 ? 0 : x);
  out.y = y > limitY ? limitY : (y < 0 ? 0 : y);
  if (h) out.horizontal = ScrollBar{true, 0, limitX, 5, out.x};
  if (v) out.vertical = ScrollBar{true, 0, limitY, 5, out.y};
  return out;
}

int ScrollTo(int pos, int rangeMax, ScrollAction action, int thumb) {
  if (rangeMax <= 0) return 0;
  const int page = (rangeMax + 4) / 5;
  int next = pos;
  switch (action) {
    case ScrollAction::kLineBack: next = pos - 1; break;
    case ScrollAction::kLineOn: next = pos + 1; break;
    case ScrollAction::kPageBack: next = pos - page; break;
    case ScrollAction::kPageOn: next = pos + page; break;
    case ScrollAction::kTrack:
    case ScrollAction::kThumb: next = thumb; break;
    case ScrollAction::kOther: break;
  }
  if (next < 0) next = 0;
  if (next > rangeMax) next = rangeMax;
  const bool snaps = action != ScrollAction::kLineBack && action != ScrollAction::kLineOn &&
                     action != ScrollAction::kOther;
  // Page and thumb moves ending within 5 of the end go to it. Line steps are left out, or one line
  // back from the end would spring forward again.
  if (snaps && rangeMax - next <= 5) next = rangeMax;
  return next;
}

int ToClient(int preview, int scroll, double zoom) {
  return static_cast<int>((preview - scroll) * zoom + 0.5);
}

int ToPreview(int client, int scroll, double zoom) {
  return static_cast<int>(client / zoom + 0.5) + scroll;
}

bool AntIsWhite(int phase, int i) {
  const bool aWhite = phase >= 5;  // colour A: black below phase 5
  // The first k points finish a run cut off at the start; runs of five follow. Phase 7 gives two
  // white, five black, five white, so each phase shifts the pattern by one point.
  const int k = phase % 5;
  if (i < k) return aWhite;
  return ((i - k) % 10 < 5) ? !aWhite : aWhite;
}

int ResizeCursorClass(double frameAngle, unsigned edges) {
  // The extra 22.5 centres the 45 degree sectors on the cursor directions: an unrotated right edge
  // gives class 0, a top edge 112.5 / 45, class 2.
  double d = frameAngle * 180.0 / kPanelPi + 22.5;
  switch (edges & 0xF) {
    case kHitTop:
    case kHitBottom: d += 90; break;
    case kHitLeft | kHitTop: d += 135; break;
    case kHitRight | kHitTop: d += 45; break;
    case kHitLeft | kHitBottom: d -= 135; break;
    case kHitRight | kHitBottom: d -= 45; break;
    default: break;
  }
  // Opposite directions share a resize cursor, hence the remainder by 180.
  return static_cast<int>(std::fmod(Turn360(d), 180.0) / 45.0) & 3;
}

int RotateCursorClass(double frameAngle, double pointerDegrees) {
  const double p = Turn360(pointerDegrees);
  // Each quadrant maps to its odd, corner class: 100 degrees gives 1 + 2 x 1 = 3, upper left.
  if (IsSmallAngle(frameAngle, 0.1745)) return 1 + 2 * (static_cast<int>(p / 90.0) & 3);
  return static_cast<int>(Turn360(p + 22.5) / 45.0) & 7;
}

void SquareFrame(double& left, double& top, double& right, double& bottom) {
  const double w = right - left, h = bottom - top;
  if (w > h) right = left + h;
  else bottom = top + w;
}

}  // namespace panel
