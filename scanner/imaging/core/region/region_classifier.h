// The region classifier: colour when enough chromatic pixels cluster, gray
// when flat mid-tone areas between three between-class-variance thresholds
// are large enough, else line art. One routine serves the region detection
// and the document type export, which state a few steps differently.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/auto_detect_info.h"
#include "shared/image_process_info.h"

namespace pix {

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

constexpr int kClassifierNoMemory = -1;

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

// The document type of a region of a colour picture (a null area is the
// whole picture; its corners are put in order, not clamped): 2 colour, 1
// gray, 0 neither; kClassifierNoMemory.
int AutoTypeClass(const std::uint8_t* src, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
                  const ImageRect* area, std::uint8_t bottomUp);

}  // namespace pix
