// The watermark metafile's page and what is drawn into it: transforms, font
// and brush of a text, image and its attributes, over the canvas seam.
#pragma once

#include <cstdint>

#include "printer/overlay/core/seams.h"
#include "shared/watermark_record.h"

namespace overlay {

// The reference DC's HORZRES, VERTRES (pixels), HORZSIZE, VERTSIZE (mm).
struct DeviceCaps {
  std::int32_t horzRes = 0;
  std::int32_t vertRes = 0;
  std::int32_t horzSize = 0;
  std::int32_t vertSize = 0;
};

// The page the watermark is drawn on and the metafile's frame.
struct MetafilePage {
  std::int32_t width = 0;   // pixels
  std::int32_t height = 0;
  // x, y, width, height in 0.01 mm.
  float frame[4] = {0, 0, 0, 0};
};

// The whole printable area of the device (ExportWMFile).
MetafilePage PageOfDevice(const DeviceCaps& caps);
// A page rectangle in 0.01 mm on the device (ExportWMFileEx); a device
// without a physical size gives a page of 0 pixels.
MetafilePage PageOfRectangle(const DeviceCaps& caps, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom);

// ARGB of a text watermark: alpha = opacity x 255 / 100 (bounded to a byte),
// red, green and blue from the COLORREF.
std::uint32_t TextArgb(std::int32_t opacity, std::uint32_t colorref);

// value x size / 100, bounded to the i32 range.
std::int32_t Scaled(std::int32_t value, std::int32_t size);

enum class Drawn { kNothing, kText, kImage };

// The one drawing of a watermark text, wherever it is drawn: the world
// translated by the record's (x, y) and rotated by its angle, the text at the
// origin, font height and width scaled by its size, character set 0, in its
// colour at its opacity. The world is left transformed.
void DrawPlacedText(const watermark::WatermarkRecord& record, Canvas& canvas);

// Records the watermark on the canvas. Mode 1 and 2 translate by (x, y) and
// rotate by the angle; mode 3 fits the font, place and angle to the page
// first and is then drawn as mode 1; an image (mode 2) is drawn only from a
// full local path to a regular file; any other mode draws nothing. The
// record is the caller's copy: mode 3 leaves the fitted values in it.
Drawn DrawWatermark(watermark::WatermarkRecord& record, const MetafilePage& page, TextMeasurer& measurer,
                    Canvas& canvas, FileProbe& files);

}  // namespace overlay
