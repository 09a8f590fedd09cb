// MakeToneGrid's image steps: film analysis, faded-colour restoration and
// the film chains.
#include <cstring>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/faded_color.h"
#include "scanner/tonegrid/core/film_correction.h"
#include "scanner/tonegrid/core/film_gamma.h"
#include "scanner/tonegrid/core/film_tables.h"
#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid_steps.h"
#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid::detail {
namespace {

// A copy of the image's bytes (bytes per line x height) in `bytes`.
bool CopyImage(const pixrec::ImageView& image, HeapBytes* bytes, pixrec::ImageView* copy) {
  // The callers check Holds(3) first, directly or through MakeToneGrid's film flag, so there are
  // pixels to copy.
  const std::size_t size = static_cast<std::size_t>(image.bytesPerLine) * static_cast<std::size_t>(image.height);
  if (!bytes->Allocate(size)) return false;
  std::memcpy(bytes->data(), image.data, size);
  *copy = image;
  // The copy keeps the image's width, line length and orientation and differs only in its pointer.
  // It is valid only as long as `bytes` holds the block.
  copy->data = bytes->data();
  return true;
}

// With the negative-film file: the histogram is counted on the image passed
// through the file's negative curves (and its grid, with the film chain at
// identity), as colour and not inverted.
bool CountThroughFileCurves(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect,
                            const ToneSettings& s) {
  HeapBytes bytes;
  pixrec::ImageView copy;
  if (!CopyImage(image, &bytes, &copy)) return false;
  std::uint8_t* pixels = bytes.data();
  // These three values are changed only for the conversion. Channel mode and inversion are put
  // back from the record before counting, and the film flag is set again after it.
  set.current.channelMode = 2;
  set.current.invert = 0;
  set.negativeFilm = 0;
  // One copy covers three tables, which relies on them lying one after another in the set. With
  // 4096 entries it moves 3 x 4096 x 2 = 24576 bytes. The scan curves are overwritten here;
  // MakeToneGrid prepares them again at its end.
  std::memcpy(set.Table(kScanCurves), set.Table(kNegativeCurves), 3 * static_cast<std::size_t>(set.entries) * 2);
  const std::int32_t order = ByteOrderOf(s);
  PassTables8(set, kScanCurves, pixels, copy.bytesPerLine, copy.width, copy.height, order);
  if (s.colorGridFlag) {
    // The film chain may still hold the result of an earlier call, so it is set to identity before
    // the working grid is prepared.
    for (int c = 0; c < 3; ++c) FillIdentity(set.Table(kFilmChain + c), set.entries);
    PrepareWorkGrid(set);
    GridConvert8(set, pixels, copy.bytesPerLine, copy.width, copy.height, order);
  }
  set.current.channelMode = s.channelMode;
  set.current.invert = s.invert;
  StatistTPOHistogram(set, copy, &rect, 1);
  set.negativeFilm = 1;
  return true;
}

}  // namespace

// The histogram is counted first, then gain, automatic levels and white balance are worked out in
// that order, and the film group is combined last from their tables.
bool FilmAnalysis(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, const ToneSettings& s) {
  if (set.fileTable && s.scanCurveFlag) {
    if (!CountThroughFileCurves(set, image, rect, s)) return false;
  } else {
    StatistTPOHistogram(set, image, &rect, 1);
  }
  // The film levels and gammas of an earlier image are reset before new ones are derived.
  InitTable(set, TID_FILM_GAMMA | TID_FILM_LEVEL);
  MakeTPOGainTable(set, {255, 255, 255}, {0, 0, 0}, Units::kLevels8);
  set.negativeFilm = 1;
  AdjustTPOAutoLevel(set, 0, FilmLimits{{0, 0, 0}, {255, 255, 255}}, s.filmParameterSet);
  const FilmGammas balance = TPOAWB(set, s.filmParameterSet);
  const float gammas[3] = {balance.r, balance.g, balance.b};
  MakeTPOGammaTable(set, gammas);
  // The analysis runs even with automatic levels off; its level and gamma tables are then reset so
  // that they do not enter the combined group below.
  if (s.autoFilmLevelFlag == 0) InitTable(set, TID_FILM_GAMMA | TID_FILM_LEVEL);
  CombineOneTable(set, s.deviceTables && s.filmGainFlag ? kChainFilmGain : kChainFilmRamp);
  // Mode 1 is not handled here but by Restoration, which MakeToneGrid calls next.
  if (s.restorationMode >= 2 && s.restorationMode <= 4) {
    // The correction runs in colour mode without inversion, whatever the record asks for, and the
    // record's own values return right after it.
    set.current.channelMode = 2;
    set.current.invert = 0;
    CorrectFilmColor(set, image, rect, s.restorationMode);
    set.current.channelMode = s.channelMode;
    set.current.invert = s.invert;
  }
  return true;
}

bool Restoration(TableSet& set, const pixrec::ImageView& image, const ImageRect& rect, ToneSettings& s,
                 ToneSettings& caller) {
  // With device tables the stored levels are used as they are, and no image is needed.
  if (s.deviceTables == 1) {
    MakeFadedTables(set, s.restorationLevels);
    return true;
  }
  // The analysis needs the preview; without one the stored records stay.
  if (!image.Holds(3)) return true;
  HeapBytes bytes;
  pixrec::ImageView copy;
  if (!CopyImage(image, &bytes, &copy)) return false;
  InitTable(set, TID_ALL);
  ApplyDefaultTableSwitch(set, s);
  // The conversion below works through the combined tables, the grid and the scan curves, so they
  // are prepared in this order first. MakeToneGrid repeats these steps later with the record's
  // adjustments.
  CombineOneTable(set, kChainMain);
  PrepareWorkGrid(set);
  PrepareScanCurves(set);
  // CopyHead leaves the invert flag out, so this may be the previous record's value. It is saved
  // and put back as found, not taken from `s`.
  const std::uint32_t invert = set.current.invert;
  set.current.invert = 0;
  // The conversion overwrites its pixels, which is why it works on the copy; the caller's image
  // stays as it was.
  ConvertImage8(set, bytes.data(), copy.bytesPerLine, copy.width, copy.height, ByteOrderOf(s));
  // The caller's levels are replaced only when the analysis succeeds. The faded tables are made
  // either way, from the levels in `s`.
  if (AnalyseFadedColor(copy, rect, s.restorationLevels))
    std::memcpy(caller.restorationLevels, s.restorationLevels, sizeof s.restorationLevels);
  set.current.invert = invert;
  MakeFadedTables(set, s.restorationLevels);
  return true;
}

void FilmChains(TableSet& set, const ToneSettings& s) {
  CombineOneTable(set, kChainFilm);
  if (set.fileTable) {
    // The record's own inversion, not the previous record's.
    set.current.invert = s.invert;
    PrepareNegativeScanCurves(set);
  } else if (s.deviceTables && s.invert) {
    // Without a negative file the inversion is built into the film chain, in all four tables.
    for (int c = 0; c < 4; ++c) {
      std::uint16_t* t = set.Table(kFilmChain + c);
      // With max 4095 an entry of 1000 becomes 3095 and 0 becomes 4095. The chain was recombined
      // at the top of this function, so inversions do not add up from call to call.
      for (std::uint32_t i = 0; i <= set.max; ++i) t[i] = static_cast<std::uint16_t>(set.max - t[i]);
    }
  }
}

}  // namespace tonegrid::detail
