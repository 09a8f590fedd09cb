// The message-dialog interface's rules over a presenter.
#include "printer/devlib/core/msg_interface.h"

#include <atomic>

#include "printer/devlib/core/library_options.h"
#include "shared/debug_print.h"

namespace langmon::msgdlg {
namespace {

// The status monitor's lines for a class's slot, by DialogClass.
const char* const kSlotNames[] = {"g_pErrorDlg", "g_pMaintainDlg", "g_pProgressDlg", "g_pAlignmentDlg"};
// The names are indexed by the class's numeric value, so a class count changed without its name
// stops the build here instead of reading past the array.
static_assert(sizeof kSlotNames / sizeof kSlotNames[0] == kDialogClassCount);

void SlotLine(const char* function, DialogClass cls) {
  if (Library().dialogs != DialogSet::kStatusMonitor) return;
  dbg::DebugPrint("%s: %s is not NULL\n", function, kSlotNames[static_cast<int>(cls)]);
}

// The class of a known id; else the debug line and false.
bool SelectClass(std::uint32_t msgId, DialogClass* cls) {
  if (ClassOf(msgId, cls)) return true;
  dbg::DebugPrint("Unknown dwMsgId: %lu\n", static_cast<unsigned long>(msgId));
  return false;
}

}  // namespace

bool IsWarning(std::uint32_t msgId) {
  return msgId == 1 || msgId == 2 || msgId == 4 || msgId == 8 || msgId == 16;
}

bool ClassOf(std::uint32_t msgId, DialogClass* cls) {
  // Must come before the range test below: 0x310000 gives n = 0x31, which is above 0x30 and would
  // be refused.
  if (msgId == 0x310000 && Library().dialogs == DialogSet::kStatusMonitor) {
    *cls = DialogClass::kError;
    return true;
  }
  // The warnings' bits lie in the low half, which the next test refuses, so they are picked out
  // first.
  if (IsWarning(msgId)) {
    *cls = DialogClass::kError;
    return true;
  }
  // The remaining ids carry their number in the high half alone: 0x1a0000 gives n = 0x1a, a
  // maintenance dialog, while 0x1a0001 is unknown.
  if ((msgId & 0xFFFFu) != 0) return false;
  const std::uint32_t n = msgId >> 16;
  if (n < 2 || n > 0x30 || n == 0x27) return false;
  switch (n) {
    case 0x1a: case 0x1c: case 0x1e: case 0x1f: case 0x20: case 0x21: case 0x22: case 0x26:
      *cls = DialogClass::kMaintain;
      break;
    case 0x1b: case 0x1d: case 0x23: case 0x24:
      *cls = DialogClass::kProgress;
      break;
    case 0x25:
      *cls = DialogClass::kAlignment;
      break;
    default:
      *cls = DialogClass::kError;
  }
  return true;
}

// The answer is stored before the ready flag, so a taker that finds the flag set also finds this
// answer.
void AnswerCell::Set(std::int32_t answer) {
  answer_.store(answer);
  ready_.store(1);
}

// The exchange lets just one of several concurrent callers win an answer. On false, `*answer` is
// left untouched.
bool AnswerCell::Take(std::int32_t* answer) {
  if (ready_.exchange(0) == 0) return false;
  *answer = answer_.exchange(0);
  return true;
}

MessageDialogs::MessageDialogs(Presenter* presenter, SkipMaskReader readSkipMask)
    : presenter_(presenter), readSkipMask_(readSkipMask) {}

MessageDialogs::~MessageDialogs() = default;

// A mask that cannot be read skips nothing, so the warning is shown. With mask 5, ids 1 and 4 are
// skipped and 2 is not (2 & 5 is 0).
bool MessageDialogs::Skipped(std::uint32_t msgId) {
  std::uint32_t mask = 0;
  if (readSkipMask_ == nullptr || !readSkipMask_(&mask)) {
    dbg::DebugPrint("ShowMsgDlg: GetRegData fail for %s\n", "SkipDialog");
    return false;
  }
  return (msgId & mask) != 0;
}

// Returns 1 for a dialog opened and also for a skipped warning, which opens none; 0 for an unknown
// id, an occupied class or a presenter that made nothing.
int MessageDialogs::Show(std::uint32_t msgId, DVDATAREC* record) {
  DialogClass cls;
  if (!SelectClass(msgId, &cls)) return 0;
  plat::LockGuard guard(lock_);
  FreeEndedParkedLocked();
  // A skipped warning takes no slot; its answer 2 waits in the skip state for Peek. That state
  // holds one answer for all warnings, so two skipped in a row leave one.
  if (IsWarning(msgId) && Skipped(msgId)) {
    skipSet_ = true;
    skipAnswer_ = 2;
    return 1;
  }
  Slot& slot = slots_[static_cast<int>(cls)];
  if (slot.occupied) {
    SlotLine("ShowMsgDlg", cls);
    return 0;
  }
  auto answer = std::make_shared<AnswerCell>();
  // Making a dialog only starts its thread: the lock is not held for long.
  std::unique_ptr<OpenDialog> dialog = presenter_->Open(cls, msgId, record, answer);
  // The slot is filled only after this test, so a failed open leaves the class free for the next
  // show.
  if (dialog == nullptr) return 0;
  slot.msgId = msgId;
  slot.occupied = true;
  slot.closing = false;
  slot.dialog = std::move(dialog);
  slot.answer = std::move(answer);
  return 1;
}

// The slot is found by class, not by id: 0x30000 and 0x50000 are both error ids and read the same
// dialog's answer.
int MessageDialogs::Peek(std::uint32_t msgId, std::int32_t* answer) {
  DialogClass cls;
  if (!SelectClass(msgId, &cls)) return 0;
  // Nowhere to put it: the answer waits for a poll that can take it.
  if (answer == nullptr) {
    dbg::DebugPrint("PeekDlgResult: pAnswer is NULL\n");
    return 0;
  }
  plat::LockGuard guard(lock_);
  FreeEndedParkedLocked();
  Slot& slot = slots_[static_cast<int>(cls)];
  if (!slot.occupied) {
    // With no dialog open, only a warning id can collect a skipped answer. Reading it clears it,
    // so the next poll returns 0.
    if (!IsWarning(msgId) || !skipSet_) return 0;
    *answer = skipAnswer_;
    skipSet_ = false;
    skipAnswer_ = 0;
    return 1;
  }
  // A closing dialog is not polled, as Close is at work on it without the lock; an answer already
  // in its cell can still be taken.
  if (!slot.closing) slot.dialog->Poll();
  std::int32_t value = 0;
  if (!slot.answer->Take(&value)) return 0;
  *answer = value;
  return 1;
}

// The result is 1 even for an unknown id or when nothing was open.
int MessageDialogs::Delete(std::uint32_t msgId) {
  Close(msgId, nullptr);
  return 1;
}

bool MessageDialogs::DeleteTakingAnswer(std::uint32_t msgId, std::int32_t* answer) { return Close(msgId, answer); }

// Works in two locked steps around an unlocked wait. The slot stays occupied and marked closing
// meanwhile, so no show can replace the dialog and the raw pointer stays valid until the second
// step.
bool MessageDialogs::Close(std::uint32_t msgId, std::int32_t* left) {
  DialogClass cls;
  if (!SelectClass(msgId, &cls)) return false;
  OpenDialog* dialog = nullptr;
  {
    plat::LockGuard guard(lock_);
    FreeEndedParkedLocked();
    Slot& slot = slots_[static_cast<int>(cls)];
    // A second delete during the wait returns at once and leaves the slot to the first.
    if (!slot.occupied || slot.closing) {
      if (!slot.occupied) SlotLine("DeleteMsgDlg", cls);
      return false;
    }
    slot.closing = true;
    dialog = slot.dialog.get();
  }
  // Closing waits for the dialog's thread, which may itself show dialogs
  // (an alert while the alignment values are written): no lock held here.
  const bool ended = dialog->Close();
  plat::LockGuard guard(lock_);
  Slot& slot = slots_[static_cast<int>(cls)];
  // A dialog whose thread still runs must not be destroyed, so it moves to the parked list and its
  // class becomes free again.
  if (!ended) {
    dbg::DebugPrint("DeleteMsgDlg: dwMsgId %lu did not end, parked\n", static_cast<unsigned long>(slot.msgId));
    parked_.push_back(std::move(slot.dialog));
  }
  // An answer given before the close, which its thread has written by now.
  const bool answered = left != nullptr && slot.answer != nullptr && slot.answer->Take(left);
  // Empties the slot for the next show; a dialog that ended is destroyed here.
  slot = Slot{};
  return answered;
}

std::size_t MessageDialogs::FreeEndedParked() {
  plat::LockGuard guard(lock_);
  return FreeEndedParkedLocked();
}

// The caller must hold the lock. Erasing moves the next dialog to index i, so i advances only past
// one that is kept.
std::size_t MessageDialogs::FreeEndedParkedLocked() {
  for (std::size_t i = 0; i < parked_.size();) {
    if (parked_[i]->Ended()) {
      parked_.erase(parked_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return parked_.size();
}

std::uint32_t MessageDialogs::ShownId(DialogClass cls) const {
  plat::LockGuard guard(lock_);
  const Slot& slot = slots_[static_cast<int>(cls)];
  return slot.occupied ? slot.msgId : 0;
}

}  // namespace langmon::msgdlg
