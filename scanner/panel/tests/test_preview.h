// A preview line buffer of the test's own, in place of the host's mapping.
#pragma once

#include <cstdint>
#include <functional>

#include "scanner/panel/core/scan_context.h"

namespace panel_test {

// A preview line buffer of the panel's own (no host): `width` x `height`
// bottom-up 24-bit pixels, `pixel(x, y, bgr)` with y from the top, shown at
// the context's preview resolution from the bed's top-left corner.
void SetPreview(panel::ScanContext& ctx, std::int32_t width, std::int32_t height,
                const std::function<void(std::int32_t, std::int32_t, std::uint8_t*)>& pixel);

}  // namespace panel_test
