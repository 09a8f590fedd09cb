// Plain models of the neighbourhood filters and the descreen for the tests:
// every output pixel computed afresh from its window over the whole image,
// and a harness that feeds an image to a band filter band by band.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "scanner/imaging/core/filter/cpu_build.h"
#include "scanner/imaging/core/filter/filter_internal.h"
#include "scanner/imaging/core/filter/filters.h"
#include "scanner/imaging/core/filter/padded_rows.h"

namespace filtertest {

using Line = std::vector<std::uint8_t>;  // pixel bytes only
using Image = std::vector<Line>;         // image order

// An image of random bytes.
Image RandomImage(std::uint32_t width, std::uint32_t bpp, std::uint32_t lines, std::uint32_t seed);

// Output lines 0..outputs-1 of a neighbourhood filter: line y's neighbours
// are lines y - 1 (y itself at the top) and y + 1 (the last line itself).
Image ReferenceNeighbour(const pix::FilterChoice& choice, bool colour, bool plain, bool bottomUp, const Image& image,
                         std::uint32_t width, std::uint32_t outputs);

// Output lines 0..outputs-1 of a descreen filter with its recursion; rows
// below the last line repeat it.
Image ReferenceDescreen(std::uint8_t filter, bool colour, bool plain, bool bottomUp, const Image& image,
                        std::uint32_t width, std::uint32_t outputs);

// One band filter call: (src, dst, bytesPerLine, lines, position, history).
using BandCall = std::function<std::uint8_t(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                                            std::uint8_t, std::uint8_t*)>;

struct BandRun {
  std::uint8_t result = 0;
  Image out;
};

// Feeds `image` in bands of the given sizes (positions first, middle...
// last; one band is single) through `call`, with lines padded beyond their
// pixels, bottom-up or top-down, in place or into another buffer, and
// collects the output lines in image order. A band that starts the image
// gives `lookAhead` lines less. Fails the test when a call writes outside
// its output lines or into the padding.
BandRun RunBands(const Image& image, std::uint32_t pixelBytes, const std::vector<std::uint32_t>& bands,
                 std::uint32_t historyLines, std::uint32_t lookAhead, bool bottomUp, bool inPlace,
                 const BandCall& call);

// Five padded rows of `width` pixels, for the row kernels against their
// vector forms: each row all 0, all 255, 0 and 255 in turn, values next to
// the ends (0, 1, 254, 255), or any byte; a sixth row takes the output.
class EdgeValueRows {
 public:
  EdgeValueRows(std::uint32_t width, std::uint32_t bpp, std::mt19937& rng);
  const std::uint8_t* Row(std::size_t i) { return rows_.Row(i); }
  std::size_t Bytes() const { return rows_.Bytes(); }
  pix::RowSet Three() { return {Row(0), Row(1), Row(2)}; }

  // The output of one kernel form: the row's bytes (the vector forms write
  // whole groups beyond them, into the output row's padding).
  template <class Kernel>
  std::vector<std::uint8_t> Out(Kernel kernel) {
    std::uint8_t* out = rows_.Row(5);
    kernel(out);
    return std::vector<std::uint8_t>(out, out + Bytes());
  }

 private:
  pix::PaddedRows rows_;
};

// Widths around the vector kernels' 16-byte groups.
inline constexpr std::uint32_t kKernelWidths[] = {1, 2, 5, 15, 16, 17, 31, 33, 64, 101};

}  // namespace filtertest
