// The process-wide instances of the rotations' line counts.
#include "scanner/imaging/core/rotate/rotation_state.h"

#include "shared/image_process_info.h"

namespace pix {
namespace {

// Types past colour share the colour entry, which keeps the index within the array.
int Index(std::uint8_t pixelType) { return pixelType < 3 ? pixelType : 2; }

template <typename T>
struct ByType {
  // Each turner is built in place with its own pixel type, as QuarterTurner can't be copied.
  T bw{pixrec::PIXEL_BW}, gray{pixrec::PIXEL_GRAY}, colour{pixrec::PIXEL_COLOR};
  T& operator[](std::uint8_t pixelType) {
    T* all[3] = {&bw, &gray, &colour};
    return *all[Index(pixelType)];
  }
};

// Separate objects keep one rotation's bands from moving another's line count. Two images of the
// same kind and pixel type share one count, so their bands must not be interleaved.
ByType<QuarterTurner> g_quarter, g_clipped;
ByType<AnyTurner> g_full, g_inner, g_requested;

}  // namespace

QuarterTurner& ProcessQuarterTurner(std::uint8_t pixelType) { return g_quarter[pixelType]; }
QuarterTurner& ProcessClippedTurner(std::uint8_t pixelType) { return g_clipped[pixelType]; }
AnyTurner& ProcessFullTurner(std::uint8_t pixelType) { return g_full[pixelType]; }
AnyTurner& ProcessInnerTurner(std::uint8_t pixelType) { return g_inner[pixelType]; }
AnyTurner& ProcessRequestedTurner(std::uint8_t pixelType) { return g_requested[pixelType]; }

}  // namespace pix
