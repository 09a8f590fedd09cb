// The status protocol's functions over the device library's platform, and
// the registry and printer-data values that follow the device.
#include "printer/devlib/shell/status.h"

#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/shell/admin_printer.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/registry.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

// Gives the status protocol a Win32 face and keeps registry and printer data in step with the
// device. Most functions only pass their arguments and LibraryHost() to the proto function of the
// same name and turn bool into BOOL. The others store cartridge types, the skip mask, alignment
// and dot counts, the last two as DWORDs in the printer's data. QueryAlignment and SetAlignment
// join both sides, choosing between device and printer data by values::AlignmentInDevice.
BOOL B(bool v) { return v ? TRUE : FALSE; }

const wchar_t* const kAlignNames[4] = {L"ALIGN_A", L"ALIGN_B", L"ALIGN_C", L"ALIGN_D"};
// The printer data's order of values::Ink.
const wchar_t* const kDotNames[values::kInkCount] = {L"DCOUNT_C", L"DCOUNT_M", L"DCOUNT_Y",
                                                     L"DCOUNT_K", L"DCOUNT_dc", L"DCOUNT_dm"};

// A failed write is only logged, which is why the Set...ToReg functions below return TRUE even
// when a value was not stored.
void SetDword(HANDLE printer, const wchar_t* name, DWORD value) {
  const DWORD error =
      SetPrinterDataW(printer, const_cast<wchar_t*>(name), REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value);
  if (error != ERROR_SUCCESS) dbg::DebugPrint("SetPrinterData fail for %ls, error %lu\n", name, error);
}

// False (the caller's value kept) when the value is missing or no DWORD.
bool GetDword(HANDLE printer, const wchar_t* name, DWORD* value) {
  DWORD type = 0, needed = 0, read = 0;
  const DWORD error =
      GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, reinterpret_cast<BYTE*>(&read), sizeof read, &needed);
  if (error != ERROR_SUCCESS || needed != sizeof read) return false;
  *value = read;
  return true;
}

}  // namespace

BOOL GetStatus(DVDATAREC* record, void* buffer, DWORD size, BOOL* alertHandled) {
  // A local takes the protocol's answer, so callers who do not care may pass null for
  // alertHandled.
  bool handled = true;
  const bool ok = proto::GetStatus(record, static_cast<std::uint8_t*>(buffer), size, &handled, LibraryHost());
  if (alertHandled != nullptr) *alertHandled = B(handled);
  return B(ok);
}

BOOL HandleAlert(DVDATAREC* record, BYTE* alert, DWORD* discarded) {
  std::uint32_t n = 0;
  const bool ok = proto::HandleAlert(record, alert, &n, LibraryHost());
  if (discarded != nullptr) *discarded = n;
  return B(ok);
}

int WaitForDialog(DWORD msgId, DVDATAREC* record, DWORD timeout) {
  return proto::WaitForDialog(msgId, record, timeout, LibraryHost());
}

// WaitForDialog with fixed-width types and the DV_STDCALL convention. A negative result wraps: -1
// would arrive as 0xFFFFFFFF.
std::uint32_t DV_STDCALL PortWaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout) {
  return static_cast<std::uint32_t>(WaitForDialog(msgId, record, timeout));
}

BOOL IsDialogAbort(DVDATAREC* record, DWORD msgId, int* answer) {
  // `answer` goes in as well as out: the caller's value is handed to the protocol, or 0 when the
  // pointer is null.
  std::int32_t a = answer != nullptr ? *answer : 0;
  const bool ends = proto::IsDialogAbort(record, msgId, &a, LibraryHost());
  if (answer != nullptr) *answer = a;
  return B(ends);
}

BOOL CheckStatusInPrinting(DVDATAREC* record) { return B(proto::CheckStatusInPrinting(record, LibraryHost())); }
BOOL QVP_StartJob(DVDATAREC* record) { return B(proto::QVP_StartJob(record, LibraryHost())); }
BOOL CheckCartridge(DVDATAREC* record) { return B(proto::CheckCartridge(record, LibraryHost())); }
BOOL ProcessPrinterStatus(DVDATAREC* record) { return B(proto::ProcessPrinterStatus(record, LibraryHost())); }
BOOL WaitPrinterReady(DVDATAREC* record) { return B(proto::WaitPrinterReady(record, LibraryHost())); }

BOOL ShowPenFaultDialog(DVDATAREC* record, const BYTE* status) {
  return B(proto::ShowPenFaultDialog(record, status, LibraryHost()));
}
BOOL CheckInkOut(DVDATAREC* record, const BYTE* status) {
  return B(proto::CheckInkOut(record, status, LibraryHost()));
}
BOOL CheckInkLow(DVDATAREC* record, const BYTE* status) {
  return B(proto::CheckInkLow(record, status, LibraryHost()));
}
BOOL CheckAbortStatus(DVDATAREC* record, const BYTE* status, BOOL interactive) {
  return B(proto::CheckAbortStatus(record, status, interactive != FALSE, LibraryHost()));
}

BOOL QueryPrintHeadID(DVDATAREC* record, BYTE* left, BYTE* right) {
  // Both bytes are read before the query and written back whatever its result, so neither pointer
  // may be null and both should hold a value on entry.
  status::CartTypes types = {*left, *right};
  const bool ok = proto::QueryPrintHeadID(record, &types, LibraryHost());
  *left = types.left;
  *right = types.right;
  return B(ok);
}

BOOL QueryCartChange(DVDATAREC* record, BOOL* leftNew, BOOL* rightNew) {
  // Both flags start as false and are written even when the query fails, so the caller never reads
  // an unset BOOL.
  bool l = false, r = false;
  const bool ok = proto::QueryCartChange(record, &l, &r, LibraryHost());
  *leftNew = B(l);
  *rightNew = B(r);
  return B(ok);
}

BOOL UpdateRegCartId(const BYTE* s) {
  const status::CartTypes types = status::GetCartType(s);
  // A failure on the left side does not stop the right one from being stored; FALSE means that at
  // least one write failed.
  BOOL ok = TRUE;
  if (!SetRegData(reg::kStatus, reg::kLHeadIDType, REG_BINARY, &types.left, 1)) {
    dbg::DebugPrint("UpdateRegCartId: SetRegData fail for LHEAD_ID_TYPE\n");
    ok = FALSE;
  }
  if (!SetRegData(reg::kStatus, reg::kRHeadIDType, REG_BINARY, &types.right, 1)) {
    dbg::DebugPrint("UpdateRegCartId: SetRegData fail for RHEAD_ID_TYPE\n");
    ok = FALSE;
  }
  return ok;
}

BOOL UpdateSkipDialog(const BYTE* s) {
  DWORD mask = 0;
  // No readable mask means there is nothing to update, which counts as success and does not create
  // the value.
  if (!GetRegData(reg::kStatus, reg::kSkipDialog, &mask, sizeof mask)) return TRUE;
  const DWORD next = status::NextSkipDialog(mask, s, StatusMonitorKind());
  // An unchanged mask is not written again, sparing a registry write for each status that alters
  // nothing.
  if (next == mask) return TRUE;
  return SetRegData(reg::kStatus, reg::kSkipDialog, REG_DWORD, &next, sizeof next);
}

BOOL SetAlignmentToReg(HANDLE printer, const dvrec::AlignValues& v) {
  // Only the stored copy of d is capped; `v` itself stays as the caller gave it.
  const DWORD d = v.d > values::kMaxStoredD ? values::kMaxStoredD : v.d;
  const DWORD all[4] = {v.a, v.b, v.c, d};
  for (int i = 0; i < 4; ++i) SetDword(printer, kAlignNames[i], all[i]);
  return TRUE;
}

BOOL GetAlignmentFromReg(HANDLE printer, dvrec::AlignValues* v) {
  std::uint8_t* fields[4] = {&v->a, &v->b, &v->c, &v->d};
  for (int i = 0; i < 4; ++i) {
    // Starts from the field's present value, so a missing entry leaves that field alone. The
    // fields are single bytes and the cast keeps the low 8 bits; what SetAlignmentToReg stores
    // always fits.
    DWORD value = *fields[i];
    if (GetDword(printer, kAlignNames[i], &value)) *fields[i] = static_cast<std::uint8_t>(value);
  }
  return TRUE;
}

BOOL SetDotCountsToReg(HANDLE printer, const values::DotCounts counts) {
  for (int i = 0; i < values::kInkCount; ++i) SetDword(printer, kDotNames[i], counts[i]);
  return TRUE;
}

BOOL GetDotCountsFromReg(HANDLE printer, values::DotCounts counts) {
  for (int i = 0; i < values::kInkCount; ++i) {
    // As with the alignment, a count without a stored value keeps what the caller put there.
    DWORD value = counts[i];
    if (GetDword(printer, kDotNames[i], &value)) counts[i] = value;
  }
  return TRUE;
}

BOOL MFP_QueryAlignment(DVDATAREC* record, dvrec::AlignValues* v) {
  return B(proto::MFP_QueryAlignment(record, v, LibraryHost()));
}
BOOL MFP_SetAlignment(DVDATAREC* record, const dvrec::AlignValues& v) {
  return B(proto::MFP_SetAlignment(record, v, LibraryHost()));
}
BOOL MFP_ResetAlignment(DVDATAREC* record) { return B(proto::MFP_ResetAlignment(record, LibraryHost())); }
BOOL ResetAlignment(DVDATAREC* record) { return B(proto::ResetAlignment(record, LibraryHost())); }
BOOL MFP_QueryDotCounts(DVDATAREC* record, values::DotCounts counts, BOOL photo) {
  return B(proto::MFP_QueryDotCounts(record, counts, photo != FALSE, LibraryHost()));
}
BOOL UpdateDotCountToReg(DVDATAREC* record) { return B(proto::UpdateDotCountToReg(record, LibraryHost())); }

BOOL QueryAlignment(DVDATAREC* record, dvrec::AlignValues* v) {
  *v = dvrec::kDefaultAlign;
  // The printer may fail to open. Each use tests for null, and the query then goes on without the
  // stored copy.
  AdminPrinter printer(record);
  // Here the printer data is the only source. Values missing from it stay at kDefaultAlign, so the
  // answer is TRUE even with no printer open.
  if (!values::AlignmentInDevice(record)) {
    if (printer.get() != nullptr) GetAlignmentFromReg(printer.get(), v);
    return TRUE;
  }
  const BOOL ok = MFP_QueryAlignment(record, v);
  // Refreshes the stored copy only after a successful query, so a failed one cannot overwrite good
  // values.
  if (ok && printer.get() != nullptr) SetAlignmentToReg(printer.get(), *v);
  return ok;
}

BOOL SetAlignment(DVDATAREC* record, const dvrec::AlignValues& v) {
  {
    // The inner scope destroys the AdminPrinter before the device is addressed. The stored copy is
    // written first and stays even if MFP_SetAlignment then fails.
    AdminPrinter printer(record);
    if (printer.get() != nullptr) SetAlignmentToReg(printer.get(), v);
  }
  return values::AlignmentInDevice(record) ? MFP_SetAlignment(record, v) : TRUE;
}

}  // namespace langmon
