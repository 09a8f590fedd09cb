// Exports of the luminance curves: parameters from histograms, the curve
// tables and their application to gray and colour pixels.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/tone/lum_curve.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;
using pix::shell::Run;

namespace {
// The answer for an escaping exception is the same code the core uses for missing memory. Run
// tests the final answer against that code, so an exception in one of these exports also leaves
// the debug line about memory.
constexpr std::int32_t kFailed = pixrec::IPR_NO_MEMORY;
}

extern "C" {

// channels is a word of which the low byte counts; the pointers pass through untested, so any
// check on them is up to the core.
std::int32_t WINAPI LumCurveParam(const std::int32_t* histograms, std::uint32_t channels, std::uint8_t* black,
                                  std::uint8_t* white, float* exponent, float* mix) {
  return Run<std::int32_t>("LumCurveParam", kFailed,
                           [&] { return pix::LumCurveParam(histograms, Low8(channels), black, white, exponent, mix); });
}

// Same parameter list as LumCurveParam with another core routine behind it. The lists must stay
// separate entries, since callers bind to the export by name.
std::int32_t WINAPI LumCurveParamEx(const std::int32_t* histograms, std::uint32_t channels, std::uint8_t* black,
                                    std::uint8_t* white, float* exponent, float* mix) {
  return Run<std::int32_t>("LumCurveParamEx", kFailed, [&] {
    return pix::LumCurveParamEx(histograms, Low8(channels), black, white, exponent, mix);
  });
}

// black and white come by value here, where LumCurveParam takes pointers to bytes. Both are cut to
// 0..255, so 256 would act as 0.
std::int32_t WINAPI LumCurveBuild(float* table, std::uint32_t bits, std::uint32_t black, std::uint32_t white,
                                  float exponent) {
  // bits is not cut to a byte like its neighbours; the core sees the full word.
  return Run<std::int32_t>("LumCurveBuild", kFailed,
                           [&] { return pix::LumCurveBuild(table, bits, Low8(black), Low8(white), exponent); });
}

// Takes a pointer to exponents in place of the single exponent and has no black or white argument.
std::int32_t WINAPI LumCurveBuildEx(float* table, std::uint32_t bits, const float* exponents) {
  return Run<std::int32_t>("LumCurveBuildEx", kFailed, [&] { return pix::LumCurveBuildEx(table, bits, exponents); });
}

// Source and destination share one bytesPerLine, so both buffers need the same line layout.
std::int32_t WINAPI PixelLumTuneGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                     std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                     const float* table) {
  return Run<std::int32_t>("PixelLumTuneGray", kFailed, [&] {
    return pix::PixelLumTuneGray(src, dst, bytesPerLine, width, lines, Low8(bottomUp), table);
  });
}

// The same operation under its extended name.
std::int32_t WINAPI PixelLumTuneGrayEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                       std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp,
                                       const float* table) {
  // Calls the very routine PixelLumTuneGray calls; there is no separate Ex version in the core.
  // The name is still its own, so a debug line shows which entry the caller used.
  return Run<std::int32_t>("PixelLumTuneGrayEx", kFailed, [&] {
    return pix::PixelLumTuneGray(src, dst, bytesPerLine, width, lines, Low8(bottomUp), table);
  });
}

// Where the gray version has an orientation byte, this one has layout, also cut to its low 8 bits.
// mix is one float for the call.
std::int32_t WINAPI PixelLumTuneColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                      std::uint32_t width, std::uint32_t lines, std::uint32_t layout,
                                      const float* table, float mix) {
  return Run<std::int32_t>("PixelLumTuneColor", kFailed, [&] {
    return pix::PixelLumTuneColor(src, dst, bytesPerLine, width, lines, Low8(layout), table, mix);
  });
}

// Differs from PixelLumTuneColor in taking mix by pointer. Since the two signatures are otherwise
// alike, a caller holding the wrong pointer type would pass a float where an address is expected.
std::int32_t WINAPI PixelLumTuneColorEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                        std::uint32_t width, std::uint32_t lines, std::uint32_t layout,
                                        const float* table, const float* mix) {
  return Run<std::int32_t>("PixelLumTuneColorEx", kFailed, [&] {
    return pix::PixelLumTuneColorEx(src, dst, bytesPerLine, width, lines, Low8(layout), table, mix);
  });
}

}  // extern "C"

// Ties each export to the pointer type callers use. This matters for pairs such as
// PixelLumTuneColor and PixelLumTuneColorEx, which differ in a single parameter.
static_assert(std::is_same_v<decltype(&LumCurveParam), PFN_LumCurveParam>);
static_assert(std::is_same_v<decltype(&LumCurveParamEx), PFN_LumCurveParamEx>);
static_assert(std::is_same_v<decltype(&LumCurveBuild), PFN_LumCurveBuild>);
static_assert(std::is_same_v<decltype(&LumCurveBuildEx), PFN_LumCurveBuildEx>);
static_assert(std::is_same_v<decltype(&PixelLumTuneGray), PFN_PixelLumTuneGray>);
static_assert(std::is_same_v<decltype(&PixelLumTuneGrayEx), PFN_PixelLumTuneGrayEx>);
static_assert(std::is_same_v<decltype(&PixelLumTuneColor), PFN_PixelLumTuneColor>);
static_assert(std::is_same_v<decltype(&PixelLumTuneColorEx), PFN_PixelLumTuneColorEx>);
