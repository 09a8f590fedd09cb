// Exports of the rotations by any angle: the four box functions and the
// full, inner and requested-size rotations, each with its process-wide line
// count.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging/core/rotate/rotation_state.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Answers how large a rotated image becomes and rotates images band by band, at full, inner or
// requested size. The size exports turn the angle into a box and store it through pointers that
// may mostly be null, which is what Put is for. The rotation exports pack their arguments into a
// RotateBand with BandOf and pass it with a pixel type to Rotate or RotateRequested. These fetch
// the process-wide turners for that type and run under the guard. No argument names the image a
// band belongs to, so whatever a turner keeps between calls goes by pixel type and kind of
// rotation.
template <typename T>
void Put(T* to, T value) {
  if (to != nullptr) *to = value;
}

// A size function's answer; a non-finite angle gives an all-zero box.
template <typename Make>
pix::RotateBox BoxOf(float angle, Make&& make) {
  pix::Turn turn;
  // The turn is read only after TurnOfAngle has answered true; otherwise make is never called and
  // the box functions see no unusable turn.
  if (!pix::TurnOfAngle(angle, &turn)) return {0, 0, 0, 0};
  return make(turn);
}

// Width and height are stored independently, so a caller interested in one of them may pass null
// for the other.
void PutSize(const pix::RotateBox& box, std::uint32_t* outWidth, std::uint32_t* outHeight) {
  Put(outWidth, static_cast<std::uint32_t>(box.width));
  Put(outHeight, static_cast<std::uint32_t>(box.height));
}

pix::RotateBand BandOf(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                       std::uint32_t width, std::uint32_t lines, std::uint32_t height, std::uint32_t dstBytesPerLine,
                       std::uint32_t bottomUp, std::uint32_t position, std::uint8_t* carry) {
  // The values are matched to the members by position, and most neighbours are plain 32-bit
  // counts: two swapped arguments would still compile. The carry pointer stands outside the inner
  // braces because it belongs to RotateBand itself and not to the nested record.
  return {{src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, Low8(bottomUp), Low8(position)}, carry};
}

// The full and inner rotations, right angles by Rotation90 of the same type.
std::uint8_t Rotate(const char* name, bool inner, std::uint8_t type, const pix::RotateBand& band, float angle) {
  // The turners are fetched inside the guarded call, so a failure while getting one is handled
  // like a failure of the rotation itself.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY, [&] {
    // Both branches below need the quarter turner, and both get it from the same function for the
    // type; the full and inner turners come from separate ones.
    pix::QuarterTurner& quarter = pix::ProcessQuarterTurner(type);
    return inner ? pix::RotateInner(band, angle, pix::ProcessInnerTurner(type), quarter)
                 : pix::RotateFull(band, angle, pix::ProcessFullTurner(type), quarter);
  });
}

// Works like Rotate, but the caller dictates the box. It takes a requested and a clipped turner in
// place of the quarter turner, and boxWidth and boxHeight travel beside the band because
// RotateBand has no place for them here.
std::uint8_t RotateRequested(const char* name, std::uint8_t type, const pix::RotateBand& band,
                             std::uint32_t boxWidth, std::uint32_t boxHeight, float angle) {
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY, [&] {
    return pix::RotateRequested(band, boxWidth, boxHeight, angle, pix::ProcessRequestedTurner(type),
                                pix::ProcessClippedTurner(type));
  });
}

}  // namespace

extern "C" {

// An infinite or NaN angle stores 0 in both outputs instead of leaving them as they were, so a
// caller can recognise it by the empty size.
void WINAPI GetRotateSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                          std::uint32_t* outHeight, float angle) {
  qwin::GuardedVoid("GetRotateSize", [&] {
    PutSize(BoxOf(angle, [&](const pix::Turn& t) { return pix::FullBox(width, height, t); }), outWidth, outHeight);
  });
}

// Takes the same path as GetRotateSize with InnerBox as the measure, including the 0 by 0 answer
// for a non-finite angle.
void WINAPI GetRotateSmallSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                               std::uint32_t* outHeight, float angle) {
  qwin::GuardedVoid("GetRotateSmallSize", [&] {
    PutSize(BoxOf(angle, [&](const pix::Turn& t) { return pix::InnerBox(width, height, t); }), outWidth, outHeight);
  });
}

// boxWidth and boxHeight are both input and output: the caller puts the requested size in them and
// finds the resulting size there afterwards. A second call for the same request has to set them
// again, or it starts from the first answer.
void WINAPI GetRotateSmallSizeEx(std::uint32_t width, std::uint32_t height, std::uint32_t* boxWidth,
                                 std::uint32_t* boxHeight, std::int32_t* offX, std::int32_t* offY, float angle) {
  qwin::GuardedVoid("GetRotateSmallSizeEx", [&] {
    // Both are read as the request, so neither can be optional. If one is null the call ends with
    // nothing written, the offsets included.
    if (boxWidth == nullptr || boxHeight == nullptr) return;
    // The box is complete before anything is stored. The lambda reads the request through the very
    // pointers that PutSize then overwrites, so this order has to stay.
    const pix::RotateBox box = BoxOf(
        angle, [&](const pix::Turn& t) { return pix::RequestedBox(width, height, *boxWidth, *boxHeight, t); });
    PutSize(box, boxWidth, boxHeight);
    // Each offset is optional by itself, unlike in GetRotateExternSize. A non-finite angle stores
    // 0 here too.
    Put(offX, box.offX);
    Put(offY, box.offY);
  });
}

void WINAPI GetRotateExternSize(std::uint32_t* outerWidth, std::uint32_t* outerHeight, std::uint32_t width,
                                std::uint32_t height, float angle, std::int32_t* offX, std::int32_t* offY) {
  qwin::GuardedVoid("GetRotateExternSize", [&] {
    // The results go into zeroed locals first, so ExternBox gets valid size pointers even when the
    // caller passes null for a size.
    std::uint32_t w = 0, h = 0;
    std::int32_t x = 0, y = 0;
    // The offsets come as a pair or not at all. With only offX given, ExternBox receives null for
    // both and *offX keeps its old value.
    const bool offsets = offX != nullptr && offY != nullptr;
    // The angle goes in as it came, without the TurnOfAngle check of BoxOf, so a non-finite one is
    // left to ExternBox.
    pix::ExternBox(width, height, angle, &w, &h, offsets ? &x : nullptr, offsets ? &y : nullptr);
    Put(outerWidth, w);
    Put(outerHeight, h);
    if (offsets) {
      *offX = x;
      *offY = y;
    }
  });
}

std::uint8_t WINAPI RotationBW(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                               std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                               std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                               std::uint32_t position, std::uint8_t* carry) {
  // The false asks for the full rotation. The string names the export to the guard and has no
  // influence on the pixels.
  return Rotate("RotationBW", false, pixrec::PIXEL_BW,
                BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry),
                angle);
}

std::uint8_t WINAPI RotationGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                 std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                 std::uint32_t position, std::uint8_t* carry) {
  return Rotate("RotationGray", false, pixrec::PIXEL_GRAY,
                BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry),
                angle);
}

std::uint8_t WINAPI RotationColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                  std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                  std::uint32_t position, std::uint8_t* carry) {
  return Rotate("RotationColor", false, pixrec::PIXEL_COLOR,
                BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry),
                angle);
}

// The true passed on selects the inner rotation; the parameter list is that of RotationGray, so
// only the name and this flag differ between the two.
std::uint8_t WINAPI RotationSmallGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                      std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                      std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                      std::uint32_t position, std::uint8_t* carry) {
  return Rotate("RotationSmallGray", true, pixrec::PIXEL_GRAY,
                BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry),
                angle);
}

std::uint8_t WINAPI RotationSmallColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                       std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                       std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                       std::uint32_t position, std::uint8_t* carry) {
  return Rotate("RotationSmallColor", true, pixrec::PIXEL_COLOR,
                BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry),
                angle);
}

// The box size sits between dstBytesPerLine and angle, so this list is not simply the one of
// RotationBW with two values added at the end. The same holds for the gray and colour variants
// below.
std::uint8_t WINAPI RotationSmallBWEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                      std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                      std::uint32_t dstBytesPerLine, std::uint32_t boxWidth, std::uint32_t boxHeight,
                                      float angle, std::uint32_t bottomUp, std::uint32_t position,
                                      std::uint8_t* carry) {
  return RotateRequested(
      "RotationSmallBWEx", pixrec::PIXEL_BW,
      BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry), boxWidth,
      boxHeight, angle);
}

std::uint8_t WINAPI RotationSmallGrayEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                        std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                        std::uint32_t dstBytesPerLine, std::uint32_t boxWidth,
                                        std::uint32_t boxHeight, float angle, std::uint32_t bottomUp,
                                        std::uint32_t position, std::uint8_t* carry) {
  // Only the name and the pixel type differ from the black-and-white variant; the type picks both
  // turners in RotateRequested.
  return RotateRequested(
      "RotationSmallGrayEx", pixrec::PIXEL_GRAY,
      BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry), boxWidth,
      boxHeight, angle);
}

std::uint8_t WINAPI RotationSmallColorEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                         std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                         std::uint32_t dstBytesPerLine, std::uint32_t boxWidth,
                                         std::uint32_t boxHeight, float angle, std::uint32_t bottomUp,
                                         std::uint32_t position, std::uint8_t* carry) {
  return RotateRequested(
      "RotationSmallColorEx", pixrec::PIXEL_COLOR,
      BandOf(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry), boxWidth,
      boxHeight, angle);
}

}  // extern "C"

// These checks compare types only. A float angle moved among the integers stops the build, but two
// exchanged std::uint32_t parameters, such as width and lines, have the same signature and pass
// unnoticed.
static_assert(std::is_same_v<decltype(&GetRotateSize), PFN_GetRotateSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSize), PFN_GetRotateSmallSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSizeEx), PFN_GetRotateSmallSizeEx>);
static_assert(std::is_same_v<decltype(&GetRotateExternSize), PFN_GetRotateExternSize>);
static_assert(std::is_same_v<decltype(&RotationBW), PFN_RotationBW>);
static_assert(std::is_same_v<decltype(&RotationGray), PFN_RotationGray>);
static_assert(std::is_same_v<decltype(&RotationColor), PFN_RotationColor>);
static_assert(std::is_same_v<decltype(&RotationSmallGray), PFN_RotationSmallGray>);
static_assert(std::is_same_v<decltype(&RotationSmallColor), PFN_RotationSmallColor>);
static_assert(std::is_same_v<decltype(&RotationSmallBWEx), PFN_RotationSmallBWEx>);
static_assert(std::is_same_v<decltype(&RotationSmallGrayEx), PFN_RotationSmallGrayEx>);
static_assert(std::is_same_v<decltype(&RotationSmallColorEx), PFN_RotationSmallColorEx>);
