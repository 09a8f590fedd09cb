// The steps of MakeToneGrid that work on the preview image: the film
// analysis, the faded-colour restoration and the film chains.
#pragma once

#include "scanner/tonegrid/core/image_rect.h"
#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid::detail {

// Byte order of the record's images for the conversions: 1 (B, G, R) for
// layout flag 1, else 0.
inline std::int32_t ByteOrderOf(const ToneSettings& s) { return s.bottomUp == 1 ? 1 : 0; }

// The default-table flag, the original type and, when they changed, the
// default curves.
void ApplyDefaultTableSwitch(TableSet& set, const ToneSettings& s);

// Negative film with an image: film histogram, gain, automatic levels and
// white balance, the film combined group and, for restoration modes 2 to 4,
// the automatic colour correction. False when the image copy could not be
// made (MakeToneGrid stops there).
bool FilmAnalysis(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, const ToneSettings& s);

// Restoration mode 1: the faded-colour group from the stored records (the
// device-tables flag at 1) or from an analysis of the image, which writes
// the records into `s` and `caller`. Without an image the step is skipped.
// False when the image copy could not be made.
bool Restoration(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, ToneSettings& s,
                 ToneSettings& caller);

// Negative film with an image, after the main chain: the film chain and the
// negative scan curves (or the inverted film chain).
void FilmChains(TableSet& set, const ToneSettings& s);

}  // namespace tonegrid::detail
