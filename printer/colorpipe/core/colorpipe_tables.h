// Device facts colorpipe normalises the settings against.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colorpipe {

struct BorderlessPaper {
  std::int16_t paper;       // a paper that can be printed without borders
  std::int16_t borderless;  // its borderless form
};
extern const BorderlessPaper kBorderlessPapers[];
extern const std::size_t kBorderlessPaperCount;

struct QualityResolution {
  std::int16_t quality;     // dmPrintQuality
  std::int16_t resolution;  // the dmYResolution it needs
  bool isDefault;           // the level a wrong quality is corrected to
};
extern const QualityResolution kQualities[];
extern const std::size_t kQualityCount;

// A borderless page is this much longer and wider than its paper (4 mm, in
// tenths of a millimetre): the device prints past the paper's edges.
constexpr std::int32_t kBorderlessExtraTenthMm = 40;

// Looks a paper up in either column of kBorderlessPapers; its borderless
// form, or 0 when the paper cannot be printed borderless.
std::int16_t BorderlessFormOf(std::int16_t paper);

// The quality a wrong dmPrintQuality is corrected to at `resolution`, or 0
// for a resolution the device does not print.
std::int16_t DefaultQualityFor(std::int16_t resolution);

// The resolution a dmPrintQuality needs, or 0 for an unknown quality.
std::int16_t ResolutionOfQuality(std::int16_t quality);

}  // namespace colorpipe
