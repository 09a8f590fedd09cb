// HandleAlert, WaitForDialog, IsDialogAbort, OfflineThread and the status
// thread's round.
#include "printer/devlib/core/alerts.h"

#include <cstring>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/library_options.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/protocol_lines.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/core/stop_wait.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon::proto {
namespace {

using namespace status;

constexpr std::uint32_t kDialogPollMs = 500;
constexpr std::uint32_t kPortFreeWaitMs = 10000;

// A dialog wait's read that keeps the device's pipe moving: whatever comes
// is dropped, and a reply dropped is noted for the query that may wait for
// it (the wait can be inside that query's alert).
bool DrainRead(DVDATAREC* record, std::uint8_t* block, DeviceHost& host) {
  if (!host.ReadIn(record, block, reply::kReplyBytes)) return false;
  if (block[0] == 0x1B && block[1] == 0x81) NoteReplyDropped();
  return true;
}

// 0x170000, 0x210000, 0x240000: the alignment sheet's scan decides.
bool ScanDialogAbort(DVDATAREC* record, std::uint32_t msgId, std::int32_t* answer, DeviceHost& host) {
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  if (!GetStatus(record, s, sizeof s, &alertHandled, host)) {
    dbg::DebugPrint("IsDialogAbort: GetStatus fail\n");
    *answer = msgId == msgid::kAligning ? msgid::kStop : msgid::kScanFailed;
    return true;
  }
  const bool running = s[kScan] & kScanRunning;
  if (msgId == msgid::kAligning) {
    if (running) return false;
    *answer = (s[kScanResult] & kScanCancelled) ? msgid::kStop
              : (s[kScanResult] & kScanFailed)  ? msgid::kScanError
                                                : msgid::kGoOn;
    return true;
  }
  if (running) {
    *answer = msgid::kScanRunning;
    return true;
  }
  const bool wait = msgId == msgid::kAlignmentError ? (s[kScanResult] & kScanFailed) != 0
                                                    : (s[kScan] & kChartPrinted) != 0;
  if (wait) return false;
  *answer = msgid::kScanFailed;
  return true;
}

// 0x150000, 0x160000: a cartridge or the ink is back.
bool CartridgeDialogAbort(DVDATAREC* record, std::uint32_t msgId, std::int32_t* answer, DeviceHost& host) {
  std::uint8_t s[reply::kReplyBytes];
  bool alertHandled = true;
  const bool read = ReadStatusCoverClosed(record, s, &alertHandled, host);
  if (read && !alertHandled) {
    dbg::DebugPrint("IsDialogAbort: Fail due to alert\n");
    *answer = msgid::kStop;
    msgdlg::Delete(msgId);
    return true;
  }
  if (!read) return false;
  const bool waiting = msgId == msgid::kWaitCartridge ? s[kCartridges] == 0
                                                      : (s[kInk] & (kLeftOut | kRightOut)) != 0;
  if (waiting) return false;
  *answer = msgid::kStop;
  msgdlg::Delete(msgId);
  host.StartAlignmentThread(record);
  return true;
}

bool NeverEnds(std::uint32_t id) {
  if (id == 1 || id == 2 || id == 4 || id == 8 || id == 16) return true;
  if (id & 0xFFFF) return false;
  const std::uint32_t n = id >> 16;
  return n == 2 || (n >= 4 && n <= 0x14) || (n >= 0x18 && n <= 0x20) || n == 0x22 || n == 0x23 || n == 0x25 ||
         n == 0x26 || (n >= 0x28 && n <= 0x30);
}

// Failure of the status thread's round: the writer must not wait for ever.
bool RoundFails(DVDATAREC* record, DeviceHost& host) {
  host.SetBufferReady(record, true);
  if (record->pPageInfo != nullptr) SetPageInfoFlags(record->pPageInfo, pageinfo::PI_ERROR);
  return false;
}

}  // namespace

bool HandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded, DeviceHost& host) {
  *discarded = 0;
  std::uint8_t current[reply::kReplyBytes];
  std::memcpy(current, alert, sizeof current);
  const JobAt at = host.WhereIsTheJob(record);
  // The printer cancelling before the job has sent it anything, with no
  // message of the job waiting, is not the job's cancel (the job's start
  // waits it out).
  if ((current[kFaults] & kCancelling) && at == JobAt::kNothingSent && !MessageWaits::Now()) {
    dbg::DebugPrint("HandleAlert: the printer cancels what came before\n");
    return true;
  }
  bool pageLost = false;
  // One round a stop: a round ends on another stop when the device's next
  // alert shows one, which is then the current alert, with its own message.
  for (bool nested = false;; nested = true) {
    bool ready = false;
    if (current[kFaults] & kCancelling) {
      // The printer's own Cancel: the job ends so, nothing to ask.
      UpdateErrorString(record, msgid::kCancelling);
      if (nested) dbg::DebugPrint("HandleAlert: Alert nested\n");
    } else if (!CheckAbortStatus(record, current, true, host)) {
      if (nested) dbg::DebugPrint("HandleAlert: Alert nested\n");
    } else if (!nested && (current[kState] & kReady)) {
      dbg::DebugPrint("HandleAlert: PrinterReadyMask found, it's unreasonable\n");
      return true;
    } else if (const DeviceStop* stop = StopOf(current)) {
      record->dwWrongSizeAlert = stop->msgId == msgid::kWrongSize ? 1 : 0;
      if (!nested) host.SetNoAlert(record, false);
      const StopEnd end = WaitOutStop(record, *stop, Reports::kAlerts, current, "HandleAlert", host, discarded);
      pageLost = pageLost || LosesThePage(*stop, at, end);
      if (end == StopEnd::kOtherStop) continue;
      ready = Over(end);
    } else if (!nested) {
      dbg::DebugPrint("HandleAlert: Nothing to do\n");
      return true;
    } else {
      dbg::DebugPrint("HandleAlert: No flag?\n");
    }
    host.SetNoAlert(record, true);
    record->dwWrongSizeAlert = 0;
    if (!ready) {
      record->dwDeviceAbort = 1;
      return false;
    }
    if (pageLost) PrintPageAgain(record);
    return true;
  }
}

std::int32_t WaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t, DeviceHost& host) {
  if (record == nullptr) {
    dbg::DebugPrint("WaitForDialog: lpDataRec is NULL\n");
    return msgid::kStop;
  }
  if (msgId == msgid::kOffline) {
    host.StartOfflineThread();
    return msgid::kStop;
  }
  // The alignment values dialog asks the device for its values from its
  // own thread, and writes them there: a read here could take the reply it
  // waits for. The wait leaves the device alone and only watches that it is
  // still there.
  const bool watchesPath = msgId == msgid::kAlignValues;
  // The cartridge waits read the status themselves each round (an alert
  // among it, the printer's own Cancel say, ends them): a read beside it
  // could take that alert away.
  const bool readsStatus = msgId == msgid::kWaitCartridge || msgId == msgid::kWaitInk;
  const bool readsDevice = msgId != msgid::kNotReady && msgId != msgid::kBusy && !watchesPath && !readsStatus;
  std::uint8_t block[reply::kReplyBytes];
  if (readsDevice && !DrainRead(record, block, host)) {
    dbg::DebugPrint("WaitForDialog: ReadIn fail\n");
    return msgid::kStop;
  }
  if (!msgdlg::Show(msgId, record)) {
    dbg::DebugPrint("WaitForDialog: ShowMsgDlg fail\n");
    return msgid::kStop;
  }
  UpdateErrorString(record, msgId);
  const MessageWaits waiting;
  std::int32_t answer = msgid::kStop;
  while (!msgdlg::Peek(msgId, &answer)) {
    if (IsDialogAbort(record, msgId, &answer, host)) {
      dbg::DebugPrint("WaitForDialog: IsDialogAbort\n");
      break;
    }
    if (readsDevice && !DrainRead(record, block, host)) {
      dbg::DebugPrint("WaitForDialog: ReadIn fail\n");
      break;
    }
    if (watchesPath && !host.DevicePathResolves(record)) {
      dbg::DebugPrint("WaitForDialog: GetSymbolicLink fail\n");
      record->dwOffline = 1;
      answer = msgid::kStop;
      break;
    }
    if (host.StopRequested(record)) {
      dbg::DebugPrint("WaitForDialog: Job is closing\n");
      answer = msgid::kStop;
      break;
    }
    if (host.JobCancelled(record)) {
      dbg::DebugPrint("WaitForDialog: the job is cancelled\n");
      answer = msgid::kStop;
      break;
    }
    clk::Sleep(kDialogPollMs);
  }
  msgdlg::Delete(msgId);
  if (answer != msgid::kStop) UpdateErrorString(record, msgid::kNoError);
  return answer;
}

bool IsDialogAbort(DVDATAREC* record, std::uint32_t msgId, std::int32_t* answer, DeviceHost& host) {
  if (record == nullptr) {
    dbg::DebugPrint("IsDialogAbort: lpDataRec is NULL\n");
    return false;
  }
  switch (msgId) {
    case msgid::kNotReady: return host.DeviceOpens(record);
    case msgid::kWaitCartridge:
    case msgid::kWaitInk: return CartridgeDialogAbort(record, msgId, answer, host);
    case msgid::kAlignmentError:
    case msgid::kAlignScanSheet:
    case msgid::kAligning: return ScanDialogAbort(record, msgId, answer, host);
    default: break;
  }
  const bool known =
      NeverEnds(msgId) || (Library().dialogs == DialogSet::kStatusMonitor && msgId == msgid::kUnsupportedPhoto);
  if (!known) dbg::DebugPrint("Unknown dwMsgId: %lu\n", static_cast<unsigned long>(msgId));
  return false;
}

void OfflineThread() {
  if (!msgdlg::Show(msgid::kOffline, nullptr)) {
    dbg::DebugPrint("OfflineThread: ShowMsgDlg fail\n");
    return;
  }
  std::int32_t answer = 0;
  while (!msgdlg::Peek(msgid::kOffline, &answer)) clk::Sleep(kDialogPollMs);
  msgdlg::Delete(msgid::kOffline);
}

bool CheckStatusInPrinting(DVDATAREC* record, DeviceHost& host) {
  std::uint8_t block[reply::kReplyBytes] = {};
  const bool delayed = record->dwReadDelayOn != 0;
  if (delayed) host.TakePortFree(record, kPortFreeWaitMs);
  const bool read = host.ReadIn(record, block, sizeof block);
  if (delayed) host.GivePortFree(record);
  if (!read) {
    dbg::DebugPrint("CheckStatusInPrinting: ReadIn fail\n");
    return RoundFails(record, host);
  }
  if (reply::IsFlowControl(block)) {
    if (block[2] == 0xAA) host.SetBufferReady(record, true);
    if (block[2] == 0xCC) host.SetBufferReady(record, false);
    return true;
  }
  if (reply::IsNoise(block)) {
    dbg::DebugPrint("CheckStatusInPrinting: Got strange result\n");
    LogReadBuf("CheckStatusInPrinting: ", block);
    record->dwOffline = 1;
    return RoundFails(record, host);
  }
  if (block[1] != 0x91) {
    dbg::DebugPrint("CheckStatusInPrinting: Oops, I eat a 0x1B%x\n", static_cast<unsigned>(block[1]));
    return true;
  }
  std::uint32_t discarded = 0;
  if (!HandleAlert(record, block, &discarded, host)) {
    dbg::DebugPrint("CheckStatusInPrinting: HandleAlert fail\n");
    return RoundFails(record, host);
  }
  if (record->dwOffline) return RoundFails(record, host);
  const bool leftGone = !LeftPresent(block) && record->bLeftCart != kCartNone;
  const bool rightGone = !RightPresent(block) && record->bRightCart != kCartNone;
  if (leftGone) {
    const bool noneLeft = !RightPresent(block);
    WaitForDialog(noneLeft && record->bRightCart != kCartNone ? msgid::kNoCartridge : msgid::kLeftMissing, record,
                  0xFFFFFFFFu, host);
    return RoundFails(record, host);
  }
  if (rightGone) {
    WaitForDialog(msgid::kRightMissing, record, 0xFFFFFFFFu, host);
    return RoundFails(record, host);
  }
  return true;
}

}  // namespace langmon::proto
