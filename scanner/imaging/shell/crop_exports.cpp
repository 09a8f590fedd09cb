// Exports of the automatic crops, the multi-crop detections and their list
// releases.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/crop/auto_crop.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// View for the single crops, whose sizes are signed. The flag is compared with 1 after the cut to
// a byte: 0x101 means bottom-up, while 2 does not.
pixrec::ImageView Picture(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t lines,
                          std::uint32_t bottomUp) {
  return pixrec::ImageView{image, bytesPerLine, width, lines, Low8(bottomUp) == 1};
}

// The same view for the multi-crop exports, whose sizes are unsigned. The two are kept apart so
// that no size changes sign on the way: a word of 0xFFFFFFFF arrives at Picture as -1 but here as
// 4294967295.
pixrec::ImageView MultiPicture(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                               std::uint32_t lines, std::uint32_t bottomUp) {
  return pixrec::ImageView{image, bytesPerLine, width, lines, Low8(bottomUp) == 1};
}

}  // namespace

extern "C" {

// The crops report only through their results; without somewhere to write
// them they do nothing.
void WINAPI AutoCropColor(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t lines,
                          ImageRect* box, float* angle, std::uint32_t bottomUp, const ImageRect* area) {
  // The core returns its result by value and the caller's box and angle are written afterwards, so
  // an exception inside the detection leaves both as they were.
  qwin::GuardedVoid("AutoCropColor", [&] {
    // Both pointers are tested before any work, so a call lacking one of them does not write the
    // other either. The image and area go to the core as given.
    if (box == nullptr || angle == nullptr) return;
    const pix::CropResult r = pix::AutoCropColor(Picture(image, bytesPerLine, width, lines, bottomUp), area);
    *box = r.box;
    *angle = r.angle;
  });
}

// Adds a second rectangle, limit, to the arguments of AutoCropColor; area and limit have the same
// type, so their order in the core call has to be kept by hand.
void WINAPI AutoCropColorEx(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                            std::int32_t lines, ImageRect* box, float* angle, std::uint32_t bottomUp,
                            const ImageRect* area, const ImageRect* limit) {
  qwin::GuardedVoid("AutoCropColorEx", [&] {
    if (box == nullptr || angle == nullptr) return;
    const pix::CropResult r = pix::AutoCropColorEx(Picture(image, bytesPerLine, width, lines, bottomUp), area, limit);
    *box = r.box;
    *angle = r.angle;
  });
}

void WINAPI AutoCropColorPro(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                             std::int32_t lines, ImageRect* box, float* angle, std::uint32_t bottomUp,
                             const ImageRect* area, const ImageRect* limit, ImageRect* secondBox) {
  // Takes the arguments of AutoCropColorEx but calls its own core routine, and also hands out the
  // second box of the result.
  qwin::GuardedVoid("AutoCropColorPro", [&] {
    // secondBox is as mandatory as the others: without it neither box nor angle is written. A
    // caller with no use for it should call AutoCropColorEx.
    if (box == nullptr || angle == nullptr || secondBox == nullptr) return;
    const pix::CropResult r = pix::AutoCropColorPro(Picture(image, bytesPerLine, width, lines, bottomUp), area, limit);
    *box = r.box;
    *angle = r.angle;
    *secondBox = r.second;
  });
}

// Detects several crops and hands them out through head, which goes to the core untouched. The
// elements are of the type that DelRectListElement takes.
std::int32_t WINAPI GetMultiCropRectColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                          std::uint32_t lines, RectListElement** head, std::uint32_t bottomUp,
                                          const ImageRect* rect, std::uint32_t levelLimit, std::uint32_t spreadLimit,
                                          float gamma) {
  // An exception answers 0, not a result code as in the curve exports, and no debug line for
  // missing memory is added here.
  return qwin::Guarded<std::int32_t>("GetMultiCropRectColor", 0, [&] {
    // The two limits are cut to bytes, so 255 is the largest that gets through: 256 becomes 0.
    // gamma passes unchanged.
    return pix::GetMultiCropRectColor(MultiPicture(image, bytesPerLine, width, lines, bottomUp), head, rect,
                                      Low8(levelLimit), Low8(spreadLimit), gamma);
  });
}

// Fills the same kind of list as GetMultiCropRectColor, but is steered by one gradient limit, cut
// to a byte, and by dpi, which keeps its full signed word.
std::int32_t WINAPI GetMultiCropRectColorEx(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                            std::uint32_t lines, RectListElement** head, std::uint32_t bottomUp,
                                            const ImageRect* rect, std::uint32_t gradientLimit, std::int32_t dpi) {
  return qwin::Guarded<std::int32_t>("GetMultiCropRectColorEx", 0, [&] {
    return pix::GetMultiCropRectColorEx(MultiPicture(image, bytesPerLine, width, lines, bottomUp), head, rect,
                                        Low8(gradientLimit), dpi);
  });
}

// Works with AutoCropRectListElement, a different list type from the two exports above, so its
// elements belong to DelAutoCropRectListElement and not to DelRectListElement.
std::int32_t WINAPI AutoMultiCropColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                       std::uint32_t lines, AutoCropRectListElement** head, std::uint32_t bottomUp,
                                       std::uint32_t flags, const ImageRect* rect, std::uint32_t edgeBase,
                                       std::int32_t dpi) {
  return qwin::Guarded<std::int32_t>("AutoMultiCropColor", 0, [&] {
    // Just bits 0 to 7 of flags reach the core: 0x0103 arrives as 0x03. A new flag above bit 7
    // would be lost here without any sign.
    return pix::AutoMultiCropColor(MultiPicture(image, bytesPerLine, width, lines, bottomUp), head, Low8(flags), rect,
                                   Low8(edgeBase), dpi);
  });
}

// Passes on the pointer the core returns. Null is also the answer when an exception was caught, so
// null alone does not tell the two cases apart.
RectListElement* WINAPI DelRectListElement(RectListElement* element) {
  return qwin::Guarded<RectListElement*>("DelRectListElement", nullptr, [&] { return pix::DelRectElement(element); });
}

// Counterpart for the lists of AutoMultiCropColor, with the same null answer on an exception.
AutoCropRectListElement* WINAPI DelAutoCropRectListElement(AutoCropRectListElement* element) {
  return qwin::Guarded<AutoCropRectListElement*>("DelAutoCropRectListElement", nullptr,
                                                 [&] { return pix::DelAutoCropElement(element); });
}

}  // extern "C"

// These checks compare whole function types, return type and parameters included, with the PFN_
// types of pixcores_api.h. A changed signature then stops the build instead of upsetting the stack
// or the arguments of callers that use the pointer type.
static_assert(std::is_same_v<decltype(&AutoCropColor), PFN_AutoCropColor>);
static_assert(std::is_same_v<decltype(&AutoCropColorEx), PFN_AutoCropColorEx>);
static_assert(std::is_same_v<decltype(&AutoCropColorPro), PFN_AutoCropColorPro>);
static_assert(std::is_same_v<decltype(&GetMultiCropRectColor), PFN_GetMultiCropRectColor>);
static_assert(std::is_same_v<decltype(&GetMultiCropRectColorEx), PFN_GetMultiCropRectColorEx>);
static_assert(std::is_same_v<decltype(&AutoMultiCropColor), PFN_AutoMultiCropColor>);
static_assert(std::is_same_v<decltype(&DelRectListElement), PFN_DelRectListElement>);
static_assert(std::is_same_v<decltype(&DelAutoCropRectListElement), PFN_DelAutoCropRectListElement>);
