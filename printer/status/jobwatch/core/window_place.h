// Where the job status window opens: in the bottom-right corner of the work
// area (the screen less the taskbar), wholly inside it. Portable: no
// Windows header.
#pragma once

#include <cstdint>

namespace jobwatch {

// A screen rectangle in pixels, right and bottom exclusive.
struct ScreenRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowOrigin {
  std::int32_t x = 0, y = 0;
};

// Between the window's right edge and the work area's.
constexpr std::int32_t kRightMargin = 5;

// The top-left corner for a window of `width` x `height` pixels (frame
// included): its bottom edge on the work area's, its right edge
// kRightMargin in from the work area's, wherever the taskbar lies. Where the
// work area is too small for that, the window moves left and up only as far
// as the work area's left and top edges, so that its title bar stays
// reachable.
WindowOrigin BottomRightPlace(const ScreenRect& workArea, std::int32_t width, std::int32_t height);

}  // namespace jobwatch
