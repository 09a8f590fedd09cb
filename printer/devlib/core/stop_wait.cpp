// The printer's stops and the one wait for a stop's message.
#include "printer/devlib/core/stop_wait.h"

#include <cstdio>
#include <cstring>

#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/protocol_lines.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon::proto {
namespace {

using namespace status;

constexpr std::uint32_t kReadPauseMs = 100;
// The device asked (Reports::kAsked), the user's answer and the job's own
// cancel looked at, every this many reads (500 ms).
constexpr int kReadsPerLook = 5;
constexpr int kFlowLinesEvery = 100;
// About 2 s of reads after an acknowledged message before it shows again.
constexpr int kReshowReads = 20;
// The wait before a page is printed again, while the printer clears the
// sheet.
constexpr std::uint32_t kReplayPauseMs = 8000;

// status bit, message, mask name, loses the page under way (the first
// found wins)
const DeviceStop kDeviceStops[] = {
    {kPaperOut, msgid::kPaperOut, "PaperOutMask", false},
    {kPaperJam, msgid::kPaperJam, "PaperJamMask", true},
    {kCoverOpen, msgid::kCoverOpen, "DoorOpenMask", false},
    {kWrongSize, msgid::kWrongSize, "ShorterLengthMask", true},
};

const DeviceStop& kDoor = kDeviceStops[2];

// The IdleWatch scopes alive on this thread.
thread_local int t_idleWatches = 0;

// Anything in a status that stops printing besides the stops and the
// printer's own cancel: a cartridge fault, a printer error, swath data it
// cannot print, an unsupported cartridge (the abort check's message tells
// which).
bool ShowsError(const std::uint8_t* s) {
  return LeftFault(s) || RightFault(s) || (s[kState] & (kCodedError | kError2 | kSwathError)) ||
         (s[kFaults] & (kError4 | kError8 | kUnsupported));
}

// What the user has answered so far.
enum class Answered { kNone, kResumed, kCancelled };

class StopWait {
 public:
  StopWait(DVDATAREC* record, const DeviceStop& stop, Reports reports, std::uint8_t* report,
           std::uint32_t* discarded, const char* function, DeviceHost& host)
      : record_(record), stop_(stop), asks_(reports == Reports::kAsked), report_(report), discarded_(discarded),
        function_(function), host_(host) {}

  StopEnd Run() {
    // A message that cannot be shown (another of its class is up) leaves
    // the wait to the printer's report and the job.
    shown_ = msgdlg::Show(stop_.msgId, record_) != 0;
    if (!shown_) dbg::DebugPrint("%s: ShowMsgDlg fail\n", function_);
    UpdateErrorString(record_, stop_.msgId);
    // Each round: the device asked where it is to be, one read, then what
    // the user and the job did meanwhile.
    for (int reads = 0; !Ended();) {
      if (host_.StopRequested(record_)) {
        dbg::DebugPrint("%s: Job is closing\n", function_);
        End(StopEnd::kLost);
        break;
      }
      if (asks_ && end_ == Open && !asked_ && (reads % kReadsPerLook == 0 || askNow_)) Ask();
      if (Ended()) break;
      clk::Sleep(kReadPauseMs);
      ReadOnce();
      ++reads;
      if (end_ == Open && reads % kReadsPerLook == 0) LookAtTheJob();
      if (end_ == Open && answered_ == Answered::kNone) TakeTheAnswer();
      if (end_ == Open && reshowIn_ > 0 && --reshowIn_ == 0) {
        dbg::DebugPrint("%s: message %lu shown again, the stop lasts\n", function_,
                        static_cast<unsigned long>(stop_.msgId));
        Show();
      }
    }
    if (shown_) msgdlg::Delete(stop_.msgId);
    if (end_ == static_cast<int>(StopEnd::kJobCancelled)) UpdateErrorString(record_, msgid::kCancelling);
    return static_cast<StopEnd>(end_);
  }

 private:
  static constexpr int Open = -1;

  // The wait ends once its end is known and no reply of its own is still
  // to come (a reply left behind would be taken for the status by the next
  // reader: a stop it no longer has).
  bool Ended() const { return end_ != Open && (!asked_ || lost_); }
  void End(StopEnd end) {
    if (end_ == Open) end_ = static_cast<int>(end);
    if (end == StopEnd::kLost) lost_ = true;
  }

  void Show() {
    msgdlg::Delete(stop_.msgId);
    shown_ = msgdlg::Show(stop_.msgId, record_) != 0;
  }
  void Close() {
    if (shown_) msgdlg::Delete(stop_.msgId);
    shown_ = false;
  }

  // The job's own cancel (the spooler deletes it, or its window's Cancel
  // Printing): as the user's Cancel, with the message closed at once.
  void LookAtTheJob() {
    if (jobCancelled_ || answered_ == Answered::kCancelled || !host_.JobCancelled(record_)) return;
    dbg::DebugPrint("%s: the job is cancelled, message %lu closed\n", function_,
                    static_cast<unsigned long>(stop_.msgId));
    jobCancelled_ = true;
    Close();
    PassOn(Panel::kCancel);
  }

  // The user's answer goes to the device as a panel command (OK only
  // acknowledges: nothing changes at the device).
  void TakeTheAnswer() {
    std::int32_t answer = 0;
    if (!shown_ || !msgdlg::Peek(stop_.msgId, &answer)) return;
    if (answer == msgid::kStop || answer == msgid::kGoOn) {
      Close();
      PassOn(answer == msgid::kStop ? Panel::kCancel : Panel::kResume);
      return;
    }
    Close();
    reshowIn_ = t_idleWatches > 0 ? 0 : kReshowReads;
  }

  void PassOn(Panel command) {
    const bool cancel = command == Panel::kCancel;
    if (!SendPanel(record_, command, host_)) {
      dbg::DebugPrint(cancel ? "%s: Fail to send Panel_CancelCmd command\n"
                             : "%s: Fail to send Panel_ResumeCmd command\n",
                      function_);
      // The device cannot be told: nothing it reports now answers the user.
      End(StopEnd::kLost);
      return;
    }
    answered_ = cancel ? Answered::kCancelled : Answered::kResumed;
    reshowIn_ = 0;
    // What the device answered before this is not its answer to it.
    staleReply_ = asked_;
    askNow_ = true;
  }

  void Ask() {
    const cmdpkt::CommandPacket query = reply::QueryPacket(reply::kStatus);
    if (!host_.WriteOut(record_, query.bytes, sizeof query.bytes)) {
      dbg::DebugPrint("%s: WriteOut fail\n", function_);
      End(StopEnd::kLost);
      return;
    }
    asked_ = true;
    askNow_ = false;
    unanswered_ = 0;
  }

  void ReadOnce() {
    std::uint8_t block[reply::kReplyBytes] = {};
    if (!host_.ReadIn(record_, block, sizeof block)) {
      dbg::DebugPrint("%s: ReadIn fail\n", function_);
      End(StopEnd::kLost);
      return;
    }
    if (asked_ && ++unanswered_ >= reply::kMaxReadsWithoutReply) {
      dbg::DebugPrint("%s: No reply after %d reads, off-line\n", function_, reply::kMaxReadsWithoutReply);
      record_->dwOffline = 1;
      End(StopEnd::kLost);
      return;
    }
    Read kind = Classify(block);
    if (kind == Read::kPrefixed) {
      UnwrapPrefixed(block);
      kind = Classify(block);
    }
    if (kind == Read::kAlert) return Report(block, true);
    if (kind == Read::kStatus && asks_) {
      // Only ours: no other query is out while the device is asked here.
      const bool stale = staleReply_;
      asked_ = staleReply_ = false;
      if (!stale) Report(block, false);
      return;
    }
    if (kind == Read::kFlow) {
      if (++flowReads_ % kFlowLinesEvery == 0) dbg::DebugPrint("%s: Get AA pattern 100 times\n", function_);
      return;
    }
    if (block[0] == 0x1B) {
      if (block[1] == 0x81) ++*discarded_;
      char prefix[64];
      std::snprintf(prefix, sizeof prefix, "%s: Discard this command, ", function_);
      LogReadBuf(prefix, block);
      return;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%s: Trash get, ", function_);
    LogReadBuf(prefix, block);
    End(StopEnd::kLost);
  }

  // What the printer reports, in an alert or in a reply to the wait's
  // own question.
  void Report(const std::uint8_t* s, bool alert) {
    if (end_ != Open) return;
    const bool cancelled = answered_ == Answered::kCancelled;
    const StopEnd ownCancel = jobCancelled_ ? StopEnd::kJobCancelled : StopEnd::kStopped;
    if (s[kState] & kReady) {
      std::memcpy(report_, s, reply::kReplyBytes);
      if (cancelled) return End(ownCancel);
      UpdateErrorString(record_, msgid::kNoError);
      return End(answered_ == Answered::kResumed ? StopEnd::kResumed : StopEnd::kOver);
    }
    if (s[kFaults] & kCancelling) {
      std::memcpy(report_, s, reply::kReplyBytes);
      UpdateErrorString(record_, msgid::kCancelling);
      return End(cancelled ? ownCancel : StopEnd::kPrinterCancel);
    }
    // The stop lasts while its bit does, whatever else the printer shows
    // beside it; another stop is one that shows once it is gone.
    if ((s[kState] & stop_.bit) && !cancelled) {
      if (answered_ == Answered::kResumed) {
        dbg::DebugPrint("%s: message %lu shown again, the stop lasts after Resume\n", function_,
                        static_cast<unsigned long>(stop_.msgId));
        Show();
        answered_ = Answered::kNone;
      }
      return;
    }
    std::memcpy(report_, s, reply::kReplyBytes);
    if (const DeviceStop* next = StopOf(s)) {
      dbg::DebugPrint("%s: %s, alert nested\n", function_, next->mask);
    } else if (cancelled) {
      dbg::DebugPrint(ShowsError(s) ? "%s: Alert nested\n" : "%s: No flag?\n", function_);
    } else if (!alert && !ShowsError(s)) {
      // Asked, the printer no longer shows the stop, nor anything else
      // that stops printing: at work, not yet ready.
      UpdateErrorString(record_, msgid::kNoError);
      return End(answered_ == Answered::kResumed ? StopEnd::kResumed : StopEnd::kOver);
    }
    if (cancelled) return End(ownCancel);
    // A wait that asks ends here on anything else (another stop, an error,
    // an alert with nothing to show): its message closes and its id goes
    // with it, for its caller reads again and publishes what it finds then
    // (the other stop may be over by then). The alert path waits out an
    // alert's other stop at once, under that stop's id.
    if (asks_) UpdateErrorString(record_, msgid::kNoError);
    End(StopEnd::kOtherStop);
  }

  DVDATAREC* record_;
  const DeviceStop& stop_;
  const bool asks_;
  std::uint8_t* report_;
  std::uint32_t* discarded_;
  const char* function_;
  DeviceHost& host_;
  int end_ = Open;
  bool lost_ = false;
  bool shown_ = false;
  Answered answered_ = Answered::kNone;
  bool jobCancelled_ = false;
  int reshowIn_ = 0;
  bool asked_ = false;       // a status query of the wait's own is out
  bool askNow_ = false;      // ask at the next round (a panel command went out)
  bool staleReply_ = false;  // the reply to come was asked before that command
  int unanswered_ = 0;
  int flowReads_ = 0;
};

}  // namespace

const DeviceStop* StopOf(const std::uint8_t* status) {
  for (const DeviceStop& stop : kDeviceStops)
    if (status[kState] & stop.bit) return &stop;
  return nullptr;
}

const DeviceStop& DoorStop() { return kDoor; }

bool LosesThePage(const DeviceStop& stop, bool pageBegun) { return stop.losesPage && pageBegun; }

void PrintPageAgain(DVDATAREC* record) {
  record->dwReplayPage = 1;
  clk::Sleep(kReplayPauseMs);
}

StopEnd WaitOutStop(DVDATAREC* record, const DeviceStop& stop, Reports reports, std::uint8_t* report,
                    std::uint32_t* discarded, const char* function, DeviceHost& host) {
  return StopWait(record, stop, reports, report, discarded, function, host).Run();
}

IdleWatch::IdleWatch() { ++t_idleWatches; }
IdleWatch::~IdleWatch() { --t_idleWatches; }

bool ReadStatusDoorClosed(DVDATAREC* record, std::uint8_t* s, bool* alertHandled, const char* function,
                          DeviceHost& host) {
  for (;;) {
    if (!GetStatus(record, s, reply::kReplyBytes, alertHandled, host)) return false;
    if (!(s[kState] & kCoverOpen)) return true;
    std::uint32_t discarded = 0;
    const StopEnd end = WaitOutStop(record, kDoor, Reports::kAsked, s, &discarded, function, host);
    if (!Over(end) && end != StopEnd::kOtherStop) return false;
  }
}

}  // namespace langmon::proto
