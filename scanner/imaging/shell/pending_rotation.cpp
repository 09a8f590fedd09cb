// Exports of the rotations, the colour enhancement and the seam correction,
// answering "bad parameter" (13), or doing nothing, until they are built.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/pixcores_api.h"

extern "C" {

std::uint32_t WINAPI RotateBandImg(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return 0;
}
std::uint32_t WINAPI RotateDIBBandImg(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return 0;
}
std::uint32_t WINAPI RotateGrayBandImg(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                       std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return 0;
}
std::uint32_t WINAPI RotateGrayDIBBandImg(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                                          std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return 0;
}
// The float sits in eighth place, after five integers and before two more. The three Rotation90
// exports share this list and differ by name alone, and each leaves dst unwritten.
std::uint8_t WINAPI Rotation90BW(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI Rotation90Gray(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI Rotation90Color(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
// Nothing is reported back and the two sizes are not written. A caller that allocates a buffer
// from them must give them values beforehand, or it works with whatever the variables held.
void WINAPI GetRotateSize(std::uint32_t, std::uint32_t, std::uint32_t*, std::uint32_t*, float) {}
void WINAPI GetRotateSmallSize(std::uint32_t, std::uint32_t, std::uint32_t*, std::uint32_t*, float) {}
// Beyond the two sizes, this form has two signed integers to hand back. All four keep the caller's
// values.
void WINAPI GetRotateSmallSizeEx(std::uint32_t, std::uint32_t, std::uint32_t*, std::uint32_t*, std::int32_t*,
                                 std::int32_t*, float) {}
// The argument order differs from the other size functions: the non-const size pointers come first
// and the plain sizes after them. GetRotateSmallSizeEx also has seven parameters, 28 bytes on a
// 32-bit stack, so a count of arguments or bytes does not reveal a mix-up, while the types do.
void WINAPI GetRotateExternSize(std::uint32_t*, std::uint32_t*, std::uint32_t, std::uint32_t, float, std::int32_t*,
                                std::int32_t*) {}
// Eleven parameters: the list of Rotation90BW plus a closing byte pointer. The gray, colour and
// small variants without Ex use the same list, and in each of them that last buffer is left alone.
std::uint8_t WINAPI RotationBW(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationGray(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationColor(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationSmallGray(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t,
                                      std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationSmallColor(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                       std::uint32_t, std::uint32_t, float, std::uint32_t, std::uint32_t,
                                       std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
// The Ex forms have seven integers ahead of the float instead of five, which moves the float from
// eighth to tenth place and brings the total to thirteen. A call written for the shorter form
// cannot be converted by appending arguments at the end.
std::uint8_t WINAPI RotationSmallBWEx(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                      std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float, std::uint32_t,
                                      std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationSmallGrayEx(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                        std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float,
                                        std::uint32_t, std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI RotationSmallColorEx(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                                         std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                         float, std::uint32_t, std::uint32_t, std::uint8_t*) {
  return pixrec::IPR_BAD_PARAM;
}
// hue_exports.cpp defines this same extern "C" name with the same signature. Linking both into one
// binary would give a duplicate symbol, so a build has to choose one of them.
std::uint8_t WINAPI HueSaturation(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                  float, float, float, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
// Neither the pixels nor the text is read. With a void result and an unchanged buffer, the caller
// gets no sign of whether anything was done.
void WINAPI EnhanceSaturation(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const char*) {}
// Also works on one buffer without a result, so the row goes on to the next step exactly as it
// came in.
void WINAPI DenoiseRow(std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
// Source and destination are separate here, and the destination stays unwritten. The answer 13 is
// therefore the caller's cue to keep using the source.
std::uint8_t WINAPI EraseImageShiftGray(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t,
                                        std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}
std::uint8_t WINAPI EraseImageShiftColor(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                                         std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
  return pixrec::IPR_BAD_PARAM;
}

}  // extern "C"

// The comparison covers the result type as well, so changing these four from a 32-bit count to a
// byte status would stop the build.
static_assert(std::is_same_v<decltype(&RotateBandImg), PFN_RotateBandImg>);
static_assert(std::is_same_v<decltype(&RotateDIBBandImg), PFN_RotateDIBBandImg>);
static_assert(std::is_same_v<decltype(&RotateGrayBandImg), PFN_RotateGrayBandImg>);
static_assert(std::is_same_v<decltype(&RotateGrayDIBBandImg), PFN_RotateGrayDIBBandImg>);
// Pins the float in its place. If a caller passed the integer 90 in that stack slot, its bits
// would read as a float of about 1.3e-43, not as 90.
static_assert(std::is_same_v<decltype(&Rotation90BW), PFN_Rotation90BW>);
static_assert(std::is_same_v<decltype(&Rotation90Gray), PFN_Rotation90Gray>);
static_assert(std::is_same_v<decltype(&Rotation90Color), PFN_Rotation90Color>);
static_assert(std::is_same_v<decltype(&GetRotateSize), PFN_GetRotateSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSize), PFN_GetRotateSmallSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSizeEx), PFN_GetRotateSmallSizeEx>);
// The check that matters most among the size functions, since it fixes the pointers-first order
// that sets this one apart.
static_assert(std::is_same_v<decltype(&GetRotateExternSize), PFN_GetRotateExternSize>);
static_assert(std::is_same_v<decltype(&RotationBW), PFN_RotationBW>);
static_assert(std::is_same_v<decltype(&RotationGray), PFN_RotationGray>);
static_assert(std::is_same_v<decltype(&RotationColor), PFN_RotationColor>);
static_assert(std::is_same_v<decltype(&RotationSmallGray), PFN_RotationSmallGray>);
static_assert(std::is_same_v<decltype(&RotationSmallColor), PFN_RotationSmallColor>);
// Keeps the thirteen-parameter Ex lists separate from the eleven-parameter ones.
static_assert(std::is_same_v<decltype(&RotationSmallBWEx), PFN_RotationSmallBWEx>);
static_assert(std::is_same_v<decltype(&RotationSmallGrayEx), PFN_RotationSmallGrayEx>);
static_assert(std::is_same_v<decltype(&RotationSmallColorEx), PFN_RotationSmallColorEx>);
// The same comparison stands in hue_exports.cpp, so either definition offers callers an identical
// interface.
static_assert(std::is_same_v<decltype(&HueSaturation), PFN_HueSaturation>);
static_assert(std::is_same_v<decltype(&EnhanceSaturation), PFN_EnhanceSaturation>);
static_assert(std::is_same_v<decltype(&DenoiseRow), PFN_DenoiseRow>);
static_assert(std::is_same_v<decltype(&EraseImageShiftGray), PFN_EraseImageShiftGray>);
static_assert(std::is_same_v<decltype(&EraseImageShiftColor), PFN_EraseImageShiftColor>);
