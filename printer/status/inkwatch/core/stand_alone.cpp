// CheckStatusInStandAlone and its cartridge, ink-out and ink-low checks.
#include "printer/status/inkwatch/core/stand_alone.h"

#include <cstring>

#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/job_checks.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/sm_checks.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/status_protocol.h"
#include "printer/devlib/core/stop_wait.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace inkwatch {
namespace {

using namespace langmon::status;
namespace msgid = langmon::msgid;
namespace shown = langmon::proto::sm::shown;

constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFF;
// The mask leaves out 0x02, the bit status_events.cpp reads as cleaning in this byte. A reply with
// 0x02 alone gives 0x02 & 0xED = 0 and ends the check at once, while 0x04 keeps it running.
constexpr std::uint8_t kWorking = 0xED;  // byte 13: the printer works on its own

std::int32_t Ask(std::uint32_t msgId, DVDATAREC* record, langmon::DeviceHost& host) {
  return langmon::proto::WaitForDialog(msgId, record, kNoTimeOut, host);
}

// The same word also holds the bits of status_events.cpp, so these helpers change only the bits
// they are given and never assign the whole word.
void Clear(DVDATAREC* record, std::uint32_t bits) { record->dwStandAloneFlags &= ~bits; }
// True as soon as one of `bits` is set, not only when all of them are.
bool Has(const DVDATAREC* record, std::uint32_t bits) { return (record->dwStandAloneFlags & bits) != 0; }
void Set(DVDATAREC* record, std::uint32_t bits) { record->dwStandAloneFlags |= bits; }

// The one paper dialog the check keeps open, for the first stop the
// printer reports (the device library's stops, in their order); closed on
// every way out.
class PaperDialogSlot {
 public:
  explicit PaperDialogSlot(DVDATAREC* record) : record_(record) {}
  ~PaperDialogSlot() { Close(); }
  PaperDialogSlot(const PaperDialogSlot&) = delete;
  PaperDialogSlot& operator=(const PaperDialogSlot&) = delete;

  bool open() const { return stop_ != nullptr; }
  // Only valid while open() is true, since stop_ is null otherwise.
  std::uint32_t id() const { return stop_->msgId; }
  // Keeps the address of `stop`, which must stay valid until Close. When the dialog cannot be
  // shown the slot stays empty, so a later read tries again; the error string is set in both
  // cases.
  void Open(const langmon::proto::DeviceStop& stop) {
    if (langmon::msgdlg::Show(stop.msgId, record_)) stop_ = &stop;
    langmon::UpdateErrorString(record_, stop.msgId);
  }
  // May be called repeatedly: with nothing open it does nothing, so the destructor can follow
  // CloseIfGone.
  void Close() {
    if (stop_ != nullptr) langmon::msgdlg::Delete(stop_->msgId);
    stop_ = nullptr;
  }
  // Closes the dialog whose stop is over; the record shows no error.
  void CloseIfGone(const std::uint8_t* s) {
    // Looks only at the bit of the stop that opened the dialog. Another stop reported meanwhile
    // neither closes nor replaces it.
    if (stop_ == nullptr || (s[kState] & stop_->bit)) return;
    Close();
    langmon::UpdateErrorString(record_, msgid::kNoError);
  }

 private:
  DVDATAREC* record_;
  const langmon::proto::DeviceStop* stop_ = nullptr;
};

// The cartridge, ink-out and ink-low checks; false: cancel the work.
bool ChecksAllowWork(DVDATAREC* record, const std::uint8_t* s, langmon::DeviceHost& host) {
  // The order counts: the first check that refuses ends the chain, so the later ones neither ask
  // nor update their flags for this reply.
  return StandAloneCartridgeCheck(record, s, host) && StandAloneInkOutCheck(record, s, host) &&
         StandAloneInkLowCheck(record, s, host);
}

}  // namespace

// Reads in a loop, and each reply passes the same steps: close a paper dialog whose stop is over,
// look for an abort, for the end of the work, for cartridge and ink problems, then for paper
// stops. Both ways to cancel leave the loop and send one panel command after it.
bool CheckStatusInStandAlone(DVDATAREC* record, std::uint8_t* s, langmon::DeviceHost& host) {
  PaperDialogSlot paper(record);
  bool cancel = false;
  for (bool first = true;; first = false) {
    // The first read is not delayed, so a printer doing nothing on its own costs the polling loop
    // no pause.
    if (!first) clk::Sleep(kStandAloneReadPauseMs);
    bool alertHandled = true;
    if (!langmon::proto::GetStatus(record, s, langmon::reply::kReplyBytes, &alertHandled, host)) {
      dbg::DebugPrint("CheckStatusInStandAlone: GetStatus fail\n");
      return false;
    }
    // Done before any of the returns below, so the record's error string is reset even when this
    // reply ends the check.
    paper.CloseIfGone(s);
    if (!langmon::proto::CheckAbortStatus(record, s, true, host)) {
      dbg::DebugPrint("CheckStatusInStandAlone: CheckAbortStatus fail\n");
      return true;
    }
    if (!(s[kScan] & kWorking)) return true;
    // The checks can wait for an answer without limit, and `s` still holds the reply read before
    // the question.
    if (!ChecksAllowWork(record, s, host)) {
      cancel = true;
      break;
    }
    // Tested after the checks, so a cartridge or ink problem is reported even when the first reply
    // already says ready.
    if (s[kState] & kReady) return true;
    const langmon::proto::DeviceStop* stop = langmon::proto::StopOf(s);
    if (stop != nullptr && !paper.open()) paper.Open(*stop);
    if (!paper.open()) continue;
    std::int32_t answer = 0;
    // Without an answer the loop goes on reading instead of waiting, which lets the dialog close
    // by itself once the user has dealt with the stop.
    if (!langmon::msgdlg::Peek(paper.id(), &answer)) continue;
    if (answer == msgid::kStop) {
      cancel = true;
      break;
    }
    // Resuming does not close the dialog here. CloseIfGone does that when a later reply no longer
    // has the stop's bit.
    if (answer == msgid::kGoOn &&
        !langmon::proto::sm::PanelCommand(record, langmon::proto::sm::kPanelResume, host))
      dbg::DebugPrint("CheckStatusInStandAlone: PanelCommand fail for PANEL_RESUME_BUTTON\n");
  }
  if (cancel && !langmon::proto::sm::PanelCommand(record, langmon::proto::sm::kPanelCancel, host))
    dbg::DebugPrint("CheckStatusInStandAlone: PanelCommand fail for PANEL_CANCEL_BUTTON\n");
  return true;
}

// The left holder is the colour cartridge, the right one the black. With the colour cartridge
// taken out, the first reply sets kColourMissing and asks, the next ones return true silently, and
// putting it back clears the flag so that a new removal asks again.
bool StandAloneCartridgeCheck(DVDATAREC* record, const std::uint8_t* s, langmon::DeviceHost& host) {
  const bool left = LeftPresent(s), right = RightPresent(s);
  if (left && right) {
    Clear(record, shown::kBlackMissing | shown::kColourMissing);
    return true;
  }
  if (right) {  // only the colour cartridge is missing
    Clear(record, shown::kBlackMissing);
    if (Has(record, shown::kColourMissing)) return true;
    Set(record, shown::kColourMissing);
    // The low four bits give the right cartridge's kind: 0x16 & 0x0F is 6, for example. Kinds 5
    // and 6 cannot go on alone, so the work is cancelled whatever the answer.
    const std::uint8_t rightKind = s[kCartridges] & 0x0F;
    if (rightKind == 5 || rightKind == 6) {
      Ask(msgid::kPhotoCartAlone, record, host);
      return false;
    }
    return Ask(msgid::kLeftMissing, record, host) != msgid::kStop;
  }
  if (left) {  // only the black cartridge is missing
    Clear(record, shown::kColourMissing);
    if (Has(record, shown::kBlackMissing)) return true;
    Set(record, shown::kBlackMissing);
    return Ask(msgid::kRightMissing, record, host) != msgid::kStop;
  }
  if (Has(record, shown::kBlackMissing | shown::kColourMissing)) return true;
  Set(record, shown::kBlackMissing | shown::kColourMissing);
  // The answer decides only whether the waiting dialog follows; the work is cancelled either way.
  if (Ask(msgid::kNoCartridge, record, host) == msgid::kGoOn) Ask(msgid::kWaitCartridge, record, host);
  return false;
}

// A newly reported empty cartridge cancels the work whatever is answered. Later replies with the
// same state find the flag set and return true, so the cancel is not repeated.
bool StandAloneInkOutCheck(DVDATAREC* record, const std::uint8_t* s, langmon::DeviceHost& host) {
  const bool colour = (s[kInk] & kLeftOut) != 0, black = (s[kInk] & kRightOut) != 0;
  std::uint32_t dialog = 0;
  if (colour && !black) {
    // The black ink is not out in this reply, so its flag is dropped and running out later is
    // reported anew. The branches below do the same for the other cartridge.
    Clear(record, shown::kBlackOut);
    if (Has(record, shown::kColourOut)) return true;
    Set(record, shown::kColourOut);
    dialog = msgid::kColourOut;
  } else if (black && !colour) {
    Clear(record, shown::kColourOut);
    if (Has(record, shown::kBlackOut)) return true;
    Set(record, shown::kBlackOut);
    dialog = msgid::kBlackOut;
  } else if (black && colour) {
    if (Has(record, shown::kBlackOut | shown::kColourOut)) return true;
    Set(record, shown::kBlackOut | shown::kColourOut);
    dialog = msgid::kBothOut;
  } else {
    Clear(record, shown::kBlackOut | shown::kColourOut);
    return true;
  }
  if (Ask(dialog, record, host) == msgid::kGoOn) Ask(msgid::kWaitInk, record, host);
  return false;
}

// Low ink is only a warning: the work goes on unless the user answers kStop.
bool StandAloneInkLowCheck(DVDATAREC* record, const std::uint8_t* s, langmon::DeviceHost& host) {
  const bool colour = (s[kInk] & kLeftLow) != 0, black = (s[kInk] & kRightLow) != 0;
  std::uint32_t warning = 0;
  if (colour && !black) {
    Clear(record, shown::kBlackLow);
    if (Has(record, shown::kColourLow)) return true;
    Set(record, shown::kColourLow);
    warning = msgid::kColourLow;
  } else if (black && !colour) {
    Clear(record, shown::kColourLow);
    if (Has(record, shown::kBlackLow)) return true;
    Set(record, shown::kBlackLow);
    warning = msgid::kBlackLow;
  } else if (black && colour) {
    // Both flags must be set to stay silent. If the colour warning was shown and the black runs
    // low too, only one of them is set and kBothLow is still shown.
    if ((record->dwStandAloneFlags & (shown::kBlackLow | shown::kColourLow)) == (shown::kBlackLow | shown::kColourLow))
      return true;
    Set(record, shown::kBlackLow | shown::kColourLow);
    warning = msgid::kBothLow;
  } else {
    Clear(record, shown::kBlackLow | shown::kColourLow);
    return true;
  }
  return Ask(warning, record, host) != msgid::kStop;
}

}  // namespace inkwatch
