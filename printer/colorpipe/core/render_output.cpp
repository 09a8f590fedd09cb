// Writing the spool record stream into the print job (RENDER mode).
#include "printer/colorpipe/core/render_output.h"

#include "printer/colorpipe/core/landscape_shift.h"
#include "shared/debug_print.h"

namespace colorpipe::render {
namespace {

// WritePrinter on the job's printer handle, as the record writer sees it.
class PrinterWriter final : public tagstream::SpoolWriter {
 public:
  PrinterWriter(Host& host, void* printer) : host_(host), printer_(printer) {}
  tagstream::WriteResult WritePrinter(const void* data, std::uint32_t count) override {
    return host_.WritePrinter(printer_, data, count);
  }

 private:
  Host& host_;
  void* printer_;
};

bool Output(Host& host, CHRDATA* chr, std::uint32_t tag, const void* payload, std::uint32_t length) {
  PrinterWriter out(host, chr->hPrinter);
  return tagstream::OutputHeader(out, tag, payload, length);
}

}  // namespace

bool WriteDocumentStart(Host& host, CHRDATA* chr) {
  const std::uint8_t mode[4] = {static_cast<std::uint8_t>(tagstream::kJobModePrint), 0, 0, 0};
  return Output(host, chr, tagstream::TAG_JOB, mode, sizeof mode) && WriteSettings(host, chr) &&
         WriteMark(host, chr, tagstream::TAG_CDTS);
}

bool WriteSettings(Host& host, CHRDATA* chr) {
  return Output(host, chr, tagstream::TAG_DVMD, chr->lpDevmode, sizeof(QUINCEDEVMODE));
}

bool WriteMark(Host& host, CHRDATA* chr, std::uint32_t tag) { return Output(host, chr, tag, nullptr, 0); }

bool WriteBand(Host& host, CHRDATA* chr, const ChrBandRect& band, std::uint8_t* bits, std::uint32_t count) {
  // A negative margin sum (a record with negative margins) would move rows
  // right, past the band's start: such a band goes out unshifted.
  if (chr->lpDevmode->dmPublic.dmOrientation != 1 && chr->lMarginLeftRight > 0) {
    const std::uint64_t row_bytes = tagstream::MidbRowBytes(band.right);
    const std::uint64_t rows = row_bytes ? count / row_bytes : 0;
    const std::uint64_t shift = static_cast<std::uint64_t>(chr->lMarginLeftRight) * 3;
    if (!LandscapeShift(bits, static_cast<std::size_t>(row_bytes), static_cast<std::size_t>(rows), shift)) return false;
  }

  tagstream::MidbBuffer& record = *chr->lpBandRecord;
  tagstream::MidbBuffer::Status status = record.Encode(band.left, band.top, band.right, band.bottom, bits, count);
  chr->dwBandRecordSize = static_cast<std::uint32_t>(record.capacity());
  if (status == tagstream::MidbBuffer::Status::kTooLarge) dbg::DebugPrint("CreateCHRDATA: BIG_MALLOC fail\n");
  if (status != tagstream::MidbBuffer::Status::kOk) return false;

  if (!Output(host, chr, tagstream::TAG_MIDB, record.payload(), record.payloadLength())) {
    dbg::DebugPrint("CHR_WritePrinter: OutputHeader fail\n");
    return false;
  }
  return true;
}

}  // namespace colorpipe::render
