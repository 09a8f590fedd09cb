// Writing the spool record stream into the print job (RENDER mode).
#include "printer/colorpipe/core/render_output.h"

#include "printer/colorpipe/core/landscape_shift.h"
#include "printer/colorpipe/core/render_bands.h"
#include "shared/debug_print.h"

namespace colorpipe::render {
bool WriteDocumentStart(Host& host, CHRDATA* chr) {
  const std::uint8_t mode[4] = {static_cast<std::uint8_t>(tagstream::kJobModePrint), 0, 0, 0};
  return WriteRecord(host, chr, tagstream::TAG_JOB, mode, sizeof mode) && WriteSettings(host, chr) &&
         WriteMark(host, chr, tagstream::TAG_CDTS);
}

bool WriteSettings(Host& host, CHRDATA* chr) {
  if (!FlushBands(host, chr)) return false;
  return WriteRecord(host, chr, tagstream::TAG_DVMD, chr->lpDevmode, sizeof(QUINCEDEVMODE));
}

bool WriteMark(Host& host, CHRDATA* chr, std::uint32_t tag) {
  return FlushBands(host, chr) && WriteRecord(host, chr, tag, nullptr, 0);
}

bool WriteBand(Host& host, CHRDATA* chr, const ChrBandRect& band, std::uint8_t* bits, std::uint32_t count) {
  // A negative margin sum (a record with negative margins) would move rows
  // right, past the band's start: such a band goes out unshifted.
  if (chr->lpDevmode->dmPublic.dmOrientation != 1 && chr->lMarginLeftRight > 0) {
    const std::uint64_t row_bytes = tagstream::MidbRowBytes(band.right);
    const std::uint64_t rows = row_bytes ? count / row_bytes : 0;
    const std::uint64_t shift = static_cast<std::uint64_t>(chr->lMarginLeftRight) * 3;
    if (!LandscapeShift(bits, static_cast<std::size_t>(row_bytes), static_cast<std::size_t>(rows), shift)) return false;
  }

  return QueueBand(host, chr, band, bits, count);
}

}  // namespace colorpipe::render
