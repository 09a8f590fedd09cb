// Region and image type detection over the preview through the image
// library's operation 426: jobs for the regions found, and the image type of
// the first region.
#pragma once

#include <cstdint>

#include "scanner/panel/core/scan_context.h"

namespace panel {

// The detection record of operation 426: pointer-wide addresses, 18 bytes
// on the 32-bit target.
constexpr std::uint32_t kDetectOperation = 426;
constexpr std::size_t kDetectRecordBytes = 2 * sizeof(void*) + 10;

// Option flags of the common record that drive detection.
enum DetectOption : std::uint16_t {
  kOptionTextRegions = 0x01,
  kOptionDetectRegions = 0x04,
  kOptionDetectType = 0x08,
  kOptionDeskew = 0x10,
};

// The panel's image type of a region kind: line art 4, gray 2, colour 1.
int ImageTypeOfRegion(std::uint8_t kind);

// The detection flags of the two passes for the context's settings.
std::uint8_t RegionDetectFlags(const ScanContext& ctx);
std::uint8_t TypeDetectFlags(const ScanContext& ctx);

// Jobs from the regions of the preview (or of `rect`, preview pixels): at
// most 28. 1 done or switched off, 0 nothing found.
int DetectRegions(ScanContext& ctx, const std::int32_t* rect);
// The first region's image type for the jobs inside `rect` (null: all).
int DetectImageType(ScanContext& ctx, const std::int32_t* rect);

}  // namespace panel
