// The status monitor's abort check, cartridge query and alignment reset.
#include "printer/devlib/core/sm_checks.h"

#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/device_values.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "shared/debug_print.h"

namespace langmon::proto::sm {
namespace {

using namespace status;

constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFF;
constexpr const char* kSwathErrorText = "The swath data sent to device can not be printed\n";

std::uint32_t FaultStatus(const std::uint8_t* s) {
  if (LeftFault(s) && RightFault(s)) return msgid::kBothFault;
  return LeftFault(s) ? msgid::kLeftFault : msgid::kRightFault;
}

// Sets `bit`; true when it was clear (the dialog is due).
bool FirstTime(DVDATAREC* record, std::uint32_t bit) {
  const bool first = !(record->dwStandAloneFlags & bit);
  record->dwStandAloneFlags |= bit;
  return first;
}

bool PrinterError(DVDATAREC* record, std::uint32_t kind, std::uint8_t code, bool show, DeviceHost& host) {
  UpdateErrorString(record, msgid::kPrinterError);
  if (!FirstTime(record, shown::kPrinterError) || !show) return false;
  record->dwErrorKind = kind;
  if (kind == 1) record->bErrorCode = code;
  WaitForDialog(msgid::kPrinterError, record, kNoTimeOut, host);
  return false;
}

}  // namespace

bool PanelCommand(DVDATAREC* record, std::uint32_t kind, DeviceHost& host) {
  cmdpkt::CommandPacket packet;
  const char* failure = nullptr;
  switch (kind) {
    case kPanelResume:
      packet = PanelResumePacket();
      failure = "PanelCommand: WriteOut fail for Panel_ResumeCmd\n";
      break;
    case kPanelCancel:
      packet = PanelCancelPacket();
      failure = "PanelCommand: WriteOut fail for Panel_CancelCmd\n";
      break;
    case kPanelScan:
      packet = ScanStartPacket();
      break;
    default:
      dbg::DebugPrint("PanelCommand: Unknown commandType %lu\n", static_cast<unsigned long>(kind));
      return false;
  }
  if (host.WriteOut(record, packet.bytes, sizeof packet.bytes)) return true;
  if (failure != nullptr) dbg::DebugPrint("%s", failure);
  return false;
}

bool CheckAbortStatus(DVDATAREC* record, const std::uint8_t* s, bool show, DeviceHost& host) {
  if (s[kFaults] & kCancelling) return false;
  if (LeftFault(s) || RightFault(s)) {
    if (!FirstTime(record, shown::kCartFault)) return false;
    if (show) ShowPenFaultDialog(record, s, host);
    else UpdateErrorString(record, FaultStatus(s));
    return false;
  }
  record->dwStandAloneFlags &= ~shown::kCartFault;
  if (s[kState] & kError2) return PrinterError(record, 2, 0, show, host);
  if (s[kState] & kCodedError) return PrinterError(record, 1, s[kErrorCode], show, host);
  if (s[kFaults] & kError4) return PrinterError(record, 4, 0, show, host);
  if (s[kFaults] & kError8) return PrinterError(record, 8, 0, show, host);
  record->dwStandAloneFlags &= ~shown::kPrinterError;
  if (s[kState] & kSwathError) {
    if (show) host.WarnUser(kSwathErrorText);
    return false;
  }
  if (s[kFaults] & kUnsupported) {
    if (FirstTime(record, shown::kUnsupportedPhoto) && show)
      WaitForDialog(msgid::kUnsupportedPhoto, record, kNoTimeOut, host);
    return false;
  }
  record->dwStandAloneFlags &= ~shown::kUnsupportedPhoto;
  return true;
}

bool QueryPrintHeadID(DVDATAREC* record, DeviceHost& host) {
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!ReadStatusCoverClosed(record, s, &alertHandled, false, host)) {
    dbg::DebugPrint("QueryPrintHeadID: GetStatus fail\n");
    return false;
  }
  CartTypes types;
  if (!GetCartTypeStrict(s, &types)) {
    dbg::DebugPrint("QueryPrintHeadID: GetCartType fail\n");
    return false;
  }
  record->bLeftCart = types.left;
  record->bRightCart = types.right;
  return true;
}

bool ResetAlignment(DVDATAREC* record, DeviceHost& host) {
  if (!values::AlignmentInDevice(record)) {
    dbg::DebugPrint("ResetAlignment: Only support device with NVRAM\n");
    return true;
  }
  if (MFP_ResetAlignment(record, host)) return true;
  dbg::DebugPrint("ResetAlignment: MFP_ResetAlignment fail\n");
  return false;
}

}  // namespace langmon::proto::sm
