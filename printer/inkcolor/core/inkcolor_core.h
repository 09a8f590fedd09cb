// inkcolor's portable core: RGB page rows to ink planes through the colour
// lookup tables, and the colour adjustments of preview bitmaps. inkcolor.dll
// exports these as GetColorTable, ColorStartPage, ColorConvert, ColorEndPage
// and vtAdj*; native callers (tests, benchmarks) link the core directly.
#pragma once

#include <cstdint>

namespace inkcolor {

struct ColorConverter;

// Conversion types (colorpipe's print-mode type).
enum ConversionType : int {
  kTypeBlack = 0,         // black plane only
  kTypeThreeInk = 1,      // cyan, magenta, yellow
  kTypeFourInk = 2,       // plus black
  kTypeSixInk = 3,        // plus light cyan, light magenta
  kTypeGrayFourInk = 4,   // gray rendered with four inks
  kTypeGrayThreeInk = 5,  // gray rendered with three inks
  kTypeGraySixInk = 6,    // gray rendered with six inks
  kTypeCount = 7
};

// The highest table of a colour lookup table file ends here; a shorter file
// image cannot serve every (type, media, vivid).
constexpr std::uint32_t kTableFileMinSize = 477792;

// GetColorTable: where the table for (media 0..6, type 0..6, vivid 0..2)
// lies in the file image and how long it is. Also sets the pure-black
// override (media 0 at quality level 1), which a converter captures when it
// is created. Bad media or type: false with 78,608 / 39,304.
bool LookupColorTable(std::int32_t* offset, std::int32_t* size, int media, int type, int vivid, int bQuality,
                      int qualityLevel);

// ColorStartPage: tables points at three table addresses of which the first
// is used; the adjustments are read as signed low bytes and clamped. Null
// when memory runs out or tables is null.
ColorConverter* CreateConverter(int type, const std::uint8_t* const* tables, int brightness, int contrast,
                                int saturation, int tone, std::int16_t swathWidth);

// ColorConvert: pixels start .. start + count - 1 (4 bytes each: blue,
// green, red, unused) into byte start.. of each plane; planes are
// swathWidth bytes apart. Pixels outside 0..swathWidth - 1 are not written.
// Always 1.
std::int16_t ConvertRow(ColorConverter* converter, const std::uint8_t* pixels, std::uint8_t* planes,
                        std::int16_t start, std::int16_t count);

// ColorEndPage: null is ignored.
void DestroyConverter(ColorConverter* converter);

// A 24-bit bitmap as the Windows BITMAP record describes it.
struct BitmapView {
  std::int32_t width;       // pixels per row
  std::int32_t height;      // rows
  std::int32_t widthBytes;  // bytes from one row to the next
  std::uint8_t* bits;       // first row
};

// vtAdj*: the adjustments in place. order with low byte 1: blue, green, red
// pixels; otherwise red, green, blue. A bitmap with no pixels, no bits or
// rows shorter than 3 x width bytes is left alone.
void AdjustBitmapBrightness(int value, const BitmapView& bitmap);
void AdjustBitmapContrast(int value, const BitmapView& bitmap);
void AdjustBitmapSaturation(int value, const BitmapView& bitmap, int order);
void AdjustBitmapTone(int value, const BitmapView& bitmap, int order);

}  // namespace inkcolor
