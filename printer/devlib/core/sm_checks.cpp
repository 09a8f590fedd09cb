// The status monitor's panel commands, cartridge query and alignment reset.
#include "printer/devlib/core/sm_checks.h"

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/device_values.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "shared/debug_print.h"

namespace langmon::proto::sm {

using namespace status;

// Carries out the status monitor's requests on the shared protocol functions and logs a line for
// most failures. A numeric command kind becomes a Panel value for SendPanel, a status read with
// the cover closed yields the cartridge types kept in the record, and an alignment reset goes to
// the device only when it stores alignment itself.
bool PanelCommand(DVDATAREC* record, std::uint32_t kind, DeviceHost& host) {
  Panel command;
  const char* failure = nullptr;
  switch (kind) {
    case kPanelResume:
      command = Panel::kResume;
      failure = "PanelCommand: WriteOut fail for Panel_ResumeCmd\n";
      break;
    case kPanelCancel:
      command = Panel::kCancel;
      failure = "PanelCommand: WriteOut fail for Panel_CancelCmd\n";
      break;
    // Scan sets no failure text, so a failed send returns false without a line from here.
    case kPanelScan:
      command = Panel::kScan;
      break;
    default:
      dbg::DebugPrint("PanelCommand: Unknown commandType %lu\n", static_cast<unsigned long>(kind));
      return false;
  }
  if (SendPanel(record, command, host)) return true;
  if (failure != nullptr) dbg::DebugPrint("%s", failure);
  return false;
}

bool QueryPrintHeadID(DVDATAREC* record, DeviceHost& host) {
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!ReadStatusCoverClosed(record, s, &alertHandled, host)) {
    dbg::DebugPrint("QueryPrintHeadID: GetStatus fail\n");
    return false;
  }
  CartTypes types;
  // Decoded into a local first: when either side is unknown the record keeps both its earlier
  // types.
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
    // Nothing was sent, yet this counts as success: such a device has no alignment of its own to
    // reset.
    return true;
  }
  if (MFP_ResetAlignment(record, host)) return true;
  dbg::DebugPrint("ResetAlignment: MFP_ResetAlignment fail\n");
  return false;
}

}  // namespace langmon::proto::sm
