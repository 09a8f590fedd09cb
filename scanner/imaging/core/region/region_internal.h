// What the region detection's files share: the working data of one call,
// the edge thresholds, the region finder, the film strip and slide cutters,
// the classifier's forms and steps, the tilted box estimate over a member
// map, and the fixed tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/core/region/region_detect.h"
#include "scanner/imaging/core/region/tilted_box.h"
#include "shared/auto_detect_info.h"
#include "shared/image_process_info.h"
#include "shared/image_view.h"

namespace pix {

// The search rectangle copied top-down (rows of exactly 3 cw bytes, the
// picture's byte order), and for film the mask of the tone-mapped red
// channel, 0 out of range and near the holder's open areas.
struct WorkingData {
  HeapArray<std::uint8_t> image;
  HeapArray<std::uint8_t> mask;
  std::int32_t cw = 0, ch = 0;
  bool negative = false, positive = false;
  std::int32_t dpi = 0;  // after any halving
  float ppmm = 0.0f;
  // Row extents of the region being classified: first and last column per row.
  HeapArray<std::int32_t> first, last;

  bool film() const { return negative || positive; }
  std::size_t rowBytes() const { return 3 * static_cast<std::size_t>(cw); }
  const std::uint8_t* Row(std::int32_t y) const { return image.get() + static_cast<std::size_t>(y) * rowBytes(); }
  std::uint8_t Mask(std::int32_t x, std::int32_t y) const {
    return mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + static_cast<std::size_t>(x)];
  }
};

// The edge thresholds by 3 x 3 level, from the edge base.
void EdgeThresholds(std::uint8_t edgeBase, bool film, bool positive, std::uint32_t thr[256]);

// Builds the working data of a picture's search rectangle (top-down rows;
// `bottomUp` pictures are read from their last memory row); false without memory.
bool BuildWorkingData(const std::uint8_t* picture, std::size_t bytesPerLine, std::uint32_t lines, bool bottomUp,
                      const ImageRect& rect, std::uint8_t flags, std::int32_t dpi, WorkingData* wd);

// Regions of the working image pushed in front of `out`; false without memory.
bool FindRegions(WorkingData& wd, std::uint8_t flags, std::uint8_t edgeBase, RegionList* out);

// The film cutters: frames of the candidates added in front of `out`.
bool CutNegativeFrames(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out);
bool FitPositiveSlides(WorkingData& wd, const RegionList& candidates, std::uint8_t flags, RegionList* out);

// Pixels per millimetre at a resolution, in single precision.
inline float PixelsPerMm(std::int32_t dpi) { return static_cast<float>(dpi) * 0.03937008f; }
// x, cut toward zero, and x + 0.5 cut; held inside the 32-bit range (any
// resolution is taken, and lengths beyond a picture only find nothing).
inline std::int32_t Cut(double x) {
  if (!(x > -2147483648.0)) return x != x ? 0 : INT32_MIN;
  return x >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(x);
}
inline std::int32_t RoundHalf(double x) { return Cut(x + 0.5); }

enum class ToneForm : std::uint8_t {
  kIdentity,     // negative film frames
  kRegionCurve,  // the cubic toe scaled by 1/255^3 as one constant, 1/255 in single precision
  kTypeCurve,    // the same curve divided by 255^3, i / 255 in double
};

// How the two callers state the steps that differ.
struct ClassifierForm {
  ToneForm tone;
  bool intensityByConstant;  // s x 0.0013071895..., min x 0.0039215686...; else s / 765, min / 255
  bool scoreAsProduct;       // (w0 M / N - m0)^2 / (w0 x float w1); else (...)^2 / L / (N - L)
  bool floatBest;            // best score held as a float; else a double
};

constexpr ClassifierForm kRegionForm{ToneForm::kRegionCurve, false, false, false};
constexpr ClassifierForm kTypeForm{ToneForm::kTypeCurve, true, true, true};

// The 256-entry tone table of a form.
void BuildToneTable(ToneForm form, std::uint8_t table[256]);
// The saturation a pixel of an intensity level must exceed to be chromatic.
double ChromaLimit(int level);

// Class (pixrec::RegionKind) of w x h tone-mapped pixels (3 bytes each,
// rows of 3w bytes); kClassifierNoMemory when a working map is refused.
int ClassifyTones(const std::uint8_t* mapped, std::uint32_t w, std::uint32_t h, const ClassifierForm& form);

// The detection's classifier over a region of its working image (rows of
// rowBytes, top-down): the box (its right and bottom held inside the
// image), each row y of it read between first[y] and last[y] only.
int ClassifyRegion(const std::uint8_t* image, std::size_t rowBytes, std::int32_t cw, std::int32_t ch, ImageRect box,
                   const std::int32_t* first, const std::int32_t* last, bool negative);

// Member maps are views of one byte a pixel, 1 for a member, top-down;
// outside the map reads 0.
inline std::uint8_t MemberAt(const pixrec::ImageView& map, std::int32_t x, std::int32_t y) {
  return x < 0 || y < 0 || x >= map.width || y >= map.height ? 0 : map.Row(y)[x];
}

// The tilt in degrees (0 when no consistent tilted rectangle was found; a
// small turn one way just above 0, the other way just below 360) and the
// box: the rectangle's own size centred on it, or else the extent of the
// members, or all zeros when the map is too small or too thin.
double EstimateTiltedBox(const pixrec::ImageView& map, ImageRect* box);
// The same when every member lies inside `within` (counted there only).
double EstimateTiltedBox(const pixrec::ImageView& map, ImageRect* box, const ImageRect* within);

// The positive film's tone curve (red value to mask value).
extern const std::uint8_t kPositiveSlideCurve[256];

}  // namespace pix
