// Rendering parameters of the plausible tables (defined in lutgen_tables.cpp).
#pragma once

#include "tools/lutgen/lutgen.h"

namespace lutgen::detail {

enum PaperGroupId { kPlain, kCoated, kGlossy, kGroupCount };

struct PaperGroup {
  double inkLimit;       // total ink, 1.0 = one solid ink
  double dotGain;        // exponent applied to each ink amount
  double blackStart;     // gray component where black ink begins
  double blackStrength;  // share of the gray component replaced by black
};

struct BlockRendering {
  PaperGroupId group;
  int vivid;
};

extern const PaperGroup kPaperGroups[kGroupCount];
extern const double kVividChroma[3];
extern const BlockRendering kBlockRenderings[kBlockCount];

}  // namespace lutgen::detail
