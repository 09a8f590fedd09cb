// The twelve pattern files and the mode of each head configuration.
#include "tools/patterngen/patterngen.h"

namespace patterngen {

// file, pattern, heads
const PatternFile kFiles[kFileCount] = {
    {"QV28Ckc.out", 1, Heads::kColourOnly},  {"QV28Ch6.out", 1, Heads::kColourPhoto},
    {"QV28Chk.out", 1, Heads::kColourBlack}, {"QV28Ckk.out", 1, Heads::kBlackOnly},
    {"QV28Clc.out", 2, Heads::kColourOnly},  {"QV28Cl6.out", 2, Heads::kColourPhoto},
    {"QV28Cln.out", 2, Heads::kColourBlack}, {"QV28Clk.out", 2, Heads::kBlackOnly},
    {"QV28Alc.out", 3, Heads::kColourOnly},  {"QV28Al6.out", 3, Heads::kColourPhoto},
    {"QV28Aln.out", 3, Heads::kColourBlack}, {"QV28Alk.out", 3, Heads::kBlackOnly},
};

Mode ModeOf(Heads heads) {
  // planes, resolution code, media, swath width, print quality
  switch (heads) {
    case Heads::kColourOnly: return {3, 0, 0, 2608, -1};
    case Heads::kColourPhoto: return {6, 4, 0, 5200, -2};
    case Heads::kColourBlack: return {4, 4, 0, 5200, -2};
    case Heads::kBlackOnly: return {1, 0, 0, 2608, -1};
  }
  return {4, 0, 0, 2608, -1};
}

}  // namespace patterngen
