// Exports of the detections still to come, answering their family's
// refusal (13 or -1; no tilt, class or box; no list) until they are built.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/pixcores_api.h"

extern "C" {

// The result list pointer is not written, so it still holds what the caller put there. A caller
// should set it to null first and walk it only when the answer is not -1.
std::int32_t WINAPI GetMultiCropRectColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                          RectListElement**, std::uint32_t, const ImageRect*, std::uint32_t,
                                          std::uint32_t, float) {
  return -1;
}
// One parameter shorter than GetMultiCropRectColor and ending in a signed integer instead of a
// float. Under 32-bit stdcall the callee removes 36 bytes here against 40 there, so a pointer to
// one cannot stand in for the other.
std::int32_t WINAPI GetMultiCropRectColorEx(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                            RectListElement**, std::uint32_t, const ImageRect*, std::uint32_t,
                                            std::int32_t) {
  return -1;
}
std::int32_t WINAPI AutoMultiCropColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                       AutoCropRectListElement**, std::uint32_t, std::uint32_t, const ImageRect*,
                                       std::uint32_t, std::int32_t) {
  return -1;
}
// The argument is neither read nor freed, in step with the list exports above, which hand out no
// elements. A caller looping with p = DelRectListElement(p) until null stops after one call.
RectListElement* WINAPI DelRectListElement(RectListElement*) { return nullptr; }
AutoCropRectListElement* WINAPI DelAutoCropRectListElement(AutoCropRectListElement*) { return nullptr; }
// With a void result, the rectangle and the float are all a caller can read back. Both keep their
// earlier values, so they must be set before the call.
void WINAPI AutoCropColor(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, ImageRect*, float*,
                          std::uint32_t, const ImageRect*) {}
void WINAPI AutoCropColorEx(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, ImageRect*, float*,
                            std::uint32_t, const ImageRect*, const ImageRect*) {}
void WINAPI AutoCropColorPro(const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, ImageRect*, float*,
                             std::uint32_t, const ImageRect*, const ImageRect*, ImageRect*) {}
// Zero is also a valid angle, so the caller cannot tell this answer from that for a level page.
float WINAPI RotateAngleColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t, const ImageRect*) {
  return 0.0f;
}
float WINAPI RotateAngleGray(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t, const ImageRect*) {
  return 0.0f;
}
ImageRect WINAPI AutoDescreenColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, ImageRect*,
                                   std::uint32_t, std::uint32_t, const ImageRect*, std::uint32_t) {
  return ImageRect{0, 0, 0, 0};
}
// This one answers with a status code because its result is an unsigned byte, where -1 would turn
// into 255. The two integers behind the pointers stay as they were.
std::uint8_t WINAPI DetectLpiColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t*,
                                   std::int32_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::int32_t WINAPI AutoTypeColor(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, const ImageRect*,
                                  std::uint32_t) {
  return 0;
}
}  // extern "C"

// These checks cost nothing at run time. They stop the build when a definition above drifts from
// the pointer type that callers use.
static_assert(std::is_same_v<decltype(&GetMultiCropRectColor), PFN_GetMultiCropRectColor>);
static_assert(std::is_same_v<decltype(&GetMultiCropRectColorEx), PFN_GetMultiCropRectColorEx>);
static_assert(std::is_same_v<decltype(&AutoMultiCropColor), PFN_AutoMultiCropColor>);
static_assert(std::is_same_v<decltype(&DelRectListElement), PFN_DelRectListElement>);
static_assert(std::is_same_v<decltype(&DelAutoCropRectListElement), PFN_DelAutoCropRectListElement>);
static_assert(std::is_same_v<decltype(&AutoCropColor), PFN_AutoCropColor>);
static_assert(std::is_same_v<decltype(&AutoCropColorEx), PFN_AutoCropColorEx>);
static_assert(std::is_same_v<decltype(&AutoCropColorPro), PFN_AutoCropColorPro>);
static_assert(std::is_same_v<decltype(&RotateAngleColor), PFN_RotateAngleColor>);
static_assert(std::is_same_v<decltype(&RotateAngleGray), PFN_RotateAngleGray>);
static_assert(std::is_same_v<decltype(&AutoDescreenColor), PFN_AutoDescreenColor>);
static_assert(std::is_same_v<decltype(&DetectLpiColor), PFN_DetectLpiColor>);
static_assert(std::is_same_v<decltype(&AutoTypeColor), PFN_AutoTypeColor>);
