// The chains: the main chain and the chroma chain into the combined group,
// the film chains into the film combined group and the film chain group.
#include "scanner/tonegrid/core/chains.h"

namespace tonegrid {
namespace {

using Table = const std::uint16_t*;

// Table pointers of one channel, looked up before the loop so that the per-entry work is plain
// indexing. It owns nothing.
struct Channel {
  Table level, curve, balance, adjust, defGamma, defCurve, faded;
};

// Adding `c` to a group's first id picks the channel, so the seven groups must keep R, G, B,
// master in the same order. The members share one type, so a swap in this list would still
// compile.
Channel ChannelTables(const TableSet& set, int c) {
  return {set.Table(kLevel + c),        set.Table(kCurve + c),        set.Table(kBalance + c),
          set.Table(kAdjust + c),       set.Table(kDefaultGamma + c), set.Table(kDefaultCurve + c),
          set.Table(kFaded + c)};
}

// The flag alone is not enough: the original type must be 1 or 8 and the grid variant must not be
// 2.
bool DefaultTablesApply(const TableSet& set) {
  return set.defTableFlag != 0 && (set.originalType == 1 || set.originalType == 8) &&
         set.current.gridVariant != 2;
}

// CIS, default tables, faded colour, then level, curve, balance, adjust
// and brightness/contrast; each group's channel table before its master.
void MainChain(TableSet& set) {
  const Channel ch[3] = {ChannelTables(set, 0), ChannelTables(set, 1), ChannelTables(set, 2)};
  const Channel m = ChannelTables(set, kMaster);
  const Table cis = set.Table(kCis);
  const Table bc = set.Table(kBrightContrast);
  const bool defaults = DefaultTablesApply(set);
  const bool faded = set.current.restorationMode == 1;
  std::uint16_t* out[4] = {set.Table(kCombined), set.Table(kCombined + 1), set.Table(kCombined + 2),
                           set.Table(kCombined + 3)};
  for (std::uint32_t i = 0; i <= set.max; ++i) {
    // A looked-up value is the index into the next table, so the entries of the chained tables
    // must not exceed `set.max`.
    const std::uint16_t c = cis[i];
    std::uint16_t v[4] = {c, c, c, c};
    if (defaults) {
      // Read from the inside out: channel gamma, master gamma, channel curve, master curve.
      for (int k = 0; k < 3; ++k) v[k] = m.defCurve[ch[k].defCurve[m.defGamma[ch[k].defGamma[v[k]]]]];
      v[3] = m.defCurve[m.defGamma[v[3]]];
    }
    if (faded) {
      for (int k = 0; k < 3; ++k) v[k] = m.faded[ch[k].faded[v[k]]];
      v[3] = m.faded[v[3]];
    }
    for (int k = 0; k < 3; ++k)
      out[k][i] = bc[ch[k].adjust[ch[k].balance[m.curve[ch[k].curve[m.level[ch[k].level[v[k]]]]]]]];
    // The master output skips the channel tables, and with them balance and adjust, which have no
    // master step.
    out[3][i] = bc[m.curve[m.level[v[3]]]];
  }
}

// Writes the same combined group as MainChain, so whichever ran last decides what FilmChain reads.
void ChromaChain(TableSet& set) {
  const Table cis = set.Table(kCis);
  const Table flavor = set.Table(kFlavor);
  for (int k = 0; k < 4; ++k) {
    const Table chroma = set.Table(kChroma + k);
    std::uint16_t* out = set.Table(kCombined + k);
    for (std::uint32_t i = 0; i <= set.max; ++i) out[i] = flavor[chroma[cis[i]]];
  }
}

// The film chain's master follows the film combined G table.
void FilmChain(TableSet& set) {
  // FilmCombined fills three tables, so the fourth output needs a source among them.
  static const int kFilmSource[4] = {0, 1, 2, 1};
  for (int k = 0; k < 4; ++k) {
    const Table combined = set.Table(kCombined + k);
    const Table film = set.Table(kFilmCombined + kFilmSource[k]);
    std::uint16_t* out = set.Table(kFilmChain + k);
    // The result is a copy of the composition; after a change to either input group this chain has
    // to run again.
    for (std::uint32_t i = 0; i <= set.max; ++i) out[i] = combined[film[i]];
  }
}

enum class FilmInput { kGain, kRamp, kPlain };

void FilmCombined(TableSet& set, FilmInput input) {
  // The plain input ignores the negative flag, which is its one difference from the ramp.
  const bool negative = set.negativeFilm != 0 && input != FilmInput::kPlain;
  for (int k = 0; k < 3; ++k) {
    const Table gain = set.Table(kFilmGain + k);
    const Table level = set.Table(kFilmLevel + k);
    const Table gamma = set.Table(kFilmGamma + k);
    std::uint16_t* out = set.Table(kFilmCombined + k);
    for (std::uint32_t i = 0; i <= set.max; ++i) {
      std::uint32_t x = input == FilmInput::kGain ? gain[i] : i;
      // With max 255, input 10 becomes 245. The subtraction is unsigned, so a gain entry above max
      // would wrap to a huge index.
      if (negative) x = set.max - x;
      out[i] = gamma[level[x]];
    }
  }
}

}  // namespace

void CombineOneTable(TableSet& set, std::int32_t code) {
  // The cast keeps the low 16 bits, so code 65537 would select the same chain as 1.
  switch (static_cast<std::int16_t>(code)) {
    case kChainMain: MainChain(set); break;
    case kChainChroma: ChromaChain(set); break;
    case kChainFilm: FilmChain(set); break;
    case kChainFilmGain: FilmCombined(set, FilmInput::kGain); break;
    case kChainFilmRamp: FilmCombined(set, FilmInput::kRamp); break;
    case kChainFilmPlain: FilmCombined(set, FilmInput::kPlain); break;
    default: break;
  }
}

}  // namespace tonegrid
