// Exports of the band-wise scaling, each with its process-wide scaler.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/pipeline/process_state.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Scales one band of an image with the process-wide scaler of its pixel kind. Each export adds its
// own name and ScaleKind and passes its twelve arguments on unchanged; Scale packs them into a
// ScaleBand and runs the scaler under the guard, whose fallback is IPR_NO_MEMORY. The scaler is
// chosen by kind alone, so anything it keeps from one band to the next is shared by all calls of
// that kind, while black-and-white, gray and colour are requested separately.
std::uint8_t Scale(const char* name, pix::ScaleKind kind, std::uint8_t* src, std::uint8_t* dst,
                   std::uint32_t srcBytesPerLine, std::uint32_t srcWidth, std::uint32_t bandLines,
                   std::uint32_t srcLines, std::uint32_t dstBytesPerLine, std::uint32_t targetWidth,
                   std::uint32_t targetLines, std::uint32_t bottomUp, std::uint32_t bandPosition,
                   const std::uint8_t* prevLine) {
  // Filled by position, so the order here must follow the members of ScaleBand. bandLines and
  // srcLines stand side by side with the same type, and an exchange would compile.
  const pix::ScaleBand band{
      src,         dst,         srcBytesPerLine, srcWidth,           bandLines, srcLines, dstBytesPerLine,
      targetWidth, targetLines, Low8(bottomUp),  Low8(bandPosition), prevLine};
  // ProcessScaler is called inside the lambda so that a failure to obtain the scaler also ends in
  // the guard. The band lives on this stack frame and is used only during the call.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY, [&] { return pix::ProcessScaler(kind).Scale(band); });
}

}  // namespace

extern "C" {

// src is passed on as a pointer to writable bytes, so this signature does not promise that the
// source band stays unchanged; prevLine is read-only.
std::uint8_t WINAPI ScalingBW(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                              std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                              std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                              std::uint32_t bottomUp, std::uint32_t bandPosition, const std::uint8_t* prevLine) {
  return Scale("ScalingBW", pix::ScaleKind::kBW, src, dst, srcBytesPerLine, srcWidth, bandLines, srcLines,
               dstBytesPerLine, targetWidth, targetLines, bottomUp, bandPosition, prevLine);
}

std::uint8_t WINAPI ScalingGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                                std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                                std::uint32_t bottomUp, std::uint32_t bandPosition, const std::uint8_t* prevLine) {
  return Scale("ScalingGray", pix::ScaleKind::kGray, src, dst, srcBytesPerLine, srcWidth, bandLines, srcLines,
               dstBytesPerLine, targetWidth, targetLines, bottomUp, bandPosition, prevLine);
}

std::uint8_t WINAPI ScalingColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                 std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                                 std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                                 std::uint32_t bottomUp, std::uint32_t bandPosition, const std::uint8_t* prevLine) {
  return Scale("ScalingColor", pix::ScaleKind::kColor, src, dst, srcBytesPerLine, srcWidth, bandLines, srcLines,
               dstBytesPerLine, targetWidth, targetLines, bottomUp, bandPosition, prevLine);
}

}  // extern "C"

// Ties each export to the pointer type that callers bind with, so a changed signature has to be
// made in both places.
static_assert(std::is_same_v<decltype(&ScalingBW), PFN_ScalingBW>);
static_assert(std::is_same_v<decltype(&ScalingGray), PFN_ScalingGray>);
static_assert(std::is_same_v<decltype(&ScalingColor), PFN_ScalingColor>);
