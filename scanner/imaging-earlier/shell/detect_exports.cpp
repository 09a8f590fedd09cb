// PixCore's document type, automatic crop, screen, background and 60-dpi
// film frame exports.
#include <windows.h>

#include <type_traits>

#include "scanner/imaging-earlier/core/early_auto_crop.h"
#include "scanner/imaging-earlier/core/early_background.h"
#include "scanner/imaging-earlier/core/early_screen.h"
#include "scanner/imaging-earlier/core/early_state.h"
#include "scanner/imaging-earlier/pixcore_api.h"
#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/shell/export_frame.h"

extern "C" {

// Rows always from the lowest address up; no working memory reads as 0.
std::int32_t WINAPI AutoTypeColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                                  std::uint32_t height, const ImageRect* area) {
  return qwin::Guarded<std::int32_t>("AutoTypeColor", 0, [&] {
    // The trailing 0 is a fixed argument, as this export has no parameter from which a caller
    // could choose it.
    const int type = pix::AutoTypeClass(image, bytesPerLine, width, height, area, 0);
    // The classifier's no-memory marker is filtered out here, so it never reaches the caller as if
    // it were a class.
    if (type != pix::kClassifierNoMemory) return type;
    // The 10 goes only to the debug output; the caller receives the 0 returned next.
    dbg::DebugPrint("AutoTypeColor: no working memory, %d\n", 10);
    return 0;
  });
}

// Only supplies the frame finder, EarlyPositiveFramesAlder, and its own name; FilmFrames receives
// every argument unchanged, including bottomUp, which is not narrowed here.
std::int32_t WINAPI TPOPositiveAutoRegionAlder(const std::uint8_t* image, std::uint32_t bytesPerLine,
                                               std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                                               ImageRect* frames, std::uint32_t bottomUp) {
  return pix::shell::FilmFrames("TPOPositiveAutoRegionAlder", pixcore::EarlyPositiveFramesAlder, image, bytesPerLine,
                              width, height, dpi, frames, bottomUp);
}

// The crops report only through their results; without somewhere to write
// them they do nothing.
void WINAPI AutoCropColor(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t lines,
                          ImageRect* box, float* angle, std::uint32_t bottomUp, const ImageRect* area) {
  qwin::GuardedVoid("AutoCropColor", [&] {
    // Both outputs are required: if either is null, the search is not run and the other is left
    // untouched as well.
    if (box == nullptr || angle == nullptr) return;
    // Builds a view over the caller's pixels with the signed sizes as given. Only a Low8 result of
    // 1 marks the rows as bottom-up.
    const pixrec::ImageView picture{image, bytesPerLine, width, lines, pix::shell::Low8(bottomUp) == 1};
    // The result is held in a local until the search has returned, so box and angle are written
    // together and keep their old contents if the call is left early.
    const pix::CropResult r = pixcore::EarlyAutoCropColor(picture, area);
    *box = r.box;
    *angle = r.angle;
  });
}

// Works as AutoCropColor does, with the same output rules, but hands a second rectangle, outer, to
// a search function of its own. Both rectangles are passed on without a null check here.
void WINAPI AutoCropColorEx(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width,
                            std::int32_t lines, ImageRect* box, float* angle, std::uint32_t bottomUp,
                            const ImageRect* area, const ImageRect* outer) {
  qwin::GuardedVoid("AutoCropColorEx", [&] {
    if (box == nullptr || angle == nullptr) return;
    const pixrec::ImageView picture{image, bytesPerLine, width, lines, pix::shell::Low8(bottomUp) == 1};
    const pix::CropResult r = pixcore::EarlyAutoCropColorEx(picture, area, outer);
    *box = r.box;
    *angle = r.angle;
  });
}

// Of the whole screen result only the block is stored through window; the other parts are dropped.
// There is no bottomUp argument, so the view is built without a direction.
void WINAPI AutoDescreenColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                              std::uint32_t height, ImageRect* window, const ImageRect* area) {
  qwin::GuardedVoid("AutoDescreenColor", [&] {
    if (window == nullptr) return;
    *window = pixcore::EarlyAutoDescreenColor(pixrec::ImageView{image, bytesPerLine, width, height}, area).block;
  });
}

void WINAPI DetectLpiColor(const std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                           std::uint32_t height, std::uint8_t* lpi, const ImageRect* area) {
  qwin::GuardedVoid("DetectLpiColor", [&] {
    // Without a place for the answer the detection is skipped, since its one-byte result has no
    // other way out.
    if (lpi == nullptr) return;
    *lpi = pixcore::EarlyDetectLpiColor(pixrec::ImageView{image, bytesPerLine, width, height}, area);
  });
}

// Gray rows are `width` bytes whatever the third argument says; the
// threshold is a signed level.
void WINAPI Bkground_Remove_Gray(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t threshold, std::uint32_t mode) {
  qwin::GuardedVoid("Bkground_Remove_Gray", [&] {
    // The row length is width itself, so rows must be packed without padding: a picture 101 pixels
    // wide is read with rows 101 bytes apart, not 104. The cast turns a threshold word of
    // 0xFFFFFFF6 into -10.
    pixcore::RemoveBackgroundGray(pixrec::ImageView{src, width, width, height}, dst,
                                  static_cast<std::int32_t>(threshold), mode);
  });
}

// Unlike the gray export, this one uses the caller's bytesPerLine as the row length, so padded
// colour rows are possible. The threshold is converted to signed in the same way, and mode is
// passed on as it came.
void WINAPI Bkground_Remove_Color(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                                  std::uint32_t width, std::uint32_t height, std::uint32_t threshold,
                                  std::uint32_t mode) {
  qwin::GuardedVoid("Bkground_Remove_Color", [&] {
    pixcore::RemoveBackgroundColor(pixrec::ImageView{src, bytesPerLine, width, height}, dst,
                                   static_cast<std::int32_t>(threshold), mode);
  });
}

}  // extern "C"

// Exports whose signature is particular to this library are checked against the types in
// pixcore_api.h, such as the PFN_PixCore ones; the rest use the shared types. A changed parameter
// type therefore fails the build rather than upsetting the stack of a 32-bit caller.
static_assert(std::is_same_v<decltype(&AutoTypeColor), PFN_PixCoreAutoTypeColor>);
static_assert(std::is_same_v<decltype(&TPOPositiveAutoRegionAlder), PFN_TPOPositiveAutoRegionAlder>);
static_assert(std::is_same_v<decltype(&AutoCropColor), PFN_AutoCropColor>);
static_assert(std::is_same_v<decltype(&AutoCropColorEx), PFN_AutoCropColorEx>);
static_assert(std::is_same_v<decltype(&AutoDescreenColor), PFN_PixCoreAutoDescreenColor>);
static_assert(std::is_same_v<decltype(&DetectLpiColor), PFN_PixCoreDetectLpiColor>);
static_assert(std::is_same_v<decltype(&Bkground_Remove_Gray), PFN_Bkground_Remove_Gray>);
static_assert(std::is_same_v<decltype(&Bkground_Remove_Color), PFN_Bkground_Remove_Color>);
