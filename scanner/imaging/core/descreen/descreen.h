// Descreening: one of ten smoothing filters, chosen by the scan resolution
// and the print's screen frequency, run down an image in bands (four lines
// of history between the calls of one image; the output lags two lines
// behind the input) or inside a rectangle of one whole image. The lines
// above the one being filtered are taken from the output, so the smoothing
// carries down the image. Results are pixrec::ResultCode values.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/filter/band_frame.h"
#include "scanner/imaging/core/filter/cpu_build.h"
#include "shared/image_process_info.h"

namespace pix {

constexpr int kResolutionClasses = 7;
constexpr int kScreenClasses = 6;

// Filter number by resolution class and screen class. Each library build
// has its own; this is PixCoreS's.
using DescreenTable = std::uint8_t[kResolutionClasses][kScreenClasses];
extern const DescreenTable kDescreenTable;

// Class of the smaller resolution: 150 dpi 6, 200 dpi 5, otherwise below
// 300 0, then one class per 100 dpi up to 4 from 600.
int ResolutionClass(std::uint16_t resolutionY, std::uint16_t resolutionX);
std::uint8_t DescreenFilterFor(const DescreenTable& table, std::uint8_t screenLpi, std::uint16_t resolutionY,
                               std::uint16_t resolutionX);

// Runs filter 1, 2, 3, 6, 8, 9 or 10 to 13 (13 for any other number).
// 11 null buffer (or history in band mode), 9 a size of 0 or a band that
// starts the image with one line, 13 a position above 4 or lines shorter
// than their pixels, 8 a rectangle of two columns or lines or less, 10 no
// working memory (nothing written), 0 done.
std::uint8_t RunDescreen(bool colour, const FilterBand& band, std::uint8_t filter, Build build);

}  // namespace pix
