// Fitting of the automatic watermark to a page.
#include "printer/overlay/core/fit.h"

#include <algorithm>
#include <cmath>

#include "shared/clamped_math.h"

namespace overlay {
namespace {

// Finds the font size by trial: it starts at the largest size, makes, measures and deletes a font
// at each step, and stops at the first size that fits along the 45 degree diagonal. The last
// measured extent then gives the starting point and angle for the page's rotation. The record
// carries the state between the steps, so its height must be set before each measurement.
constexpr std::int32_t kLargestPoints = 800;
constexpr std::int32_t kPointStep = 2;
constexpr std::int64_t kExtentMargin = 100;
constexpr double kDegreesPerRadian = 57.29577951471995;

struct Fitted {
  std::int64_t cx = 0;
  std::int64_t cy = 0;
};

// The text's extent, plus the margin, at the record's current font.
Fitted MeasureText(const watermark::WatermarkRecord& record, TextMeasurer& measurer) {
  // Without a font this stays 0 x 0, and the result is the bare margin, 100 x 100.
  Extent extent;
  const std::uintptr_t font = measurer.CreateFont(record.font);
  if (font != 0) {
    extent = measurer.Measure(font, record.text, watermark::TextLength(record));
    measurer.DeleteFont(font);
  }
  return {extent.cx + kExtentMargin, extent.cy + kExtentMargin};
}

}  // namespace

int FitWatermarkToPage(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                       std::int32_t rotation, watermark::WatermarkRecord* record, TextMeasurer& measurer) {
  using qmath::ClampI32;
  using qmath::TruncI32;
  if (record == nullptr) return 0;
  // Widened before subtracting, so extreme coordinates cannot overflow.
  const std::int64_t w = std::int64_t{right} - left;
  const std::int64_t h = std::int64_t{bottom} - top;
  const bool turned = rotation == 90 || rotation == 270;
  const std::int64_t X = turned ? h : w;
  const std::int64_t Y = turned ? w : h;
  const std::int64_t m = std::min(X, Y);
  const std::int64_t dpi = measurer.ScreenDpiY();

  // 45 degrees whatever the page's proportions (0 or -135 for an empty or
  // inverted rectangle, where nothing fits).
  const double theta = std::atan2(static_cast<double>(X), static_cast<double>(X));
  const double sine = std::sin(theta);
  const double cosine = std::cos(theta);

  Fitted kept;
  for (std::int32_t points = kLargestPoints; points > 0; points -= kPointStep) {
    // At 96 dpi, 800 points give -1066; a negative height asks for character height rather than
    // cell height.
    record->font.height = ClampI32(-(points * dpi) / 72);
    kept = MeasureText(*record, measurer);
    const double cx = static_cast<double>(kept.cx);
    // The height left beside a text of this width. With X = 1000, Y = 2000 and cx = 800 it is
    // 1414.2 - 800, cut to 614.
    const std::int32_t limit = X < Y ? TruncI32((static_cast<double>(X) - cosine * cx) / sine)
                                     : TruncI32((static_cast<double>(Y) - sine * cx) / cosine);
    // If no size fits, the loop ends with the values for 2 points, which are still placed below.
    if (kept.cx < m && kept.cy < limit) break;
  }

  const double cx = static_cast<double>(kept.cx);
  const double cy = static_cast<double>(kept.cy);
  const std::int64_t degrees = TruncI32(theta * kDegreesPerRadian);
  // Centres the turned box: with X = 1000, Y = 2000, cx = 800 and cy = 200, x0 is 146 and y0 is
  // 1212.
  const std::int64_t x0 = TruncI32((static_cast<double>(X) - cx * cosine - cy * sine) * 0.5);
  const std::int64_t y0 = TruncI32((static_cast<double>(Y) + cx * sine - cy * sine) * 0.5);
  if (rotation == 90) {
    record->x = ClampI32(left + Y - y0);
    record->y = ClampI32(top + x0);
    record->angle = ClampI32(degrees);
  } else if (rotation == 270) {
    record->x = ClampI32(left + y0);
    record->y = ClampI32(top + X - x0);
    record->angle = ClampI32(degrees - 180);
  } else {
    record->x = ClampI32(left + x0);
    record->y = ClampI32(top + y0);
    // 45 degrees become 315, so the text climbs to the right.
    record->angle = ClampI32(360 - degrees);
  }
  return 1;
}

}  // namespace overlay
