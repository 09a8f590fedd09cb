// Exports of the band pipeline, the neighbourhood filters and the descreen,
// answering "bad parameter" (13) until they are built; GetExtraLineNum
// answers no look-ahead.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/pixcores_api.h"

extern "C" {

// The argument has no influence: a caller that adds the result to a band of 64 lines still gets
// 64.
std::int32_t WINAPI GetExtraLineNum(std::uint32_t) { return 0; }
// The info pointer is not followed, so null and filled structures get the same answer, and dst
// keeps its earlier contents. pipeline_exports.cpp defines the same extern "C" name, so a single
// binary can link only one of the two definitions.
std::int32_t WINAPI DoImageProcess(std::uint8_t*, std::uint8_t*, ImageProcessInfo*) { return pixrec::IPR_BAD_PARAM; }
// Shares its name with the definition in pipeline_exports.cpp too, so both Ex and plain versions
// have to be swapped together when a build changes from one file to the other.
std::int32_t WINAPI DoImageProcessEx(std::uint8_t*, std::uint8_t*, ImageProcessInfoEx*) {
  return pixrec::IPR_BAD_PARAM;
}
// The blur, sharpen, unsharp mask and MakeClear exports for whole images share this shape: two
// buffers, six integers, a byte pointer and a rectangle. Because the types are identical, the
// compiler cannot notice a mix-up between them; only the name tells them apart. The destination is
// not written, so a caller must check the result before using it.
std::uint8_t WINAPI BlurGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                             std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI BlurColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI SharpenGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI SharpenColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI UnsharpmaskGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI UnsharpmaskColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                     std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI MakeClearGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI MakeClearColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
// The median pair takes five integers where the blur family takes six. That makes nine parameters
// instead of ten, or 36 bytes of 32-bit stack instead of 40, so the two shapes cannot share one
// pointer type.
std::uint8_t WINAPI MedianGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI MedianColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t, std::uint32_t, std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
// The line variants take a single buffer and no separate destination. That buffer comes back
// unchanged, so a caller that ignores the result carries on with its original pixels.
std::uint8_t WINAPI BlurLine(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI SharpenLine(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
// The EX forms add a fourth integer to the three of BlurLine and SharpenLine, which is why they
// need pointer types of their own.
std::uint8_t WINAPI BlurLineEX(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI SharpenLineEX(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
// Twelve parameters, eight of them plain integers in a row. Swapping two of those in a call still
// compiles, so their order has to be checked by hand.
std::uint8_t WINAPI DescreenGray(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI DescreenColor(std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint8_t*, ImageRect*) {
  return pixrec::IPR_BAD_PARAM;
}

}  // extern "C"

// An extern "C" name does not carry the parameter types, so a wrong signature could still link.
// These comparisons catch it during compilation instead.
static_assert(std::is_same_v<decltype(&GetExtraLineNum), PFN_GetExtraLineNum>);
static_assert(std::is_same_v<decltype(&DoImageProcess), PFN_DoImageProcess>);
static_assert(std::is_same_v<decltype(&DoImageProcessEx), PFN_DoImageProcessEx>);
static_assert(std::is_same_v<decltype(&BlurGray), PFN_BlurGray>);
static_assert(std::is_same_v<decltype(&BlurColor), PFN_BlurColor>);
static_assert(std::is_same_v<decltype(&SharpenGray), PFN_SharpenGray>);
static_assert(std::is_same_v<decltype(&SharpenColor), PFN_SharpenColor>);
static_assert(std::is_same_v<decltype(&UnsharpmaskGray), PFN_UnsharpmaskGray>);
static_assert(std::is_same_v<decltype(&UnsharpmaskColor), PFN_UnsharpmaskColor>);
static_assert(std::is_same_v<decltype(&MakeClearGray), PFN_MakeClearGray>);
static_assert(std::is_same_v<decltype(&MakeClearColor), PFN_MakeClearColor>);
// Guards the shorter median shape: copying the six-integer list from a blur export would fail
// here.
static_assert(std::is_same_v<decltype(&MedianGray), PFN_MedianGray>);
static_assert(std::is_same_v<decltype(&MedianColor), PFN_MedianColor>);
static_assert(std::is_same_v<decltype(&BlurLine), PFN_BlurLine>);
static_assert(std::is_same_v<decltype(&SharpenLine), PFN_SharpenLine>);
// Holds the EX signatures to their extra integer, so they cannot be merged with the plain line
// exports unnoticed.
static_assert(std::is_same_v<decltype(&BlurLineEX), PFN_BlurLineEX>);
static_assert(std::is_same_v<decltype(&SharpenLineEX), PFN_SharpenLineEX>);
static_assert(std::is_same_v<decltype(&DescreenGray), PFN_DescreenGray>);
static_assert(std::is_same_v<decltype(&DescreenColor), PFN_DescreenColor>);
