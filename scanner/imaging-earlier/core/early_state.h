// The earlier build's process-wide state object: its scalers (which its
// band pipeline uses), its band pipeline with the earlier options, and
// its rotations' line counts. One image at a time per family.
#pragma once

#include <cstdint>

#include "scanner/imaging-earlier/core/early_rotation.h"
#include "scanner/imaging-earlier/core/early_scaler.h"
#include "scanner/imaging/core/pipeline/pipeline.h"
#include "scanner/imaging/core/rotate/rotation_state.h"

namespace pixcore {

// The earlier build's descreen filter choice (filter by resolution class
// and screen class).
extern const pix::DescreenTable kEarlyDescreenTable;

class EarlyScaling final : public pix::BandScaling {
 public:
  std::uint8_t Scale(pix::ScaleKind kind, const pix::ScaleBand& band) override {
    return (kind == pix::ScaleKind::kColor ? colour : gray).Scale(band);
  }
  EarlyScaler gray{1};
  EarlyScaler colour{3};
};

pix::PipelineOptions EarlyPipelineOptions(pix::BandScaling* scaling);

struct EarlyState {
  EarlyState() : pipeline(EarlyPipelineOptions(&scaling)) {}
  EarlyState(const EarlyState&) = delete;
  EarlyState& operator=(const EarlyState&) = delete;

  EarlyScaling scaling;
  pix::Pipeline pipeline;
  Turners gray{pix::ProcessQuarterTurner(1), 1};
  Turners colour{pix::ProcessQuarterTurner(2), 2};
};

EarlyState& ProcessEarlyState();

// TPOPositiveAutoRegionAlder for 60-dpi previews only: -2 for a null image
// or frame array, another resolution, lines shorter than 3 bytes a pixel,
// or a preview under 480 x 600; else the frames written.
std::int32_t EarlyPositiveFramesAlder(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                      std::uint32_t height, std::int32_t dpi, ImageRect* frames, std::uint8_t bottomUp);

}  // namespace pixcore
