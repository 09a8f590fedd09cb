// The colour adjustment dialog without windows: its state filled from the
// working copy, the commands, the preview's calls into the colour library
// and storing into the copy; the preview picture's pixel layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/quince_devmode.h"

namespace driverui::core {

constexpr int kLevelMin = -4, kLevelMax = 4;

struct ColorLevels {
  int brightness = 0;  // 1019, field 246
  int contrast = 0;    // 1020, field 250
  int saturation = 0;  // 1021, field 244
  int tone = 0;        // 1022, field 248
};

struct ColorAdjustState {
  ColorLevels levels;
  bool vivid = false;
  bool levelsEnabled = true;  // the four trackbars and their number fields
  int mode = 0;               // checked colour-mode button, by index (1012, 1013, 1014)
};

// Opening: vivid, the levels (0 for a value outside -4..4) and, when the
// record's colour mode is valid, its button; otherwise the template's
// `templateMode` stays.
ColorAdjustState FillColorAdjust(const QUINCEDEVMODE& copy, int templateMode);

// A typed level bounded to -4..4.
int BoundLevel(int typed);
// Vivid checked: the levels go to 0 and are disabled; cleared: enabled.
void SetVivid(ColorAdjustState* s, bool vivid);
// Reset: levels 0, vivid cleared, everything usable.
void ResetColorAdjust(ColorAdjustState* s);
// OK: mask bits, colour mode, vivid and the four levels into the copy.
void StoreColorAdjust(const ColorAdjustState& s, QUINCEDEVMODE* copy);

// The colour library's four adjustments on the preview picture; an
// implementation answers false from Has() for a function it lacks.
class PreviewAdjuster {
 public:
  enum Function { kSaturation, kBrightness, kTone, kContrast };
  virtual ~PreviewAdjuster() = default;
  virtual bool Has(Function f) const = 0;
  // `order` 1: blue, green, red pixels (saturation and tone only).
  virtual void Adjust(Function f, int level, int order) = 0;
};

// Runs the preview's adjustments in their order: saturation (4 with vivid),
// brightness, tone (2 with vivid), contrast, each level scaled to the
// library's range (x 100 / 9, tone x 50 / 9, toward zero).
void AdjustPreview(const ColorLevels& levels, bool vivid, PreviewAdjuster* adjuster);

// The colour bits of an icon image (header, palette, colour bits, mask)
// as the colour library's bitmap descriptor needs them.
struct IconPixels {
  std::int32_t width = 0;
  std::int32_t height = 0;      // half the header's height: colour bits only
  std::int32_t widthBytes = 0;  // ((width x bits + 31) / 8) rounded down to 4
  std::uint16_t planes = 0;
  std::uint16_t bitsPixel = 0;
  std::size_t bitsOffset = 0;  // from the image's start
};
// False for an image too short for its header or its colour bits, or with
// a size that makes no sense.
bool ReadIconPixels(const std::uint8_t* image, std::size_t size, IconPixels* out);

}  // namespace driverui::core
