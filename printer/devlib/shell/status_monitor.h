// The status monitor's own functions of the device library: its record
// opening with an ANSI printer name, the panel commands, the alignment
// chart scan, its cartridge query and alignment reset.
#pragma once

#include <windows.h>

#include "shared/cport.h"
#include "shared/dvdatarec.h"

namespace langmon::sm {

// Zero-fills the record, keeps the no-panel-cancel flag, opens it
// (InitDataRecord) and, when asked, reads the cartridge types into it.
// `clearOfflineOnFail`: a failed opening leaves the off-line flag clear.
BOOL InitDataRecord2(DVDATAREC* record, const char* printerName, ::CPort* port, BOOL clearOfflineOnFail,
                     BOOL queryCartridges, BOOL noPanelCancel);

// One 8-byte panel packet (proto::sm::PanelKind): resume 1B 90 11 .. A1,
// cancel 1B 90 70 .. 00, scan 1B 90 80 .. 10.
BOOL PanelCommand(DVDATAREC* record, DWORD kind);

// Starts the scan of the alignment sheet; TRUE once the printer reports
// scanning (at most 5 reads a second apart).
BOOL ScanAlignmentChart(DVDATAREC* record);

BOOL QueryPrintHeadID(DVDATAREC* record);
// The type codes of byte 11 without fault marking; an unknown kind gives 10
// for its side and FALSE.
BOOL GetCartType(const BYTE* status, BYTE* left, BYTE* right);
BOOL ResetAlignment(DVDATAREC* record);

}  // namespace langmon::sm
