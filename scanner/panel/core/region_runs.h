// Window regions from 8-bit pictures: every run of pixels whose colour index
// is not the transparent one becomes a one-row rectangle, in the layout the
// system's region data takes (a 32-byte header, then 16-byte rectangles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace panel {

constexpr std::size_t kRegionHeaderBytes = 32;
constexpr std::size_t kRegionRectBytes = 16;
// Rectangles past this many are dropped.
constexpr std::uint32_t kMaxRegionRects = 5000;

// `dib` is a packed device-independent bitmap as a bitmap resource holds it
// (info header, palette, rows). The region data, or empty when the picture
// is not an uncompressed 8-bit one or its bytes are short.
std::vector<std::uint8_t> RegionDataFromDib(const std::uint8_t* dib, std::size_t size, std::uint8_t transparent);

}  // namespace panel
