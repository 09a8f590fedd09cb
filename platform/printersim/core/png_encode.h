// PNG files of the simulator's page pictures, written with zlib alone so
// that the Windows trees, which have no libpng, write them too.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/cmddecode/cmddecode.h"

namespace psim {

// The picture as a PNG file (8-bit gray or RGB, no interlace); empty when
// the picture has no pixels or does not match its size.
std::vector<std::uint8_t> EncodePng(const cmddec::Picture& picture);

}  // namespace psim
