// What the pipeline's files share: one band's walk through its operations,
// once the pipeline has checked the call and made its buffers ready.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/filter/cpu_build.h"
#include "shared/image_process_info.h"

namespace pix {

struct PipelineOptions;

struct PipelineBand {
  std::uint8_t* src;  // the band's first byte (the source band is the work area)
  std::uint8_t* dst;  // the output's first byte
  ImageProcessInfo* info;
  const ImageProcessInfoEx* ex;  // null in the plain pipeline
  Build build;
  std::uint16_t flags;
  std::uint8_t bottomUp;  // 0 or 1
  std::uint8_t position;  // the one every operation gets
  std::uint32_t height;   // image lines
  std::uint32_t seen;     // lines the filter stage made before this band
  std::uint32_t slots;    // history slots H
  std::uint8_t* history;
  std::uint8_t* scratch;  // the scaled gray band before a 1-bit conversion
  const float* curve;     // IPF_LUM_CURVE table, or null
  const float* curveEx;   // IPF_LUM_CURVE_EX table, or null
  const PipelineOptions* options;
};

// The lines the filter stage makes of a band, and (with IPF_SCALE) those
// the scaling is given.
std::uint32_t FilterStageLines(const PipelineBand& band);
std::uint32_t ScaledSourceLines(const PipelineBand& band);

// Runs the band's operations and writes the output fields of the record.
// 0, or the result of the operation that failed.
std::uint8_t RunPipelineSteps(const PipelineBand& band);

}  // namespace pix
