// The colour adjustment dialog's state, its preview calls and the icon
// image's pixel layout.
#include "printer/ui/core/color_adjust_model.h"

namespace driverui::core {
namespace {

// Carries colour settings from a devmode's private part into a dialog state and back, and turns
// levels into preview adjustments. FillColorAdjust builds the state, SetVivid and ResetColorAdjust
// change it, and StoreColorAdjust writes it out. AdjustPreview takes levels directly and touches
// neither state nor devmode. ReadIconPixels is independent of these and finds the colour bits
// inside an icon image.
constexpr int kModeValues[] = {1, 2, 4};  // dmColorMode by button
constexpr int kModeCount = 3;
constexpr int kVividSaturation = 4, kVividTone = 2;
constexpr std::uint32_t kBgrOrder = 1;

// An out-of-range stored level becomes 0, not the nearest limit: 5 gives 0 here, while BoundLevel
// turns a typed 5 into 4.
int LevelOf(std::int16_t field) { return field < kLevelMin || field > kLevelMax ? 0 : field; }

std::uint32_t U32(const std::uint8_t* p) {
  // Little-endian whatever the alignment. The top byte is widened to unsigned first, so a value of
  // 0x80 or more is not shifted into an int's sign bit.
  return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

ColorAdjustState FillColorAdjust(const QUINCEDEVMODE& copy, int templateMode) {
  const PRIDEVMODE& p = copy.dmPrivate;
  ColorAdjustState s;
  s.vivid = (p.dmPrivateFields & devmode::kBitVividColor) != 0 && p.dmVividColor == 1;
  s.levels = {LevelOf(p.dmBrightness), LevelOf(p.dmContrast), LevelOf(p.dmSaturation), LevelOf(p.dmTone)};
  s.mode = templateMode;
  // Without the mask bit, or with a value not in the table, the caller's templateMode survives.
  if ((p.dmPrivateFields & devmode::kBitColorMode) != 0) {
    for (int i = 0; i < kModeCount; ++i) {
      if (p.dmColorMode == kModeValues[i]) s.mode = i;
    }
  }
  return s;
}

int BoundLevel(int typed) { return typed < kLevelMin ? kLevelMin : typed > kLevelMax ? kLevelMax : typed; }

void SetVivid(ColorAdjustState* s, bool vivid) {
  s->vivid = vivid;
  if (vivid) s->levels = {};
  s->levelsEnabled = !vivid;
}

void ResetColorAdjust(ColorAdjustState* s) {
  s->levels = {};
  s->vivid = false;
  s->levelsEnabled = true;
}

void StoreColorAdjust(const ColorAdjustState& s, QUINCEDEVMODE* copy) {
  PRIDEVMODE& p = copy->dmPrivate;
  p.dmPrivateFields |= devmode::kBitVividColor | devmode::kBitColorMode;
  // The index is checked before the table is read, so any other templateMode left in the state
  // stores 1.
  p.dmColorMode = s.mode == 1 || s.mode == 2 ? kModeValues[s.mode] : 1;
  p.dmVividColor = s.vivid ? 1 : 0;
  p.dmSaturation = static_cast<std::int16_t>(s.levels.saturation);
  p.dmBrightness = static_cast<std::int16_t>(s.levels.brightness);
  p.dmTone = static_cast<std::int16_t>(s.levels.tone);
  p.dmContrast = static_cast<std::int16_t>(s.levels.contrast);
}

void AdjustPreview(const ColorLevels& levels, bool vivid, PreviewAdjuster* a) {
  using F = PreviewAdjuster;
  // Vivid replaces only saturation and tone; brightness and contrast still come from the levels.
  // Saturation 4 gives 400 / 9 = 44, tone 2 gives 100 / 9 = 11.
  const int saturation = vivid ? kVividSaturation : levels.saturation;
  const int tone = vivid ? kVividTone : levels.tone;
  if (a->Has(F::kSaturation)) a->Adjust(F::kSaturation, saturation * 100 / 9, kBgrOrder);
  if (a->Has(F::kBrightness)) a->Adjust(F::kBrightness, levels.brightness * 100 / 9, 0);
  if (a->Has(F::kTone)) a->Adjust(F::kTone, tone * 50 / 9, kBgrOrder);
  if (a->Has(F::kContrast)) a->Adjust(F::kContrast, levels.contrast * 100 / 9, 0);
}

// Fills `out` only on success.
bool ReadIconPixels(const std::uint8_t* image, std::size_t size, IconPixels* out) {
  constexpr std::size_t kHeader = 40;
  constexpr std::int32_t kMaxSide = 1024;
  if (image == nullptr || size < kHeader) return false;
  const std::uint32_t headerSize = U32(image);
  const auto width = static_cast<std::int32_t>(U32(image + 4));
  const auto height = static_cast<std::int32_t>(U32(image + 8));
  IconPixels p;
  p.planes = U16(image + 12);
  p.bitsPixel = U16(image + 14);
  if (headerSize < kHeader || headerSize > size || width <= 0 || width > kMaxSide || height <= 0 ||
      height > 2 * kMaxSide || p.bitsPixel == 0 || p.bitsPixel > 32) {
    return false;
  }
  p.width = width;
  p.height = height / 2;
  // Rows end on a 4-byte boundary: 33 pixels at 1 bit give 64 / 8 = 8 bytes.
  p.widthBytes = static_cast<std::int32_t>((static_cast<std::uint32_t>(width) * p.bitsPixel + 31) / 8) & ~3;
  std::size_t palette = 0;
  if (p.bitsPixel <= 8) {
    const std::uint32_t used = U32(image + 32);
    // A colour count of 0, or one not below the depth's maximum, means a full palette: 16 entries,
    // 64 bytes, at 4 bits.
    palette = 4u * (used != 0 && used < (1u << p.bitsPixel) ? used : 1u << p.bitsPixel);
  }
  p.bitsOffset = headerSize + palette;
  const std::size_t bits = static_cast<std::size_t>(p.widthBytes) * static_cast<std::size_t>(p.height);
  // The offset is tested first so the unsigned subtraction cannot wrap.
  if (p.bitsOffset > size || bits > size - p.bitsOffset) return false;
  *out = p;
  return true;
}

}  // namespace driverui::core
