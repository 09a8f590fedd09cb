// ReactToStatus: exactly one reaction a cycle, in a fixed order, and the
// card and camera sections when nothing else claims the cycle.
#include "printer/status/inkwatch/core/status_events.h"

#include <iterator>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/sm_checks.h"
#include "shared/debug_print.h"

namespace inkwatch {
namespace {

constexpr std::uint8_t kReady = 0x01;          // byte 8
constexpr std::uint8_t kNewCartBits = 0x03;    // byte 12: left, right
constexpr std::uint8_t kCleaning = 0x02;       // byte 13
constexpr std::uint8_t kAligning = 0x04;       // byte 13
constexpr std::uint8_t kSheetPrinting = 0x20;  // byte 13, with kAligning

// Answers of the new-cartridge question.
constexpr std::int32_t kAlign = 2;
constexpr std::int32_t kResetAndAlign = 8;
constexpr std::int32_t kResetOnly = 9;

// A message shown once while its status bit is set.
struct Message {
  std::uint32_t msgId;
  std::uint8_t byte;
  std::uint8_t bit;
  // Bit in the record's dwStandAloneFlags that remembers the message as shown. It must not overlap
  // another message's bit, kAskedOrAligning or the flags of the stand-alone checks, which share
  // the word.
  std::uint32_t flag;
};

// A section: plain messages, then the last one, which also decides whether
// the section polls the open dialog's answer.
struct Section {
  const Message* plain;
  std::size_t plainCount;
  Message last;
};

// Row order is priority, since only one dialog can be open. With 0x48 in byte 20 the first two
// rows both hold: the first is shown, the second keeps its flag clear and gets its turn once no
// dialog is open.
constexpr Message kCardMessages[] = {
    {0x280000, 20, 0x40, 0x10000},   // photo index page incomplete
    {0x290000, 20, 0x08, 0x20000},   // card removed
    {0x2a0000, 20, 0x80, 0x40000},   // unsupported image
    {0x2b0000, 21, 0x01, 0x80000},   // image missing
    {0x2c0000, 20, 0x02, 0x100000},  // unsupported card format
};
constexpr Message kCardLast = {0x2d0000, 20, 0x04, 0x200000};  // second card
constexpr Message kCameraMessages[] = {
    {0x2e0000, 16, 0x04, 0x1000000},  // connection lost
    {0x2f0000, 16, 0x02, 0x2000000},  // unsupported device
    {0x300000, 16, 0x08, 0x4000000},  // image error
};
constexpr Message kCameraLast = {0x80000, 16, 0x10, 0x8000000};  // printer busy

constexpr Section kCard = {kCardMessages, std::size(kCardMessages), kCardLast};
constexpr Section kCamera = {kCameraMessages, std::size(kCameraMessages), kCameraLast};

bool Holds(const std::uint8_t* s, const Message& m) { return (s[m.byte] & m.bit) != 0; }

// An id of 0, no dialog open, matches no row, so RunSection does not poll for an answer then.
bool InSection(const Section& section, std::uint32_t msgId) {
  if (msgId == section.last.msgId) return true;
  for (std::size_t i = 0; i < section.plainCount; ++i)
    if (section.plain[i].msgId == msgId) return true;
  return false;
}

// Lives for one call of ReactToStatus and owns nothing; what must last between cycles is in the
// record's flags and in CycleDialog.
class Reaction {
 public:
  Reaction(DVDATAREC* record, const std::uint8_t* s, CycleDialog* open, langmon::DeviceHost& host,
           CycleServices& services)
      : record_(record), s_(s), open_(open), host_(host), services_(services) {}

  // The branches are in order of precedence: work the printer is doing now, then the end of work
  // whose progress dialog is still open, then the new-cartridge question, and the card and camera
  // messages last.
  void Run() {
    const bool ready = (s_[8] & kReady) != 0;
    const bool newCart = ready && (s_[12] & kNewCartBits) != 0;
    // Only a ready printer without new cartridges drops the flag, so the next new cartridge is
    // asked about again. While the printer is not ready the flag stays as it was.
    if (ready && !newCart) Flags() &= ~cycle_flag::kAskedOrAligning;

    if (s_[13] & kAligning) {
      PanelAlignment();
    } else if (s_[13] & kCleaning) {
      // The bit stays set over many cycles, and the comparison keeps the dialog from being closed
      // and reopened in each of them.
      if (open_->msgId != cycle_id::kCleaningProgress) ShowProgress(cycle_id::kCleaningProgress);
    } else if (open_->msgId == cycle_id::kCleaningProgress) {
      // The cleaning bit is gone but its dialog is still open, so the cleaning has just ended. The
      // dialog and its job data go first, because the wizard attaches job data to the same record.
      Close();
      if (services_.CleanNozzleJob(record_) == 2) services_.MaintenanceWizard(record_);
    } else if (open_->msgId == cycle_id::kAlignProgress) {
      Close();
    } else if (open_->msgId == cycle_id::kNewCartridge) {
      Question();
    } else if (newCart && !(Flags() & cycle_flag::kAskedOrAligning)) {
      // Cleaning and alignment were handled above, so this catches other activity in byte 13. The
      // flag is not set, which leaves the question for a later cycle.
      if (services_.SetupRunning() || s_[13] != 0) return;
      Close();
      if (langmon::msgdlg::Show(cycle_id::kNewCartridge, record_)) open_->msgId = cycle_id::kNewCartridge;
    } else {
      // Each section runs only when the record's capability entry for it is non-zero. Cards come
      // first and so get the single dialog ahead of the camera.
      if (record_->dwCaps[2] != 0) RunSection(kCard);
      if (record_->dwCaps[1] != 0) RunSection(kCamera);
    }
  }

 private:
  std::uint32_t& Flags() { return record_->dwStandAloneFlags; }
  void Close() { CloseCycleDialog(open_, record_, services_); }

  void PanelAlignment() {
    // Keeps the new-cartridge question from following an alignment that was already started on the
    // panel.
    Flags() |= cycle_flag::kAskedOrAligning;
    // Byte 13 at 0x24 means the sheet is still printing and the progress dialog stays. At 0x04 the
    // sheet is out, and the alignment flow takes over within this cycle.
    if (s_[13] & kSheetPrinting) {
      if (open_->msgId != cycle_id::kAlignProgress) ShowProgress(cycle_id::kAlignProgress);
      return;
    }
    Close();
    if (services_.AlignHeadJob(record_) == 2) services_.MaintenanceWizard(record_);
  }

  // Close comes first, as it lets go of the job data of an earlier dialog. The new data is
  // attached before Show so that the dialog can use it from the start.
  void ShowProgress(std::uint32_t msgId) {
    Close();
    services_.AttachJobData(record_);
    open_->jobDataAttached = true;
    if (langmon::msgdlg::Show(msgId, record_)) {
      open_->msgId = msgId;
      return;
    }
    // Nothing shows the job data: it is not kept mapped.
    services_.ReleaseJobData(record_);
    open_->jobDataAttached = false;
  }

  void Question() {
    Flags() |= cycle_flag::kAskedOrAligning;
    std::int32_t answer = 0;
    // No answer yet: the dialog stays open and the next cycle comes back here.
    if (!langmon::msgdlg::Peek(cycle_id::kNewCartridge, &answer)) return;
    Close();
    // The reset goes ahead of the alignment. Answer 8 does both, 9 only resets, 2 only aligns, and
    // any other answer just closes the question.
    if (answer == kResetAndAlign || answer == kResetOnly) {
      if (!langmon::proto::sm::ResetAlignment(record_, host_))
        dbg::DebugPrint("HandlePrinterStatus: ResetAlignment fail\n");
    }
    if (answer == kAlign || answer == kResetAndAlign) services_.AlignThroughLangmon(record_);
  }

  // Shows `m` when no dialog is open and it has not been shown while its
  // condition lasts.
  bool ShowOnce(const Message& m) {
    // The flag is set only after Show succeeded, so a message held back by an open dialog or a
    // failed Show is tried again in the next cycle.
    if (open_->msgId != 0 || (Flags() & m.flag)) return false;
    if (!langmon::msgdlg::Show(m.msgId, record_)) return false;
    Flags() |= m.flag;
    open_->msgId = m.msgId;
    return true;
  }
  void Cleared(const Message& m) {
    // Dropping the flag lets the message appear again when its bit comes back. The dialog is
    // closed only if it is this message's own.
    Flags() &= ~m.flag;
    if (open_->msgId == m.msgId) Close();
  }

  void RunSection(const Section& section) {
    for (std::size_t i = 0; i < section.plainCount; ++i) {
      const Message& m = section.plain[i];
      if (Holds(s_, m))
        ShowOnce(m);
      else
        Cleared(m);
    }
    const Message& last = section.last;
    if (Holds(s_, last)) {
      // With no dialog open and this message already shown, or not showable, there is no answer to
      // poll. If another dialog is open, its answer is still polled below.
      if (open_->msgId == 0 && !ShowOnce(last)) return;
    } else if (open_->msgId == last.msgId) {
      Cleared(last);
      return;
    } else {
      Flags() &= ~last.flag;
    }
    std::int32_t answer = 0;
    // Any answer just closes the dialog. Its flag stays set, so the message does not return while
    // its bit lasts. InSection keeps one section from closing a dialog of the other.
    if (InSection(section, open_->msgId) && langmon::msgdlg::Peek(open_->msgId, &answer)) Close();
  }

  DVDATAREC* record_;
  const std::uint8_t* s_;
  CycleDialog* open_;
  langmon::DeviceHost& host_;
  CycleServices& services_;
};

}  // namespace

void ReactToStatus(DVDATAREC* record, const std::uint8_t* status, CycleDialog* open, langmon::DeviceHost& host,
                   CycleServices& services) {
  Reaction(record, status, open, host, services).Run();
}

// Resets both fields, so a second call does nothing and an id of 0 is never passed to Delete.
void CloseCycleDialog(CycleDialog* open, DVDATAREC* record, CycleServices& services) {
  if (open->jobDataAttached) services.ReleaseJobData(record);
  open->jobDataAttached = false;
  if (open->msgId != 0) langmon::msgdlg::Delete(open->msgId);
  open->msgId = 0;
}

void WithdrawQuestion(CycleDialog* open, DVDATAREC* record, CycleServices& services) {
  if (open->msgId != cycle_id::kNewCartridge) return;
  // Question set this flag while the dialog was open. Left set, it would keep Run from asking
  // again.
  record->dwStandAloneFlags &= ~cycle_flag::kAskedOrAligning;
  CloseCycleDialog(open, record, services);
}

}  // namespace inkwatch
