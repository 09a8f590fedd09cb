// The Film Adjust page's window-free side: the five film scenarios, the
// current job's area rendered under the applied and the selected scenario,
// and each rendering fitted into its thumbnail with its aspect kept.
#pragma once

#include <cstdint>
#include <memory>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/preview_render.h"
#include "shared/image_view.h"

namespace panel {

constexpr int kFilmScenarioCount = 5;
// The scenario names' strings, in the list's order; the index is the value
// the jobs hold.
constexpr int kFilmScenarioStrings[kFilmScenarioCount] = {82, 83, 84, 85, 86};

// Thumbnails are 24-bit bottom-up pictures the caller owns (a DIB
// section's bits).

// Clears `to` to black and draws `from` (bottom-up) into it
// nearest-neighbour, scaled to fit and centred.
void FitIntoThumbnail(const pixrec::ImageView& from, const pixrec::MutableImageView& to);

class FilmAdjustModel {
 public:
  explicit FilmAdjustModel(ScanContext& ctx) : ctx_(ctx), renderer_(ctx) {}

  // Reads the jobs' scenario as applied and selected and draws both
  // thumbnails. False when there is no current job.
  bool Init(const pixrec::MutableImageView& applied, const pixrec::MutableImageView& effect);
  // Both thumbnails again, from the current job's area now.
  void Recompute();
  // The list's new selection: the effect thumbnail shows it, the jobs keep
  // the applied scenario. False when nothing changed.
  bool Select(int scenario);
  // Writes the selected scenario into every job and draws the applied
  // thumbnail under it. False when it was applied already.
  bool Apply();

  int Applied() const { return applied_; }
  int Selected() const { return selected_; }
  std::int32_t AreaWidth() const { return width_; }
  std::int32_t AreaHeight() const { return height_; }

 private:
  void MeasureArea();
  // The area under `scenario` into `buffer`; every job holds the applied
  // scenario again afterwards.
  bool RenderUnder(int scenario, PanelImage& buffer);
  void Fit(const PanelImage& buffer, const pixrec::MutableImageView& to);

  ScanContext& ctx_;
  PreviewRenderer renderer_;
  std::uint16_t applied_ = 0, selected_ = 0;
  std::int32_t left_ = 0, top_ = 0;
  std::uint16_t width_ = 0, height_ = 0;
  PanelImage appliedBuffer_, effectBuffer_;
  pixrec::MutableImageView appliedThumb_, effectThumb_;
};

}  // namespace panel
