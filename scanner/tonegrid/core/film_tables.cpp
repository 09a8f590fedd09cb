// Film gain, level and gamma tables and the automatic film levels.
#include "scanner/tonegrid/core/film_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid {
namespace {

// Toe of positive film: gamma from which it applies and its polynomial.
constexpr double kToeGamma = 1.415;
constexpr float kToe1 = 1.4f, kToe2 = 2.3375f, kToe3 = 6.7734f;

// An 8-bit 255 lands exactly on max and lower levels truncate: with max 1023, level 128 gives 128
// * 1023 / 255 = 513. The value is cut to a byte first, so 256 would wrap to 0 and -1 to 255; cut
// points must be brought into range before they get here.
std::uint32_t Units16(std::int32_t v, Units units, std::uint32_t max) {
  if (units == Units::kTable) return static_cast<std::uint16_t>(v);
  return static_cast<std::uint8_t>(v) * max / 255;
}

void GainTable(std::uint16_t* t, std::uint32_t max, std::uint32_t high, std::uint32_t low) {
  for (std::uint32_t i = 0; i < low && i <= max; ++i) t[i] = 0;
  // With high at or below low this loop does not run, so the division never sees zero. The last
  // loop then overwrites the zeros from high on with max.
  for (std::uint32_t i = low; i < high && i <= max; ++i)
    t[i] = static_cast<std::uint16_t>(static_cast<std::uint64_t>(i - low) * max / (high - low));
  for (std::uint32_t i = high; i <= max; ++i) t[i] = static_cast<std::uint16_t>(max);
}

void GammaTable(std::uint16_t* t, std::uint32_t max, float gamma, bool toe) {
  const double m = max;
  const float e = static_cast<float>(1.0 / gamma);
  std::uint32_t first = 0;
  // The toe replaces the power curve below q, one eighth of the table. k is the power curve's
  // value at q, and the polynomial is scaled to meet it there: at x = 1/8 it gives about 0.125,
  // times m / q (about 8) is about 1, so the joint is close to k without a visible step.
  if (toe) {
    const std::uint32_t q = (max + 1) >> 3;
    const float k = static_cast<float>(m * std::pow(q / m, static_cast<double>(e)));
    for (std::uint32_t j = 0; j < q; ++j) {
      const double x = j / m;
      t[j] = ClampEntry(k * m * (kToe1 * x - kToe2 * x * x - kToe3 * x * x * x) / q, max);
    }
    first = q;
  }
  for (std::uint32_t i = first; i <= max; ++i) t[i] = ClampEntry(std::pow(i / m, static_cast<double>(e)) * m, max);
}

struct CutPoints {
  int low[3], high[3];
};

// Low: one past the first level where the count from 0 reaches 1 % of the
// R total (at most 256); high: one below the level where the count from 255
// down reaches 0.1 % (at least -1). False when the histogram is empty.
bool FilmCutPoints(const TableSet& set, CutPoints* out) {
  // Only R is totalled, and its total sets the thresholds for all three channels. A G or B channel
  // that never reaches them ends with low 256 or high -1, which Rising rejects.
  std::uint64_t n = 0;
  for (std::uint32_t c : set.filmHistogram[0]) n += c;
  if (n == 0) return false;
  // At least 1, since a threshold of 0 would stop the scan at once, even on an empty level. For n
  // = 500 the counts are 5 and, raised from 0, 1.
  const std::uint64_t lowCount = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(n * 0.01));
  const std::uint64_t highCount = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(n * 0.001));
  for (int c = 0; c < 3; ++c) {
    const std::uint32_t* h = set.filmHistogram[c];
    std::uint64_t sum = 0;
    int i = 0;
    while (i < 256 && (sum += h[i]) < lowCount) ++i;
    out->low[c] = i + 1 > 256 ? 256 : i + 1;
    sum = 0;
    i = 255;
    while (i >= 0 && (sum += h[i]) < highCount) --i;
    out->high[c] = std::max(i - 1, -1);
  }
  return true;
}

bool Rising(const CutPoints& p) {
  for (int c = 0; c < 3; ++c)
    if (p.low[c] >= p.high[c]) return false;
  return true;
}

bool MakeLevels(TableSet& set, const CutPoints& p, const float gamma[3]) {
  return MakeTPOLevelTable(set, {p.low[0], p.low[1], p.low[2]}, {p.high[0], p.high[1], p.high[2]}, gamma,
                           Units::kLevels8);
}

// The limits at 44..55 of the negative-film file's block once one was read
// by ReadTableEx, else of the positive-film file's: per channel low
// minimum, low maximum, high minimum, high maximum.
const std::uint8_t* FileLimits(const TableSet& set) {
  const FileKind kind = set.fileTable ? FileKind::kNegative : FileKind::kPositive;
  return set.parameterBlock[static_cast<int>(kind)] + kLimitsByte;
}

// The upper limit is applied last and so wins if the two limits cross, a case std::clamp does not
// allow.
int Hold(int v, int lowest, int highest) {
  if (v < lowest) v = lowest;
  if (v > highest) v = highest;
  return v;
}

// Mode 0: a narrow G (or R) range lowers the lows in proportion to it.
void WidenLows(CutPoints* p) {
  // Needs rising cut points, so that y is at least 1. All ranges are taken before any low moves.
  // Example: G range 25 and R range 30 give k = 40 / 25 = 1.6, so an R low of 60 drops by 48 to 12
  // and a G low of 60 drops by 40 to 20.
  const int y = p->high[1] - p->low[1];
  const int rRange = p->high[0] - p->low[0], bRange = p->high[2] - p->low[2];
  const double z = y < 40 ? 40.0 / y : 0.0;
  double a = 0;
  if (rRange < 20)
    a = 20.0 / y;
  else if (y >= 40)
    return;
  const double k = std::max(a, z);
  p->low[0] = std::max(0, static_cast<int>(p->low[0] - k * rRange));
  p->low[2] = std::max(0, static_cast<int>(p->low[2] - k * bRange));
  p->low[1] = std::max(0, static_cast<int>(p->low[1] - k * y));
}

}  // namespace

void MakeTPOGainTable(TableSet& set, const FilmTriple& high, const FilmTriple& low, Units units) {
  for (int c = 0; c < 3; ++c)
    GainTable(set.Table(kFilmGain + c), set.max, Units16(high[c], units, set.max), Units16(low[c], units, set.max));
}

bool MakeTPOLevelTable(TableSet& set, const FilmTriple& low, const FilmTriple& high, const float gamma[3],
                       Units units) {
  // All three lines are prepared before any table is written, so one refused channel leaves every
  // table as it was.
  LevelLine lines[3];
  for (int c = 0; c < 3; ++c) {
    // Levels already in table units: the output range is 0..max.
    const LevelArgs args{static_cast<std::int32_t>(Units16(low[c], units, set.max)),
                         static_cast<std::int32_t>(Units16(high[c], units, set.max)), 0,
                         static_cast<std::int32_t>(set.max), gamma[c]};
    if (!PrepareLevel(set, args, Units::kTable, &lines[c])) return false;
  }
  for (int c = 0; c < 3; ++c) {
    std::uint16_t* t = set.Table(kFilmLevel + c);
    for (std::uint32_t i = 0; i <= set.max; ++i) t[i] = lines[c].At(i);
  }
  return true;
}

void MakeTPOGammaTable(TableSet& set, const float gamma[3]) {
  for (int c = 0; c < 3; ++c) {
    const float g = gamma[c];
    // Written as a negation so that a gamma that is not a number is skipped too.
    if (!(g > 0)) continue;
    std::uint16_t* t = set.Table(kFilmGamma + c);
    if (g == 1.0f)
      FillIdentity(t, set.entries);
    else
      GammaTable(t, set.max, g, set.negativeFilm == 0 && g >= kToeGamma);
  }
}

void ResetTPOLevel(TableSet& set) {
  static const float kOnes[3] = {1, 1, 1};
  MakeTPOLevelTable(set, {0, 0, 0}, {255, 255, 255}, kOnes, Units::kLevels8);
}

FilmParameterSet ParameterSetOrNeutral(const TableSet& set, int index) {
  if (index >= 0 && index < set.parameterSetCount) return set.parameterSets[index];
  return FilmParameterSet{{1, 1, 1}, {1, 1, 1}};
}

void TPOAutoLevel(TableSet& set) {
  CutPoints p;
  if (!FilmCutPoints(set, &p)) {
    ResetTPOLevel(set);
    return;
  }
  // Positive film gets the same low, high and gamma in every channel, hence three identical tables
  // that do not shift the balance between channels.
  if (set.negativeFilm == 0) {
    const int high = std::max({p.high[0], p.high[1], p.high[2]});
    for (int c = 0; c < 3; ++c) {
      p.low[c] = 0;
      p.high[c] = high;
    }
  }
  static const float kOnes[3] = {1, 1, 1};
  if (!Rising(p) || !MakeLevels(set, p, kOnes)) ResetTPOLevel(set);
}

std::int32_t AdjustTPOAutoLevel(TableSet& set, std::int32_t mode, const FilmLimits& limits, std::uint8_t setIndex) {
  // Cleared first so that each early return leaves zeros. TPOAWB reads the B pair for parameter
  // set 1 and answers gammas of 1 when the two are no more than 15 apart, so this has to run
  // before it.
  std::memset(set.autoLevels, 0, sizeof set.autoLevels);
  const std::uint8_t* file = FileLimits(set);
  CutPoints p;
  if (!FilmCutPoints(set, &p)) {
    ResetTPOLevel(set);
    return 0;
  }
  for (int c = 0; c < 3; ++c) {
    const std::uint8_t* lim = file + 4 * c;
    p.low[c] = Hold(std::clamp(p.low[c], 0, 255), lim[0], lim[1]);
    p.high[c] = Hold(std::clamp(p.high[c], 0, 255), lim[2], lim[3]);
  }
  // Positive film leaves here with its level tables untouched, unlike the empty histogram above,
  // which resets them.
  if (set.negativeFilm == 0) return 0;
  if (!Rising(p)) {
    ResetTPOLevel(set);
    return 0;
  }
  // From here on lows only fall and highs only grow, so the levels stay rising without another
  // check.
  if (mode == 0) WidenLows(&p);
  for (int c = 0; c < 3; ++c) {
    if (mode == 1 || mode == 3) p.low[c] = std::min<int>(p.low[c], limits.low[c]);
    if (mode == 2 || mode == 3) p.high[c] = std::max<int>(p.high[c], limits.high[c]);
  }
  MakeLevels(set, p, ParameterSetOrNeutral(set, setIndex).levelGamma);
  for (int c = 0; c < 3; ++c) {
    // Stored as low, high pairs in the order R, G, B.
    set.autoLevels[2 * c] = p.low[c];
    set.autoLevels[2 * c + 1] = p.high[c];
  }
  return p.high[2];
}

}  // namespace tonegrid
