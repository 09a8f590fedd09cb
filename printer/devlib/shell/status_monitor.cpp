// The status monitor's record opening, panel commands, chart scan,
// cartridge query and alignment reset.
#include "printer/devlib/shell/status_monitor.h"

#include <cstring>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/sm_checks.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/status.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon::sm {
namespace {

// Gives the status monitor its own way into the device library. InitDataRecord2 opens a record,
// and after TRUE it stays open for the caller to close; the panel, scan, cartridge and alignment
// calls then work on it. Most of them hand over to proto::sm with LibraryHost() as the platform
// and turn its bool into a BOOL.
constexpr int kScanReads = 5;
constexpr std::uint32_t kScanPauseMs = 1000;

}  // namespace

BOOL InitDataRecord2(DVDATAREC* record, const char* printerName, ::CPort* port, BOOL clearOfflineOnFail,
                     BOOL queryCartridges, BOOL noPanelCancel) {
  std::memset(record, 0, sizeof *record);
  // Set after the fill, which would wipe it, and before the opening.
  record->dwNoPanelCancel = noPanelCancel ? 1 : 0;
  // The name is the system code page's; the record keeps it in UTF-16.
  wchar_t name[dvrec::kPrinterNameChars] = {};
  // The conversion gives 0 when the name does not fit with its terminator, and may leave part of
  // it behind; the name is then emptied rather than used cut off.
  if (printerName != nullptr &&
      MultiByteToWideChar(CP_ACP, 0, printerName, -1, name, static_cast<int>(dvrec::kPrinterNameChars)) == 0)
    name[0] = 0;
  if (!InitDataRecord(record, name, port)) {
    dbg::DebugPrint("InitDataRecord2: InitDataRecord fail\n");
    if (clearOfflineOnFail) record->dwOffline = 0;
    return FALSE;
  }
  if (queryCartridges && !QueryPrintHeadID(record)) {
    dbg::DebugPrint("InitDataRecord2: QueryPrintHeadID fail\n");
    // The record is open by now, so it is closed here: after FALSE the caller has nothing to
    // close.
    CloseDataRecord(record);
    return FALSE;
  }
  return TRUE;
}

BOOL PanelCommand(DVDATAREC* record, DWORD kind) {
  return proto::sm::PanelCommand(record, kind, LibraryHost()) ? TRUE : FALSE;
}

BOOL ScanAlignmentChart(DVDATAREC* record) {
  if (!PanelCommand(record, proto::sm::kPanelScan)) {
    dbg::DebugPrint("ScanAlignmentChart: WriteOut fail\n");
    return FALSE;
  }
  for (int i = 0; i < kScanReads; ++i) {
    // The pause comes before the read, so the printer has a second to act on the command before
    // its first status; without a scan the loop takes at least five seconds.
    clk::Sleep(kScanPauseMs);
    BYTE s[reply::kReplyBytes] = {};
    if (!GetStatus(record, s, sizeof s, nullptr)) {
      dbg::DebugPrint("ScanAlignmentChart: GetStatus fail\n");
      return FALSE;
    }
    if (s[status::kScan] & status::kScanRunning) return TRUE;
  }
  return FALSE;
}

BOOL QueryPrintHeadID(DVDATAREC* record) { return proto::sm::QueryPrintHeadID(record, LibraryHost()) ? TRUE : FALSE; }

// Both sides are written even when the result is FALSE.
BOOL GetCartType(const BYTE* s, BYTE* left, BYTE* right) {
  status::CartTypes types;
  const bool ok = status::GetCartTypeStrict(s, &types);
  *left = types.left;
  *right = types.right;
  return ok ? TRUE : FALSE;
}

BOOL ResetAlignment(DVDATAREC* record) { return proto::sm::ResetAlignment(record, LibraryHost()) ? TRUE : FALSE; }

}  // namespace langmon::sm
