// PixCore's rotation exports: angles rounded to a tenth of a degree, its own
// boxes, band rotations with its state object's line counts.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging-earlier/pixcore_api.h"
#include "scanner/imaging/shell/export_frame.h"

using pix::shell::Low8;

namespace {

// Either output may be null, and the other is still written. The box sizes are converted to
// unsigned words, so a negative size would come out as a very large number.
void WriteSize(const pix::RotateBox& box, std::uint32_t* outWidth, std::uint32_t* outHeight) {
  if (outWidth) *outWidth = static_cast<std::uint32_t>(box.width);
  if (outHeight) *outHeight = static_cast<std::uint32_t>(box.height);
}

// Fills the rotation record, with the history pointer outside the inner braces because it belongs
// to the outer record. In contrast to the scaling exports, the direction is not reduced to 0 or 1:
// the Low8 result is stored as it is, and its meaning is left to the rotation code.
pix::RotateBand Band(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine, std::uint32_t width,
                     std::uint32_t lines, std::uint32_t height, std::uint32_t dstBytesPerLine, std::uint32_t bottomUp,
                     std::uint32_t position, std::uint8_t* history) {
  return pix::RotateBand{{src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, Low8(bottomUp),
                          Low8(position)},
                         history};
}

// Returns a reference into the object from ProcessEarlyState, so changes made through it outlast
// the call. Gray and colour have separate members, which keeps the progress of a gray rotation
// apart from that of a colour one.
pixcore::Turners& TurnersOf(bool colour) {
  pixcore::EarlyState& s = pixcore::ProcessEarlyState();
  return colour ? s.colour : s.gray;
}

using Family = std::uint8_t (*)(const pix::RotateBand&, float, pixcore::Turners&);

// Shared body of the four exports without a caller's box. The family argument selects the
// rotation, RotateWhole or RotateInner, and colour selects the turners; the two choices are
// independent. The name is passed on to Run so that each export goes by its own.
std::uint8_t Rotate(const char* name, Family family, bool colour, const std::uint8_t* src, std::uint8_t* dst,
                    std::uint32_t srcBytesPerLine, std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                    std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp, std::uint32_t position,
                    std::uint8_t* history) {
  const pix::RotateBand band =
      Band(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, history);
  // TurnersOf is called inside the lambda, so the state object is fetched under Run like the
  // rotation itself. The lambda refers to band and angle on this stack frame and must finish
  // before the function returns.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY,
                                     [&] { return family(band, angle, TurnersOf(colour)); });
}

// Shared body of the two Ex exports, where the caller fixes the output box. It calls RotateIntoBox
// directly instead of taking a family, because that function needs the box sizes as well. The
// carry buffer travels in the band's history field.
std::uint8_t RotateBox(const char* name, bool colour, const std::uint8_t* src, std::uint8_t* dst,
                       std::uint32_t srcBytesPerLine, std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                       std::uint32_t dstBytesPerLine, std::uint32_t boxWidth, std::uint32_t boxHeight, float angle,
                       std::uint32_t bottomUp, std::uint32_t position, std::uint8_t* carry) {
  const pix::RotateBand band =
      Band(src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine, bottomUp, position, carry);
  // The box words are signed sizes: one of 0 or less is refused.
  auto w = static_cast<std::int32_t>(boxWidth), h = static_cast<std::int32_t>(boxHeight);
  // RotateIntoBox gets the addresses of the local copies, so whatever it stores in w and h is lost
  // on return; the exported function takes its box by value. A box word of 0xFFFFFFFF arrives as
  // -1.
  return pix::shell::Run<std::uint8_t>(name, pixrec::IPR_NO_MEMORY,
                                     [&] { return pixcore::RotateIntoBox(band, &w, &h, angle, TurnersOf(colour)); });
}

}  // namespace

extern "C" {

// Takes its size from WholeBox. The sizes come back only through the pointers, either of which may
// be null, and nothing is read from the state object here.
void WINAPI GetRotateSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                          std::uint32_t* outHeight, float angle) {
  qwin::GuardedVoid("GetRotateSize", [&] { WriteSize(pixcore::WholeBox(width, height, angle), outWidth, outHeight); });
}

// Same form as GetRotateSize, but the size comes from InnerBox. RotateInner is the rotation that
// the RotationSmall exports use, so this is the query that goes with them.
void WINAPI GetRotateSmallSize(std::uint32_t width, std::uint32_t height, std::uint32_t* outWidth,
                               std::uint32_t* outHeight, float angle) {
  qwin::GuardedVoid("GetRotateSmallSize",
                    [&] { WriteSize(pixcore::InnerBox(width, height, angle), outWidth, outHeight); });
}

// The two box pointers work in both directions: they bring in the size the caller wants and take
// back the size of the box that CallerBox settles on. The offsets are output only.
void WINAPI GetRotateSmallSizeEx(std::uint32_t width, std::uint32_t height, std::uint32_t* boxWidth,
                                 std::uint32_t* boxHeight, std::int32_t* offsetX, std::int32_t* offsetY, float angle) {
  qwin::GuardedVoid("GetRotateSmallSizeEx", [&] {
    // Both sizes are needed as input, so unlike the other two size queries a null pointer here
    // ends the call, and the offsets are then left unwritten too.
    if (boxWidth == nullptr || boxHeight == nullptr) return;
    // The wanted sizes must be read before WriteSize overwrites the same two words. They are taken
    // as signed, so 0xFFFFFFFF reaches CallerBox as -1.
    const pix::RotateBox box = pixcore::CallerBox(width, height, static_cast<std::int32_t>(*boxWidth),
                                                  static_cast<std::int32_t>(*boxHeight), angle);
    WriteSize(box, boxWidth, boxHeight);
    // Each offset is optional on its own; a caller that only wants the size can pass null for
    // both.
    if (offsetX) *offsetX = box.offX;
    if (offsetY) *offsetY = box.offY;
  });
}

// Uses RotateWhole with the gray turners. As the turners live in the state object, the bands of
// one gray page share them from call to call, while position tells the rotation which band it has.
std::uint8_t WINAPI RotationGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                 std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                 std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                 std::uint32_t position, std::uint8_t* history) {
  return Rotate("RotationGray", pixcore::RotateWhole, false, src, dst, srcBytesPerLine, width, lines, height,
                dstBytesPerLine, angle, bottomUp, position, history);
}

// The colour counterpart of RotationGray: same rotation, but with the colour turners.
std::uint8_t WINAPI RotationColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                  std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                  std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                  std::uint32_t position, std::uint8_t* history) {
  return Rotate("RotationColor", pixcore::RotateWhole, true, src, dst, srcBytesPerLine, width, lines, height,
                dstBytesPerLine, angle, bottomUp, position, history);
}

// Pairs RotateInner with the gray turners. These are the same turners RotationGray uses, so the
// bands of a whole and a small gray rotation would meet in one set of counts if interleaved.
std::uint8_t WINAPI RotationSmallGray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                      std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                      std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                      std::uint32_t position, std::uint8_t* history) {
  return Rotate("RotationSmallGray", pixcore::RotateInner, false, src, dst, srcBytesPerLine, width, lines, height,
                dstBytesPerLine, angle, bottomUp, position, history);
}

// Pairs RotateInner with the colour turners, which it shares with RotationColor.
std::uint8_t WINAPI RotationSmallColor(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                       std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                       std::uint32_t dstBytesPerLine, float angle, std::uint32_t bottomUp,
                                       std::uint32_t position, std::uint8_t* history) {
  return Rotate("RotationSmallColor", pixcore::RotateInner, true, src, dst, srcBytesPerLine, width, lines, height,
                dstBytesPerLine, angle, bottomUp, position, history);
}

// Adds the caller's box to the small gray rotation. The box words sit between dstBytesPerLine and
// angle, and RotateBox takes them in that same order, so the neighbouring unsigned arguments must
// not be reordered.
std::uint8_t WINAPI RotationSmallGrayEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                        std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                        std::uint32_t dstBytesPerLine, std::uint32_t boxWidth,
                                        std::uint32_t boxHeight, float angle, std::uint32_t bottomUp,
                                        std::uint32_t position, std::uint8_t* carry) {
  return RotateBox("RotationSmallGrayEx", false, src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine,
                   boxWidth, boxHeight, angle, bottomUp, position, carry);
}

// As RotationSmallGrayEx, with the colour turners chosen by the true argument.
std::uint8_t WINAPI RotationSmallColorEx(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t srcBytesPerLine,
                                         std::uint32_t width, std::uint32_t lines, std::uint32_t height,
                                         std::uint32_t dstBytesPerLine, std::uint32_t boxWidth,
                                         std::uint32_t boxHeight, float angle, std::uint32_t bottomUp,
                                         std::uint32_t position, std::uint8_t* carry) {
  return RotateBox("RotationSmallColorEx", true, src, dst, srcBytesPerLine, width, lines, height, dstBytesPerLine,
                   boxWidth, boxHeight, angle, bottomUp, position, carry);
}

}  // extern "C"

// Compares each export with its published pointer type at build time. Many parameters here are
// plain 32-bit words, so swapping lines and height, for example, would still pass; only a change
// of type, count or 32-bit calling convention is caught.
static_assert(std::is_same_v<decltype(&GetRotateSize), PFN_GetRotateSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSize), PFN_GetRotateSmallSize>);
static_assert(std::is_same_v<decltype(&GetRotateSmallSizeEx), PFN_GetRotateSmallSizeEx>);
static_assert(std::is_same_v<decltype(&RotationGray), PFN_RotationGray>);
static_assert(std::is_same_v<decltype(&RotationColor), PFN_RotationColor>);
static_assert(std::is_same_v<decltype(&RotationSmallGray), PFN_RotationSmallGray>);
static_assert(std::is_same_v<decltype(&RotationSmallColor), PFN_RotationSmallColor>);
static_assert(std::is_same_v<decltype(&RotationSmallGrayEx), PFN_RotationSmallGrayEx>);
static_assert(std::is_same_v<decltype(&RotationSmallColorEx), PFN_RotationSmallColorEx>);
