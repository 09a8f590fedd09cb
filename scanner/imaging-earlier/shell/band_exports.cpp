// PixCore's band pipeline and scaling exports, on its own state object.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging-earlier/core/scale_extras.h"
#include "scanner/imaging-earlier/pixcore_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Gathers the loose export arguments into the one record the scalers take. The direction is
// reduced to exactly 1 or 0: only a Low8 result of 1 counts as bottom-up, and a result of 2
// becomes 0. The position also goes through Low8, but its value is kept as it is.
pix::ScaleBand Band(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                    std::uint32_t bandLines, std::uint32_t srcLines, std::uint32_t dstBytesPerLine,
                    std::uint32_t targetWidth, std::uint32_t targetLines, std::uint32_t bottomUp,
                    std::uint32_t position, const std::uint8_t* history) {
  return pix::ScaleBand{src,         dst,         srcBytesPerLine,            srcWidth,         bandLines, srcLines,
                        dstBytesPerLine, targetWidth, targetLines, Low8(bottomUp) == 1 ? std::uint8_t{1} : std::uint8_t{0},
                        Low8(position), history};
}

}  // namespace

extern "C" {

// The pipeline belongs to the object ProcessEarlyState returns, not to this call. The nullptr and
// the CallBuild result are supplied here because the exported signature has no arguments for them.
std::int32_t WINAPI DoImageProcess(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info) {
  return pix::shell::Run<std::int32_t>("DoImageProcess", pixrec::IPR_NO_MEMORY, [&] {
    return pixcore::ProcessEarlyState().pipeline.Run(src, dst, info, nullptr, pix::CallBuild());
  });
}

// Takes the lines in this band and the lines of the source as separate counts, with the caller's
// position telling which band this is. The work goes to the gray scaler held in the state object,
// so successive calls reach the same scaler member.
std::uint8_t WINAPI ScalingGray(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                                std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                                std::uint32_t bottomUp, std::uint32_t position, const std::uint8_t* history) {
  const pix::ScaleBand b = Band(src, dst, srcBytesPerLine, srcWidth, bandLines, srcLines, dstBytesPerLine,
                                targetWidth, targetLines, bottomUp, position, history);
  // The lambda holds b by reference, so it is usable only until this function returns and must not
  // be kept for later.
  return pix::shell::Run<std::uint8_t>("ScalingGray", pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::ProcessEarlyState().scaling.gray.Scale(b); });
}

// Follows the same route as ScalingGray but through the state's colour scaler, a separate member,
// so gray and colour calls do not go through the same scaler object.
std::uint8_t WINAPI ScalingColor(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                 std::uint32_t srcWidth, std::uint32_t bandLines, std::uint32_t srcLines,
                                 std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                                 std::uint32_t bottomUp, std::uint32_t position, const std::uint8_t* history) {
  const pix::ScaleBand b = Band(src, dst, srcBytesPerLine, srcWidth, bandLines, srcLines, dstBytesPerLine,
                                targetWidth, targetLines, bottomUp, position, history);
  return pix::shell::Run<std::uint8_t>("ScalingColor", pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::ProcessEarlyState().scaling.colour.Scale(b); });
}

// Passes srcLines both as the band's lines and as the source's lines, and marks the band
// BAND_SINGLE: the band is treated as the whole source. That is why this signature has no position
// argument, though it still accepts a history line.
std::uint8_t WINAPI ScalingGrayByBand(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                      std::uint32_t srcWidth, std::uint32_t srcLines, std::uint32_t dstBytesPerLine,
                                      std::uint32_t targetWidth, std::uint32_t targetLines, std::uint32_t bottomUp,
                                      const std::uint8_t* history) {
  const pix::ScaleBand b = Band(src, dst, srcBytesPerLine, srcWidth, srcLines, srcLines, dstBytesPerLine,
                                targetWidth, targetLines, bottomUp, pixrec::BAND_SINGLE, history);
  // A temporary scaler built for this call does the work, so the scalers in the state object are
  // not involved and a banded ScalingGray sequence can have calls to this export between its
  // bands.
  return pix::shell::Run<std::uint8_t>("ScalingGrayByBand", pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::EarlyScaler(1).ScaleAlone(b); });
}

// Differs from ScalingGrayByBand only in the scaler, constructed with 3 instead of 1, and in the
// name given to Run.
std::uint8_t WINAPI ScalingColorByBand(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                       std::uint32_t srcWidth, std::uint32_t srcLines, std::uint32_t dstBytesPerLine,
                                       std::uint32_t targetWidth, std::uint32_t targetLines, std::uint32_t bottomUp,
                                       const std::uint8_t* history) {
  const pix::ScaleBand b = Band(src, dst, srcBytesPerLine, srcWidth, srcLines, srcLines, dstBytesPerLine,
                                targetWidth, targetLines, bottomUp, pixrec::BAND_SINGLE, history);
  return pix::shell::Run<std::uint8_t>("ScalingColorByBand", pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::EarlyScaler(3).ScaleAlone(b); });
}

// Here srcLines is the band's height and totalLines the source's, so the two counts may differ
// although the band is marked BAND_SINGLE. No history is passed, and the last two parameters are
// unnamed because nothing reads them; they stay in the list to keep the exported signature.
std::uint8_t WINAPI ScalingColorNN(std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                   std::uint32_t srcWidth, std::uint32_t srcLines, std::uint32_t totalLines,
                                   std::uint32_t dstBytesPerLine, std::uint32_t targetWidth, std::uint32_t targetLines,
                                   std::uint32_t bottomUp, std::uint32_t, std::uint32_t) {
  const pix::ScaleBand b = Band(src, dst, srcBytesPerLine, srcWidth, srcLines, totalLines, dstBytesPerLine,
                                targetWidth, targetLines, bottomUp, pixrec::BAND_SINGLE, nullptr);
  return pix::shell::Run<std::uint8_t>("ScalingColorNN", pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::ScaleColorNearest(b); });
}

std::int32_t WINAPI GetScaleSrcByDst(std::uint32_t srcOrigin, std::uint32_t srcSize, std::uint32_t dstOrigin,
                                     std::uint32_t dstSize, std::uint32_t start, std::uint32_t end, std::int16_t* out,
                                     std::uint32_t flip) {
  // The 0 given to Guarded is the same value the null check returns; 1 is returned only after
  // SourceRectOf has come back.
  return qwin::Guarded<std::int32_t>("GetScaleSrcByDst", 0, [&] {
    if (out == nullptr) return 0;
    using pixcore::Unpack;
    // Each packed word is unpacked before the call, so a point with x = 3 and y = 2 arrives as
    // 0x00020003. Any nonzero flip counts as set, unlike bottomUp in the scaling exports, which
    // must be 1.
    pixcore::SourceRectOf(Unpack(srcOrigin), Unpack(srcSize), Unpack(dstOrigin), Unpack(dstSize), Unpack(start),
                          Unpack(end), flip != 0, out);
    return 1;
  });
}

}  // extern "C"

// These checks stop the build when an export's return type, parameter types or, on the 32-bit
// target, calling convention drifts from the published pointer type. They cannot notice two
// parameters of the same type changing places, so the order must be kept by hand.
static_assert(std::is_same_v<decltype(&DoImageProcess), PFN_DoImageProcess>);
static_assert(std::is_same_v<decltype(&ScalingGray), PFN_ScalingGray>);
static_assert(std::is_same_v<decltype(&ScalingColor), PFN_ScalingColor>);
static_assert(std::is_same_v<decltype(&ScalingGrayByBand), PFN_ScalingGrayByBand>);
static_assert(std::is_same_v<decltype(&ScalingColorByBand), PFN_ScalingColorByBand>);
static_assert(std::is_same_v<decltype(&ScalingColorNN), PFN_ScalingColorNN>);
static_assert(std::is_same_v<decltype(&GetScaleSrcByDst), PFN_GetScaleSrcByDst>);
