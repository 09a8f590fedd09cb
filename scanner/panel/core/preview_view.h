// The preview window's window-free arithmetic: zoom steps, scroll bars and
// scroll actions, the marching-ant colours, and the cursor classes of the
// resize and rotate pointers.
#pragma once

#include <cstdint>

namespace panel {

constexpr double kMaxPreviewZoom = 8.0;

// The smallest zoom: the default preview resolution over the current one,
// at most 1; zooming out while a zoom preview is shown stops at 1.
double MinimumZoom(int defaultDpi, int currentDpi, bool zoomPreviewOut);
// One step of the zoom tools, brought into [minimum, 8].
double ZoomInStep(double zoom, double minimum);
double ZoomOutStep(double zoom, double minimum);
// The scroll position after a zoom step that keeps the preview pixel under
// the pointer under it (the scroll-bar update clamps it).
int ScrollAfterZoom(int pointer, int scroll, double oldZoom, double newZoom);

// One scroll bar as the window sets it.
struct ScrollBar {
  bool shown = false;
  int min = 1, max = 0, page = 2, pos = 1;  // an unneeded bar
};

struct ScrollLayout {
  int x = 0, y = 0;  // scroll position after the clamps
  double zoom = 1.0;
  ScrollBar horizontal, vertical;
};

// Bars and clamped scroll position for an image of imageW x imageH preview
// pixels in a client of clientW x clientH with bars `bar` pixels thick.
ScrollLayout LayoutScrollBars(int imageW, int imageH, double zoom, double minimum, int clientW, int clientH,
                              int bar, int x, int y);

enum class ScrollAction { kLineBack, kLineOn, kPageBack, kPageOn, kTrack, kThumb, kOther };
// The new position of a bar with range 0..rangeMax.
int ScrollTo(int pos, int rangeMax, ScrollAction action, int thumb);

// Client pixel of a preview pixel and back.
int ToClient(int preview, int scroll, double zoom);
int ToPreview(int client, int scroll, double zoom);

// The marching ants: point i of `count` is drawn white (else black) at
// phase 0..9.
bool AntIsWhite(int phase, int i);

// Resize cursors: 0 west-east, 1 north-east/south-west, 2 north-south,
// 3 north-west/south-east, for the frame's angle and the edges held.
int ResizeCursorClass(double frameAngle, unsigned edges);
// Rotate cursors, 0..7 in the order right, upper right, top, upper left,
// left, lower left, bottom, lower right, for the pointer's angle round the
// frame centre (degrees, counter-clockwise). A nearly straight frame uses
// only the four corner cursors.
int RotateCursorClass(double frameAngle, double pointerDegrees);

// A rectangle's longer side shortened to its shorter one (left, top stay).
void SquareFrame(double& left, double& top, double& right, double& bottom);

}  // namespace panel
