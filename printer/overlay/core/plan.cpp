// The watermark metafile's page and drawing.
#include "printer/overlay/core/plan.h"

#include <algorithm>

#include "printer/overlay/core/fit.h"
#include "shared/clamped_math.h"

namespace overlay {
namespace {

// Turns device measurements into a page in pixels with a metafile frame in 0.01 mm, then draws a
// watermark record on a canvas according to its mode. Text and automatic marks share one drawing
// routine; the automatic one first has its record rewritten to fit the page. Images are checked
// and loaded before they are drawn. Scaling by the record's size happens only at drawing time.
constexpr std::int64_t kHundredthsPerMm = 100;

std::int32_t PixelsOf(std::int64_t hundredths_mm, std::int32_t resolution, std::int32_t size_mm) {
  const std::int64_t per = std::int64_t{size_mm} * kHundredthsPerMm;
  if (per == 0) return 0;
  // Multiplies before dividing to keep precision: 10500 on a device of 4960 pixels and 210 mm
  // gives 10500 x 4960 / 21000 = 2480.
  return qmath::ClampI32(hundredths_mm * resolution / per);
}

bool AcceptImage(const watermark::WatermarkRecord& record, FileProbe& files) {
  // The form of the path is tested first, so the probe is never asked about a path that fails it.
  return watermark::IsLocalImagePathForm(record) && files.Kind(record.imagePath) == FileKind::kFile;
}

bool DrawImage(const watermark::WatermarkRecord& record, Canvas& canvas) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Loading also supplies the width and height that are scaled below.
  if (!canvas.LoadImage(record.imagePath, &width, &height)) return false;
  canvas.DrawImage(static_cast<float>(record.opacity * 0.01), Scaled(width, record.size),
                   Scaled(height, record.size));
  return true;
}

}  // namespace

MetafilePage PageOfDevice(const DeviceCaps& caps) {
  MetafilePage page;
  page.width = caps.horzRes;
  page.height = caps.vertRes;
  page.frame[2] = static_cast<float>(std::int64_t{caps.horzSize} * kHundredthsPerMm);
  page.frame[3] = static_cast<float>(std::int64_t{caps.vertSize} * kHundredthsPerMm);
  return page;
}

MetafilePage PageOfRectangle(const DeviceCaps& caps, std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
  const std::int64_t w = std::int64_t{right} - left;
  const std::int64_t h = std::int64_t{bottom} - top;
  MetafilePage page;
  page.width = PixelsOf(w, caps.horzRes, caps.horzSize);
  page.height = PixelsOf(h, caps.vertRes, caps.vertSize);
  // Only the size is kept; the frame's origin stays at 0 wherever the rectangle lies.
  page.frame[2] = static_cast<float>(w);
  page.frame[3] = static_cast<float>(h);
  return page;
}

std::uint32_t TextArgb(std::int32_t opacity, std::uint32_t colorref) {
  // Opacity 50 gives 127, 150 is held at 255 and a negative value at 0.
  const std::int64_t alpha = std::clamp<std::int64_t>(std::int64_t{opacity} * 255 / 100, 0, 255);
  // A COLORREF keeps red in its low byte, the reverse of ARGB: 0x0000FF at opacity 50 becomes
  // 0x7FFF0000.
  const std::uint32_t red = colorref & 0xFF;
  const std::uint32_t green = (colorref >> 8) & 0xFF;
  const std::uint32_t blue = (colorref >> 16) & 0xFF;
  return static_cast<std::uint32_t>(alpha) << 24 | red << 16 | green << 8 | blue;
}

std::int32_t Scaled(std::int32_t value, std::int32_t size) {
  return qmath::ClampI32(std::int64_t{value} * size / 100);
}

void DrawPlacedText(const watermark::WatermarkRecord& record, Canvas& canvas) {
  canvas.TranslateWorld(static_cast<float>(record.x), static_cast<float>(record.y));
  canvas.RotateWorld(static_cast<float>(record.angle));
  // Scaling works on a copy, so drawing the same record again does not shrink or enlarge it twice.
  watermark::LogFont font = record.font;
  font.height = Scaled(font.height, record.size);
  font.width = Scaled(font.width, record.size);
  font.charSet = 0;
  canvas.DrawText(font, record.text, watermark::TextLength(record), TextArgb(record.opacity, record.color));
}

Drawn DrawWatermark(watermark::WatermarkRecord& record, const MetafilePage& page, TextMeasurer& measurer,
                    Canvas& canvas, FileProbe& files) {
  switch (record.mode) {
    case watermark::kModeText:
      DrawPlacedText(record, canvas);
      return Drawn::kText;
    case watermark::kModeImage:
      // Refused before the world is touched; an image that fails to load returns the same result
      // but leaves the transform in place.
      if (!AcceptImage(record, files)) return Drawn::kNothing;
      canvas.TranslateWorld(static_cast<float>(record.x), static_cast<float>(record.y));
      canvas.RotateWorld(static_cast<float>(record.angle));
      return DrawImage(record, canvas) ? Drawn::kImage : Drawn::kNothing;
    case watermark::kModeAuto:
      // Drawn as on a cell of pages per sheet: the size, place and angle
      // fitted to the page, so that an automatic watermark looks the same on
      // every kind of sheet.
      FitWatermarkToPage(0, 0, page.width, page.height, 0, &record, measurer);
      // Must follow the fit, which has just written height, position and angle into the record.
      // The record's size still scales the fitted font.
      DrawPlacedText(record, canvas);
      return Drawn::kText;
    default:
      return Drawn::kNothing;
  }
}

}  // namespace overlay
