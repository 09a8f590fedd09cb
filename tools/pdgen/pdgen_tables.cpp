// The default store's papers, media, bins and resolutions.
#include "tools/pdgen/pdgen_tables.h"

#include <iterator>

namespace pdgen {
namespace {

// Printable-area margins of the cut sheets and envelopes, 0.1 mm: the head
// cannot reach the last 12.7 mm of the sheet.
constexpr std::int32_t kLeft = 32, kTop = 30, kRight = 32, kBottom = 127;

}  // namespace

// In the order of the print path's paper index; the first is the default.
// paper  name                              unit  width  length  left   top   right   bottom
const FormRow kForms[] = {
    {1, u"Letter", 2, 850, 1100, kLeft, kTop, kRight, kBottom},
    {5, u"Legal", 2, 850, 1400, kLeft, kTop, kRight, kBottom},
    {7, u"Executive", 2, 725, 1050, kLeft, kTop, kRight, kBottom},
    {43, u"Japanese Postcard", 1, 1000, 1480, kLeft, kTop, kRight, kBottom},
    {66, u"A2", 1, 4200, 5940, kLeft, kTop, kRight, kBottom},
    {8, u"A3", 1, 2970, 4200, kLeft, kTop, kRight, kBottom},
    {9, u"A4", 1, 2100, 2970, kLeft, kTop, kRight, kBottom},
    {11, u"A5", 1, 1480, 2100, kLeft, kTop, kRight, kBottom},
    {70, u"A6", 1, 1050, 1480, kLeft, kTop, kRight, kBottom},
    {268, u"Photo 100 x 150 mm", 1, 1000, 1500, kLeft, kTop, kRight, kBottom},
    {12, u"B4 (JIS)", 1, 2570, 3640, kLeft, kTop, kRight, kBottom},
    {13, u"B5 (JIS)", 1, 1820, 2570, kLeft, kTop, kRight, kBottom},
    {19, u"Envelope #9", 2, 387, 887, kLeft, kTop, kRight, kBottom},
    {20, u"Envelope #10", 2, 412, 950, kLeft, kTop, kRight, kBottom},
    {34, u"Envelope B5", 1, 1760, 2500, kLeft, kTop, kRight, kBottom},
    {28, u"Envelope C5", 1, 1620, 2290, kLeft, kTop, kRight, kBottom},
    {31, u"Envelope C6", 1, 1140, 1620, kLeft, kTop, kRight, kBottom},
    {27, u"Envelope DL", 1, 1100, 2200, kLeft, kTop, kRight, kBottom},
    {37, u"Envelope Monarch", 2, 387, 750, kLeft, kTop, kRight, kBottom},
    {38, u"6 3/4 Envelope", 2, 362, 650, kLeft, kTop, kRight, kBottom},
    {265, u"Photo 4 x 6 in", 3, 1200, 1800, kLeft, kTop, kRight, kBottom},
    {266, u"Photo 5 x 7 in", 2, 500, 700, kLeft, kTop, kRight, kBottom},
    {267, u"Photo L 89 x 127 mm", 1, 890, 1270, kLeft, kTop, kRight, kBottom},
    {269, u"Photo 2L 127 x 178 mm", 1, 1270, 1780, kLeft, kTop, kRight, kBottom},
    {272, u"Index Card 5 x 8 in", 2, 500, 800, kLeft, kTop, kRight, kBottom},
    {270, u"Photo 8 x 10 in", 2, 800, 1000, kLeft, kTop, kRight, kBottom},
    {271, u"Photo 10 x 20 cm", 1, 1000, 2000, kLeft, kTop, kRight, kBottom},
    {256, u"Custom Size", 1, 2100, 2970, kLeft, kTop, kRight, kBottom},
    {273, u"A6 (Borderless)", 1, 1050, 1480, 0, 0, 0, 0},
    {274, u"Photo 4 x 6 in (Borderless)", 3, 1200, 1800, 0, 0, 0, 0},
};
const std::size_t kFormCount = std::size(kForms);

// media  name
const MediaRow kMedia[] = {
    {259, u"Plain Paper"},
    {260, u"Premium Glossy Photo Paper"},
    {261, u"Photo Paper"},
    {262, u"Inkjet Paper"},
    {263, u"Greeting Card"},
    {264, u"Transparency"},
    {265, u"Iron-On Transfer"},
};
const std::size_t kMediaCount = std::size(kMedia);

// bin  name (DMBIN_AUTO: the sheet feeder is the only source)
const BinRow kBins[] = {
    {7, u"Auto Sheet Feeder"},
};
const std::size_t kBinCount = std::size(kBins);

// x dpi, y dpi
const ResRecord kResolutions[] = {
    {300, 300},
    {600, 600},
};
const std::size_t kResolutionCount = std::size(kResolutions);

}  // namespace pdgen
