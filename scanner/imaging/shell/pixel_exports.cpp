// Exports of the pixel operations: inversion, mirrors, gray to 1 bit,
// truncation and pixel insertion.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/pipeline/process_state.h"
#include "scanner/imaging/core/pixel/pixel_ops.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pixrec::IPR_NO_MEMORY;
using pix::shell::Low8;
using pix::shell::Run;

extern "C" {

// The exports in this file follow one pattern: Run receives the export name, a status and a lambda
// that forwards to the core function. The lambda refers to the parameters of this call, so it must
// not outlive it. There is no width parameter; the core is told only the bytes per line and the
// number of lines.
std::uint8_t WINAPI InvertImg(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                              std::uint32_t lines, std::uint32_t bottomUp) {
  // The pix:: prefix is essential. Inside this function a bare InvertImg means the export, which
  // accepts the same five arguments, so dropping the prefix would compile and then recurse
  // endlessly.
  return Run<std::uint8_t>("InvertImg", IPR_NO_MEMORY,
                           [&] { return pix::InvertImg(src, dst, bytesPerLine, lines, Low8(bottomUp)); });
}

// Width travels next to bytesPerLine because a row may be padded. For 1-bit data, 100 pixels fill
// 13 bytes, and a row aligned to four bytes occupies 16, so neither value can be worked out from
// the other.
std::uint8_t WINAPI MirrorBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp) {
  return Run<std::uint8_t>("MirrorBW", IPR_NO_MEMORY,
                           [&] { return pix::MirrorBW(src, dst, bytesPerLine, width, lines, Low8(bottomUp)); });
}

std::uint8_t WINAPI MirrorGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                               std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp) {
  return Run<std::uint8_t>("MirrorGray", IPR_NO_MEMORY,
                           [&] { return pix::MirrorGray(src, dst, bytesPerLine, width, lines, Low8(bottomUp)); });
}

std::uint8_t WINAPI MirrorColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                std::uint32_t width, std::uint32_t lines, std::uint32_t bottomUp) {
  return Run<std::uint8_t>("MirrorColor", IPR_NO_MEMORY,
                           [&] { return pix::MirrorColor(src, dst, bytesPerLine, width, lines, Low8(bottomUp)); });
}

// The last argument is accepted but unnamed and not passed on. It has to stay in the list because
// the signature is compared with PFN_MirrorV below, and it gives the mirror exports with a width
// the same argument count.
std::uint8_t WINAPI MirrorV(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine, std::uint32_t width,
                            std::uint32_t lines, std::uint32_t) {
  return Run<std::uint8_t>("MirrorV", IPR_NO_MEMORY,
                           [&] { return pix::MirrorV(src, dst, bytesPerLine, width, lines); });
}

// The two rows need their own byte counts because the depth changes: 100 gray pixels take at least
// 100 bytes, while the same pixels at 1 bit take 13.
std::uint8_t WINAPI GrayToBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t dstBytesPerLine,
                             std::uint32_t threshold, std::uint32_t bottomUp) {
  return Run<std::uint8_t>("GrayToBW", IPR_NO_MEMORY, [&] {
    return pix::GrayToBW(src, dst, srcBytesPerLine, width, lines, dstBytesPerLine, Low8(threshold), Low8(bottomUp));
  });
}

// Has the same parameter types as GrayToBW, but the seventh value is a pattern and not a
// threshold. The compiler cannot tell when the two are confused.
std::uint8_t WINAPI GrayToHalftone(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                   std::uint32_t width, std::uint32_t lines, std::uint32_t dstBytesPerLine,
                                   std::uint32_t pattern, std::uint32_t bottomUp) {
  return Run<std::uint8_t>("GrayToHalftone", IPR_NO_MEMORY, [&] {
    // The halftone phase does not come from the caller. It is fetched on each call and handed to
    // the core as an extra last argument, so the core function takes nine arguments and the export
    // eight.
    return pix::GrayToHalftone(src, dst, srcBytesPerLine, width, lines, dstBytesPerLine, Low8(pattern), Low8(bottomUp),
                               pix::ProcessHalftonePhase());
  });
}

// Unlike the other exports here, dst follows the complete source description instead of coming
// second. Source and destination each have their own bytes per line, width and line count, and
// swapping the two groups of integers would still compile.
std::uint8_t WINAPI TruncateImg(const std::uint8_t* src, std::uint32_t srcBytesPerLine, std::uint32_t srcWidth,
                                std::uint32_t srcLines, std::uint32_t pixelType, std::uint32_t bottomUp,
                                std::uint8_t* dst, std::uint32_t dstBytesPerLine, std::uint32_t dstWidth,
                                std::uint32_t dstLines) {
  return Run<std::uint8_t>("TruncateImg", IPR_NO_MEMORY, [&] {
    return pix::TruncateImg(src, srcBytesPerLine, srcWidth, srcLines, Low8(pixelType), Low8(bottomUp), dst,
                            dstBytesPerLine, dstWidth, dstLines);
  });
}

// The array and its length are forwarded as given, so the caller must supply a count that matches
// the entries behind positions.
std::uint8_t WINAPI InsertPixel(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                std::uint32_t width, std::uint32_t lines, std::uint32_t count,
                                const std::uint32_t* positions) {
  return Run<std::uint8_t>("InsertPixel", IPR_NO_MEMORY,
                           [&] { return pix::InsertPixel(src, dst, bytesPerLine, width, lines, count, positions); });
}

}  // extern "C"

// Several exports here differ only in name, and these checks compare types alone. They prove each
// signature, not that an export forwards to the right core function.
static_assert(std::is_same_v<decltype(&InvertImg), PFN_InvertImg>);
static_assert(std::is_same_v<decltype(&MirrorBW), PFN_MirrorBW>);
static_assert(std::is_same_v<decltype(&MirrorGray), PFN_MirrorGray>);
static_assert(std::is_same_v<decltype(&MirrorColor), PFN_MirrorColor>);
static_assert(std::is_same_v<decltype(&MirrorV), PFN_MirrorV>);
static_assert(std::is_same_v<decltype(&GrayToBW), PFN_GrayToBW>);
static_assert(std::is_same_v<decltype(&GrayToHalftone), PFN_GrayToHalftone>);
static_assert(std::is_same_v<decltype(&TruncateImg), PFN_TruncateImg>);
static_assert(std::is_same_v<decltype(&InsertPixel), PFN_InsertPixel>);
