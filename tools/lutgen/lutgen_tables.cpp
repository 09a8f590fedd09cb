// Paper groups and colour renderings of the plausible tables, one row per block.
#include "tools/lutgen/lutgen_tables.h"

namespace lutgen::detail {

// Paper groups: plain papers (media 0, 4, 6) soak ink and take less of it;
// coated papers (media 1, 3, 5) and glossy photo paper (media 2) hold more
// ink, need less dot-gain correction and take black later.
//   ink limit  dot gain  black start  black strength
const PaperGroup kPaperGroups[kGroupCount] = {
    {2.40, 1.30, 0.30, 0.95},  // kPlain
    {2.80, 1.15, 0.45, 0.90},  // kCoated
    {3.00, 1.05, 0.55, 0.85},  // kGlossy
};

// Chroma gain of the vivid kinds 0 (standard), 1 (natural), 2 (vivid).
const double kVividChroma[3] = {1.00, 0.92, 1.22};

// Which rendering each block of the file carries (the printer's media and
// vivid table picks the block).
//   group            vivid kind
const BlockRendering kBlockRenderings[kBlockCount] = {
    {kCoated, 0}, {kCoated, 0},  // pair at 0
    {kCoated, 2}, {kCoated, 2},  // pair at 39,304
    {kPlain, 0},  {kPlain, 0},   // pair at 78,608
    {kPlain, 2},  {kPlain, 2},   // pair at 117,912
    {kCoated, 1}, {kCoated, 1},  // pair at 157,216
    {kPlain, 1},  {kPlain, 1},   // pair at 196,520
    {kGlossy, 0}, {kGlossy, 0},  // pair at 235,824
    {kGlossy, 1}, {kGlossy, 1},  // pair at 275,128
    {kGlossy, 2}, {kGlossy, 2},  // pair at 314,432
    {kPlain, 0},  {kPlain, 2},   // six-ink at 353,736 and 374,412
    {kCoated, 0}, {kCoated, 2},  // six-ink at 395,088 and 415,764
    {kGlossy, 0}, {kGlossy, 2},  // six-ink at 436,440 and 457,116
};

}  // namespace lutgen::detail
