// StartLoader and ProcessPrinterInfo over the device library's platform.
#include "printer/devlib/core/printer_info.h"

#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/status.h"

namespace langmon {

BOOL StartLoader(DVDATAREC* record) {
  if (record->wTransport & dvrec::PT_PRNFILE) return TRUE;
  return ProcessPrinterInfo(record);
}

BOOL ProcessPrinterInfo(DVDATAREC* record) {
  return info::ProcessPrinterInfo(record, LibraryHost()) ? TRUE : FALSE;
}

}  // namespace langmon
