// Automatic film colour correction: the preview through the film tables,
// saturation and value stretched in a complementary-colour HSV space,
// per-channel curves derived from the result, one gamma factor matching the
// overall brightness, folded into the film combined group.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

struct Hsv {
  double h, s, v;
};
Hsv RgbToHsv(int r, int g, int b);
// Bytes trunc(255 x component).
void HsvToRgb(const Hsv& hsv, int out[3]);

// Strength by restoration mode: 2, 3, and 4 (any other mode).
struct FilmCorrectionStrength {
  int midX, midY;          // the R curve's midpoint (B: x and y exchanged)
  float gammaR, gammaB;
};
const FilmCorrectionStrength& StrengthOf(int mode);

// Corrects the film combined group from the image's rectangle (already
// clipped); 1 when corrected, 0 when refused (no image, a rectangle under 5
// pixels a side) or out of memory, with no table changed. The current
// settings must hold colour mode and no inversion. Leaves the combined
// group at identity; the level and curve groups keep their contents.
std::int32_t CorrectFilmColor(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, int mode);

}  // namespace tonegrid
