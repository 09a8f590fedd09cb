// Device records made outside a job: the maintenance functions, the dialogs
// and the off-line dialog of a printer on the wrong port.
#pragma once

#include "shared/dvdatarec.h"

namespace langmon {

// Zero-fills `record` and gives it the printer's name (cut to 255 units and
// terminated; null: empty). No handles, no events, no shared record.
void InitStandAloneRecord(DVDATAREC* record, const dvrec::WideChar* printerName);

}  // namespace langmon
