// Where each colour table lies in QV28Crx.lut / QV28Crn.lut.
#include "printer/inkcolor/core/lut_layout.h"

namespace inkcolor {

// One row per media index 0..6; each cell is vivid kind 0, 1, 2.
const std::int32_t kTableOffsets[kKindCount][kMediaCount][kVividCount] = {
    // black: the trailing black cubes of the three-ink blocks at 19,652 and 98,260
    {{112999, 112999, 112999},
     {34391, 34391, 34391},
     {34391, 34391, 34391},
     {34391, 34391, 34391},
     {112999, 112999, 112999},
     {34391, 34391, 34391},
     {112999, 112999, 112999}},
    // three-ink
    {{98260, 216172, 137564},
     {19652, 176868, 58956},
     {255476, 294780, 334084},
     {19652, 176868, 58956},
     {98260, 216172, 137564},
     {19652, 176868, 58956},
     {98260, 216172, 137564}},
    // four-ink
    {{78608, 196520, 117912},
     {0, 157216, 39304},
     {0, 157216, 39304},
     {0, 157216, 39304},
     {78608, 196520, 117912},
     {0, 157216, 39304},
     {78608, 196520, 117912}},
    // six-ink
    {{353736, 353736, 374412},
     {395088, 395088, 415764},
     {436440, 436440, 457116},
     {395088, 395088, 415764},
     {353736, 353736, 374412},
     {395088, 395088, 415764},
     {353736, 353736, 374412}},
};

// Per conversion type: its table kind, whether it follows the vivid kind,
// and the size GetColorTable reports (a four-ink size covers the four-ink
// block and the three-ink block after it).
//   kind           own vivid  size
const TypeTable kTypeTables[7] = {
    {kKindBlack, true, 4913},      // 0 black
    {kKindThreeInk, true, 19652},  // 1 three inks
    {kKindFourInk, true, 39304},   // 2 four inks
    {kKindSixInk, true, 20676},    // 3 six inks
    {kKindFourInk, false, 39304},  // 4 gray, four inks
    {kKindThreeInk, false, 19652}, // 5 gray, three inks
    {kKindSixInk, false, 20676},   // 6 gray, six inks
};

}  // namespace inkcolor
