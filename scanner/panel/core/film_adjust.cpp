// The Film Adjust page's scenarios, renderings and thumbnails.
#include "scanner/panel/core/film_adjust.h"

#include <algorithm>
#include <cstring>


namespace panel {

// Draws the current job's area under the applied and the selected film scenario and scales each
// result into a thumbnail owned by the caller. Init must come first, since it stores the
// thumbnails and calls Recompute, which measures the area before rendering. Select redraws just
// the effect side, and Apply commits the selection and redraws the applied side. Outside
// RenderUnder the jobs hold the applied scenario.
void FitIntoThumbnail(const pixrec::ImageView& from, const pixrec::MutableImageView& to) {
  if (to.data == nullptr || to.width <= 0 || to.height <= 0) return;
  // Clearing before the source is checked leaves a black thumbnail when there is no picture, and
  // black bars beside a narrower one.
  std::memset(to.data, 0, static_cast<std::size_t>(to.bytesPerLine * to.height));
  if (from.data == nullptr || from.width <= 0 || from.height <= 0) return;
  const auto width = static_cast<std::int32_t>(from.width), height = static_cast<std::int32_t>(from.height);
  // The smaller ratio fits both sides: 200 x 100 into 100 x 100 gives 0.5, so 100 x 50, placed in
  // rows 25 to 74.
  const double s = std::min(static_cast<double>(to.width) / width, static_cast<double>(to.height) / height);
  const auto span = [s](std::int32_t room, std::int32_t size, std::int32_t* first, std::int32_t* last) {
    *first = static_cast<std::int32_t>((room - s * size + 1) / 2);
    *last = std::min(room, static_cast<std::int32_t>((room + s * size + 1) / 2));
  };
  std::int32_t top, bottom, left, right;
  span(static_cast<std::int32_t>(to.height), height, &top, &bottom);
  span(static_cast<std::int32_t>(to.width), width, &left, &right);
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::int32_t sy = std::min(height - 1, static_cast<std::int32_t>((y - top) / s));
    const std::uint8_t* source = from.Row(sy);
    std::uint8_t* row = to.Row(y);
    for (std::int32_t x = left; x < right; ++x) {
      const std::int32_t sx = std::min(width - 1, static_cast<std::int32_t>((x - left) / s));
      std::memcpy(row + 3 * x, source + 3 * sx, 3);
    }
  }
}

bool FilmAdjustModel::Init(const pixrec::MutableImageView& applied, const pixrec::MutableImageView& effect) {
  if (ctx_.Job(-1) == nullptr) return false;
  applied_ = selected_ = static_cast<std::uint16_t>(ctx_.GetJobOriginalType(-1));
  appliedThumb_ = applied;
  effectThumb_ = effect;
  Recompute();
  return true;
}

void FilmAdjustModel::MeasureArea() {
  std::int32_t a[4] = {0, 0, 0, 0};
  if (!GetJobAreaPixels(ctx_, a, -1)) std::memset(a, 0, sizeof a);
  left_ = a[0];
  top_ = a[1];
  // Clamped before the narrowing cast, so a reversed area becomes 0 and a huge one stops at 65535
  // instead of wrapping.
  width_ = static_cast<std::uint16_t>(std::clamp(a[2] - a[0], 0, 0xFFFF));
  height_ = static_cast<std::uint16_t>(std::clamp(a[3] - a[1], 0, 0xFFFF));
}

bool FilmAdjustModel::RenderUnder(int scenario, PanelImage& buffer) {
  if (!buffer.Make(width_, height_)) return false;
  const bool other = scenario != applied_;
  if (other) ctx_.SetJobOriginalType(scenario, -1, 1);
  RenderRequest r;
  r.left = left_;
  r.top = top_;
  r.width = width_;
  r.height = height_;
  r.buffer = buffer.view.data;
  r.bufferBytes = buffer.Bytes();
  r.jobTables = true;
  r.threshold = true;
  const bool drawn = renderer_.RenderPreview(r) == 1;
  // Restored before the result is examined, so a failed rendering also leaves the jobs under the
  // applied scenario.
  if (other) ctx_.SetJobOriginalType(applied_, -1, 1);
  if (!drawn) std::memset(buffer.view.data, 0, buffer.Bytes());
  return drawn;
}

void FilmAdjustModel::Fit(const PanelImage& buffer, const pixrec::MutableImageView& to) {
  FitIntoThumbnail(buffer.view, to);
}

void FilmAdjustModel::Recompute() {
  MeasureArea();
  RenderUnder(applied_, appliedBuffer_);
  // With equal scenarios one rendering serves both sides, so its pixels are copied.
  if (selected_ == applied_) {
    effectBuffer_.Free();
    if (effectBuffer_.Make(width_, height_) && appliedBuffer_.view.data)
      std::memcpy(effectBuffer_.view.data, appliedBuffer_.view.data, effectBuffer_.Bytes());
  } else {
    RenderUnder(selected_, effectBuffer_);
  }
  Fit(appliedBuffer_, appliedThumb_);
  Fit(effectBuffer_, effectThumb_);
}

bool FilmAdjustModel::Select(int scenario) {
  if (scenario < 0 || scenario >= kFilmScenarioCount || scenario == selected_) return false;
  selected_ = static_cast<std::uint16_t>(scenario);
  // Uses the area from the last Recompute; it is not measured again here.
  RenderUnder(selected_, effectBuffer_);
  Fit(effectBuffer_, effectThumb_);
  return true;
}

bool FilmAdjustModel::Apply() {
  if (selected_ == applied_) return false;
  ctx_.SetJobOriginalType(selected_, -1, 1);
  // Must precede RenderUnder, which would otherwise take the new scenario for a temporary one and
  // write the old one back.
  applied_ = selected_;
  RenderUnder(applied_, appliedBuffer_);
  Fit(appliedBuffer_, appliedThumb_);
  return true;
}

}  // namespace panel
