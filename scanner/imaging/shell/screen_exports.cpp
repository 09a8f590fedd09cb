// Exports of the screen frequency and document type detections.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/descreen/screen_detect.h"
#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

extern "C" {

// Passes three detections on colour images to the core: the descreening windows, the screen peak
// of a block and the document type. Each runs under a guard with a fallback of its own: an
// all-zero rectangle, kLpiTransformFailed or 0. The calls keep no state here and need no order
// among themselves.
ImageRect WINAPI AutoDescreenColor(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width,
                                   std::uint32_t lines, ImageRect* channelWindows, std::uint32_t windowLines,
                                   std::uint32_t windowWidth, const ImageRect* area, std::uint32_t bottomUp) {
  return qwin::Guarded<ImageRect>("AutoDescreenColor", ImageRect{0, 0, 0, 0}, [&] {
    // Only a narrowed value of exactly 1 counts as bottom-up; 2 would be taken as top-down.
    // AutoTypeColor below hands the number on instead.
    return pix::AutoDescreenColor(src, bytesPerLine, width, lines, channelWindows, windowLines, windowWidth, area,
                                  Low8(bottomUp) == 1);
  });
}

// The unnamed second parameter is accepted for the signature and ignored. Note that lines comes
// before width here, the reverse of the two neighbours.
std::uint8_t WINAPI DetectLpiColor(const std::uint8_t* block, std::uint32_t, std::uint32_t lines, std::uint32_t width,
                                   std::int32_t* peakRow, std::int32_t* peakColumn) {
  return pix::shell::Run<std::uint8_t>("DetectLpiColor", pix::kLpiTransformFailed, [&] {
    // The casts change only the signedness of the targets, which the aliasing rules allow, so the
    // core writes straight into the caller's variables.
    return pix::DetectLpiColor(block, lines, width, reinterpret_cast<std::uint32_t*>(peakRow),
                               reinterpret_cast<std::uint32_t*>(peakColumn));
  });
}

// A working map the heap refuses reads as "neither" (0), with a debug line.
std::int32_t WINAPI AutoTypeColor(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width,
                                  std::uint32_t lines, const ImageRect* area, std::uint32_t bottomUp) {
  return qwin::Guarded<std::int32_t>("AutoTypeColor", 0, [&] {
    const int type = pix::AutoTypeClass(src, bytesPerLine, width, lines, area, Low8(bottomUp));
    // The core's own no-memory code is turned into 0 here and does not reach the caller; other
    // results pass unchanged.
    if (type != pix::kClassifierNoMemory) return type;
    dbg::DebugPrint("AutoTypeColor: no working memory, %d\n", 10);
    return 0;
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&AutoDescreenColor), PFN_AutoDescreenColor>);
static_assert(std::is_same_v<decltype(&DetectLpiColor), PFN_DetectLpiColor>);
static_assert(std::is_same_v<decltype(&AutoTypeColor), PFN_AutoTypeColor>);
