// The job status window's place in the work area.
#include "printer/status/jobwatch/core/window_place.h"

#include <algorithm>

namespace jobwatch {

WindowOrigin BottomRightPlace(const ScreenRect& workArea, std::int32_t width, std::int32_t height) {
  // In 64 bits: a far-off monitor and a huge window cannot overflow.
  const std::int64_t x = std::max<std::int64_t>(
      workArea.left, std::int64_t{workArea.right} - std::max<std::int32_t>(width, 0) - kRightMargin);
  const std::int64_t y =
      std::max<std::int64_t>(workArea.top, std::int64_t{workArea.bottom} - std::max<std::int32_t>(height, 0));
  // Both lie between two 32-bit edges.
  return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace jobwatch
