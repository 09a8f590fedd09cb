// Exports of the photo, text and film region detection, its list release
// and the operation-code dispatcher.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/dispatch/dispatcher.h"
#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Each export forwards its arguments to one pix function inside a guard, which is given the
// export's name and a fallback result. The 32-bit words of the C interface are narrowed on the
// way, so an operation code of 0x10005 reaches the dispatcher as 5. Both operation exports end in
// the same DispatchOperation and differ only in the info record they hand over. The region list
// that detection returns through head is released by the two Del exports.
std::uint16_t Low16(std::uint32_t word) { return static_cast<std::uint16_t>(word & 0xFFFF); }

}  // namespace

extern "C" {

// No memory answers 0 with the head left null, as the detection itself does.
std::int32_t WINAPI AutoDetectInfoColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                        std::uint32_t lines, AutoDetectInfoRectListElement** head,
                                        std::uint32_t bottomUp, std::uint32_t flags, const ImageRect* rect,
                                        std::uint32_t edgeBase, std::int32_t dpi) {
  return qwin::Guarded<std::int32_t>("AutoDetectInfoColor", 0, [&] {
    return pix::AutoDetectInfoColor(image, bytesPerLine, width, lines, head, Low8(bottomUp), Low8(flags), rect,
                                    Low8(edgeBase), dpi);
  });
}

AutoDetectInfoRectListElement* WINAPI DelAutoDetectInfoRectListElement(AutoDetectInfoRectListElement* element) {
  return qwin::Guarded<AutoDetectInfoRectListElement*>("DelAutoDetectInfoRectListElement", nullptr,
                                                       [&] { return pix::DelRegionElement(element); });
}

// The head comes by value, so the caller's own variable still holds the old address afterwards and
// must not be followed again.
void WINAPI DelAutoDetectInfoList(AutoDetectInfoRectListElement* head) {
  qwin::GuardedVoid("DelAutoDetectInfoList", [&] { pix::DelRegionList(head); });
}

std::int32_t WINAPI DoIPSpecific(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, std::uint32_t code,
                                 std::uint32_t size, void* params) {
  return pix::shell::Run<std::int32_t>("DoIPSpecific", pixrec::IPR_NO_MEMORY, [&] {
    // A plain record has no extended part: the dispatcher gets null for it, and false to say so.
    return pix::DispatchOperation(src, dst, info, nullptr, false, Low16(code), Low16(size), params);
  });
}

std::int32_t WINAPI DoIPSpecificEx(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfoEx* info, std::uint32_t code,
                                   std::uint32_t size, void* params) {
  return pix::shell::Run<std::int32_t>("DoIPSpecificEx", pixrec::IPR_NO_MEMORY, [&] {
    // The plain record is a member of the extended one. The null test comes first because no
    // member address may be formed from a null pointer; true still marks the call as extended when
    // both pointers are null.
    return pix::DispatchOperation(src, dst, info != nullptr ? &info->info : nullptr, info, true, Low16(code),
                                  Low16(size), params);
  });
}

}  // extern "C"

// The build stops here when an export and its pointer type in the API header drift apart.
static_assert(std::is_same_v<decltype(&DoIPSpecific), PFN_DoIPSpecific>);
static_assert(std::is_same_v<decltype(&DoIPSpecificEx), PFN_DoIPSpecificEx>);
static_assert(std::is_same_v<decltype(&AutoDetectInfoColor), PFN_AutoDetectInfoColor>);
static_assert(std::is_same_v<decltype(&DelAutoDetectInfoRectListElement), PFN_DelAutoDetectInfoRectListElement>);
static_assert(std::is_same_v<decltype(&DelAutoDetectInfoList), PFN_DelAutoDetectInfoList>);
