// MakeToneGrid: the record's head, the changed makers, the main chain, the
// working grid and the scan curves.
#include "scanner/tonegrid/core/make_tone_grid.h"

#include <cstring>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/color_makers.h"
#include "scanner/tonegrid/core/default_curves.h"
#include "scanner/tonegrid/core/level_curve.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid_steps.h"

namespace tonegrid {
namespace {

// Offsets and sizes of the parts of the record a maker reads.
struct Part {
  // Both are in bytes from the start of ToneSettings, so one Part names the same span in the new
  // record and in set.current.
  std::size_t offset, size;
};
// The literal sizes here and for kAdjustPart tie the parts to the record's layout: moving or
// resizing a field in these spans changes which bytes are compared.
constexpr Part kBrightContrastPart = {offsetof(ToneSettings, brightness), 16};
constexpr Part kAdjustPart = {offsetof(ToneSettings, hue), 24};
constexpr Part kLevelsPart = {offsetof(ToneSettings, levels), sizeof(ToneLevelRecord) * 4};
constexpr Part kCurvesPart = {offsetof(ToneSettings, curves), sizeof(ToneCurveRecord) * 4};
constexpr Part kDefaultCurvesPart = {offsetof(ToneSettings, defaultCurves), sizeof(ToneCurveRecord) * 4};
constexpr Part kBalancePart = {offsetof(ToneSettings, balance), sizeof(ToneBalanceRecord) * 3};

// The comparison is bytewise against the record stored by the previous call, so set.current has to
// keep its old values in these parts until the makers have run. A set rebuild flag makes every
// part count as changed.
bool Changed(const TableSet& set, const ToneSettings& s, Part part) {
  if (set.rebuild) return true;
  const auto* a = reinterpret_cast<const std::uint8_t*>(&s) + part.offset;
  const auto* b = reinterpret_cast<const std::uint8_t*>(&set.current) + part.offset;
  return std::memcmp(a, b, part.size) != 0;
}

// Step 1: the head of the record, without the invert flag.
void CopyHead(ToneSettings& cur, const ToneSettings& s) {
  // These fields go into set.current before any other step, because the steps called with the set
  // read their modes from there. None of them lies in a part that is compared afterwards.
  cur.channelMode = s.channelMode;
  cur.depthCode = s.depthCode;
  cur.sourceType = s.sourceType;
  cur.gridVariant = s.gridVariant;
  cur.threshold = s.threshold;
  cur.defaultTables = s.defaultTables;
  cur.deviceTables = s.deviceTables;
  cur.filmParameterSet = s.filmParameterSet;
  cur.restorationMode = s.restorationMode;
  cur.bottomUp = s.bottomUp;
  cur.scanCurveFlag = s.scanCurveFlag;
  cur.colorGridFlag = s.colorGridFlag;
  cur.filmGainFlag = s.filmGainFlag;
  cur.autoFilmLevelFlag = s.autoFilmLevelFlag;
}

// A record holds at most 15 points; a larger (or negative) count is not
// a curve and leaves that table as it is.
template <typename Maker>
void CurveRecords(TableSet& set, const ToneCurveRecord* records, Maker make) {
  for (int c = 0; c < 4; ++c) {
    // The count is judged as a signed 16-bit number: 65535 becomes -1 and the table is skipped,
    // while 0 passes through to the maker.
    const std::int16_t count = static_cast<std::int16_t>(records[c].pointCount);
    if (count < 0 || count > kToneCurveMaxPoints) continue;
    ToneCurvePoint points[kToneCurveMaxPoints];
    // All kToneCurveMaxPoints slots are copied whatever the count is, so the maker must go by the
    // count and not by the array's length.
    std::memcpy(points, records[c].points, sizeof points);
    make(set, count, points, c);
  }
}

// Each group is compared and remade on its own. This has to run before MakeToneGrid stores the new
// record, or nothing would differ any more.
void MakeChangedGroups(TableSet& set, const ToneSettings& s) {
  if (Changed(set, s, kBrightContrastPart)) MakeBrightContrastTable(set, s.brightness, s.contrast);
  if (Changed(set, s, kAdjustPart)) MakeColorAdjustTable(set, s.hue, s.lightness, s.saturation);
  if (Changed(set, s, kLevelsPart)) {
    // A change in one channel's record remakes all four level tables, since the levels are
    // compared as a single part.
    for (int c = 0; c < 4; ++c) {
      const ToneLevelRecord& l = s.levels[c];
      MakeLevelTable(set, LevelArgs{l.inputLow, l.inputHigh, l.outputLow, l.outputHigh, l.gamma}, c,
                     Units::kLevels8);
    }
  }
  if (Changed(set, s, kCurvesPart))
    CurveRecords(set, s.curves, [](TableSet& t, int n, const ToneCurvePoint* p, int c) {
      MakeCurveTable(t, n, p, c, Units::kLevels8);
    });
  detail::ApplyDefaultTableSwitch(set, s);
  if (Changed(set, s, kBalancePart)) MakeColorBalanceTable(set, s.balance[0], s.balance[1], s.balance[2]);
}

}  // namespace

void detail::ApplyDefaultTableSwitch(TableSet& set, const ToneSettings& s) {
  // Any value other than 1 counts as off. Switching off only clears the flag and leaves the curve
  // tables untouched.
  if (s.defaultTables != 1) {
    set.defTableFlag = 0;
    return;
  }
  set.defTableFlag = 1;
  set.originalType = static_cast<std::uint8_t>(s.sourceType);
  if (Changed(set, s, kDefaultCurvesPart))
    CurveRecords(set, s.defaultCurves, [](TableSet& t, int n, const ToneCurvePoint* p, int c) {
      MakeDefCurveTable(t, n, p, c, Units::kLevels8);
    });
}

void MakeToneGrid(TableSet& set, const pixrec::ImageView& image, const ImageRect* rect, ToneSettings& settings) {
  // The steps work on this copy. The caller's record is passed on to Restoration alone, which
  // writes its restoration levels back.
  ToneSettings s = settings;
  CopyHead(set.current, s);
  pixrec::ImageView view = image;
  view.bottomUp = s.bottomUp == 1;
  // Steps that need the image are skipped without one (or with one whose
  // rows are too short for its width).
  const bool hasImage = view.Holds(3);
  const ImageRect r = ClipRect(rect, view);
  // A negative source without a usable image skips both the film analysis and the film chains, so
  // the film steps below can rely on valid pixels.
  const bool film = hasImage && SourceOf(s.sourceType) == SourceKind::kNegative;
  // Both early returns come before the record is stored and rebuild is cleared, so the next call
  // again compares its adjustments with the old ones.
  if (film && !detail::FilmAnalysis(set, view, r, s)) return;
  // Restoration may put newly analysed levels into `s`, which is how they reach set.current when
  // the record is stored below.
  if (s.restorationMode == 1 && !detail::Restoration(set, view, r, s, settings)) return;
  MakeChangedGroups(set, s);
  CombineOneTable(set, kChainMain);
  if (film) detail::FilmChains(set, s);
  // The whole record is stored only now, after the last comparison. The two calls below receive
  // nothing but the set, so the settings they work from must already be in set.current.
  set.current = s;
  set.rebuild = 0;
  PrepareWorkGrid(set);
  PrepareScanCurves(set);
}

}  // namespace tonegrid
