// Stand-alone device records.
#include "printer/devlib/core/device_record.h"

#include <cstring>

#include "printer/devlib/core/wide_text.h"

namespace langmon {

void InitStandAloneRecord(DVDATAREC* record, const dvrec::WideChar* printerName) {
  // The zero fill clears every handle, event and flag; it must run before the name copy, which it
  // would otherwise wipe.
  std::memset(record, 0, sizeof *record);
  CopyWideCut(printerName, record->szPrinterName, dvrec::kPrinterNameChars);
}

}  // namespace langmon
