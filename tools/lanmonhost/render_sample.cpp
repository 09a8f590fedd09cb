// The sample page through colorpipe's RENDER mode into a spool stream.
#include "tools/lanmonhost/render_sample.h"

#include <algorithm>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "shared/tag_stream.h"

namespace lmhost {
namespace {

// The spooler: keeps every byte.
class StreamSpooler : public colorpipe::Host {
 public:
  std::vector<std::uint8_t> stream;
  // Accepts the full count each time and ignores the printer handle.
  tagstream::WriteResult WritePrinter(void*, const void* data, std::uint32_t count) override {
    const auto* p = static_cast<const std::uint8_t*>(data);
    stream.insert(stream.end(), p, p + count);
    return {true, count, 0};
  }
};

}  // namespace

QUINCEDEVMODE SampleSettings(int dpi) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  dm.dmPublic.dmYResolution = static_cast<std::int16_t>(dpi);
  // Every resolution other than 300 gets -2.
  dm.dmPublic.dmPrintQuality = dpi == 300 ? -1 : -2;
  return dm;
}

// Returns an empty vector if any page or band call fails, never a partial stream.
std::vector<std::uint8_t> RenderSampleStream(const testpage::PageFormat& page, const QUINCEDEVMODE& dm,
                                             int band_rows, int rows, int pages) {
  StreamSpooler spooler;
  void* const printer = &spooler;
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, printer);
  if (!chr) return {};
  // Zero or negative rows mean the full page; larger values are capped at it.
  const int height = rows > 0 ? std::min(rows, page.height) : page.height;
  const std::uint64_t row_bytes = tagstream::MidbRowBytes(page.width);
  std::vector<std::uint8_t> bits;
  bool ok = true;
  for (int p = 0; ok && p < pages; ++p) {
    // Each page continues where the last stopped and wraps round: 1000 rows of a 3000-row page
    // start at 0, 1000, 2000, then 0 again.
    const int first = (p * height) % page.height;
    ok = colorpipe::ChrStartPage(spooler, chr) != 0;
    for (int top = 0; ok && top < height; top += band_rows) {
      // The last band may be shorter: 250 rows in bands of 100 end with rows 200 to 250, bottom
      // excluded.
      const int bottom = std::min(top + band_rows, height);
      bits.assign(row_bytes * (bottom - top), 0);
      // Bands are stored bottom-up, in the surface's B, G, R order.
      for (int y = top; y < bottom; ++y)
        testpage::RenderRowBGR(page, (first + y) % page.height, bits.data() + (bottom - 1 - y) * row_bytes);
      // The rectangle counts rows of the output page, not of the shifted sample.
      const ChrBandRect rect{0, top, page.width, bottom};
      ok = colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), static_cast<std::uint32_t>(bits.size())) != 0;
    }
    // EndPage stands first so that it runs after a failed band too, while ok keeps that failure.
    ok = colorpipe::ChrEndPage(spooler, chr) != 0 && ok;
  }
  // Ends the document on both paths, before the outcome is tested.
  colorpipe::ChrEndDoc(spooler, chr);
  if (!ok) return {};
  return spooler.stream;
}

}  // namespace lmhost
