// Page geometry of the graphics driver: resolution, printable area, physical
// page and the banding surface size, from the job's settings record.
#pragma once

#include <cstdint>

#include "shared/quince_devmode.h"

namespace rasterdrv {

// Tenths of a millimetre to dots at `dpi` (the shared conversion).
inline constexpr auto& Dots = devmode::TenthMmToDots;

// A margin (or the sum of two) held to the paper: 0 .. side.
constexpr std::int32_t MarginOnPaper(std::int64_t margin, std::int32_t side) {
  return static_cast<std::int32_t>(margin < 0 ? 0 : side < 0 ? 0 : margin > side ? side : margin);
}

// Smallest integer not below the square root of 2 r squared (r up to 65535;
// a larger r counts as 65535).
std::uint32_t AspectXY(std::uint32_t r);

// The resolution a record gets when its own is not one the device has
// (300 or 600): that of the record's defaults.
constexpr std::int16_t kDefaultResolution = 600;

// The paper limits of the print path: longer side 1010..3550, shorter side
// 880..2159 tenths of a millimetre.
constexpr std::int32_t kLongMin = 1010, kLongMax = 3550, kShortMin = 880, kShortMax = 2159;

// dmPrintQuality decides the resolution: -4, -3, -2 give 600, -1 gives 300;
// any other value keeps dmYResolution when the device has it (300 or 600),
// else sets the default (600) with a debug line. Returns the job's
// resolution.
std::uint32_t ResolveResolution(QUINCEDEVMODE* dm);

// What GDI is told about the device, in plain numbers (GDIINFO members).
struct DeviceCaps {
  std::uint32_t horzSize, vertSize;  // millimetres
  std::uint32_t horzRes, vertRes;    // printable area in dots
  std::int32_t physWidth, physHeight;
  std::int32_t offsetX, offsetY;
  std::uint32_t dpi;  // logical pixels and aspect (310/620 when borderless)
  std::uint32_t aspectXY;
  std::uint32_t denStyleStep;
  // The banding surface: dots of the output paper with page fitting, of the
  // paper otherwise, in the surface's orientation.
  std::int32_t pageWidth, pageHeight;
};

// Computes the capabilities. A paper wider than long becomes custom paper
// 256 with its sizes clamped (in the record). `pdev_dpi` is the device's
// resolution (dmYResolution after ResolveResolution).
DeviceCaps ComputeCaps(QUINCEDEVMODE* dm, std::uint32_t pdev_dpi);

// In landscape the paper width must be at least its length, in portrait at
// most: otherwise the two are exchanged.
void OrientPaper(QUINCEDEVMODE* dm);

}  // namespace rasterdrv
