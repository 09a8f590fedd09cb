// The rules of the message-dialog interface, apart from any window: which
// class shows an id, one dialog per class, skipped warnings, the answer
// handed over once, and dialogs that would not close in time. A presenter
// makes the dialogs: the windows, or scripted answers in tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "shared/dvdatarec.h"
#include "shared/module_lock.h"

namespace langmon::msgdlg {

enum class DialogClass : std::uint8_t { kError, kMaintain, kProgress, kAlignment };
constexpr int kDialogClassCount = 4;

// False for an unknown id (0x270000 and 0 included). The status monitor's
// dialog set (the library's record) knows 0x310000 (unsupported photo
// cartridge) as an error dialog, and a show refused because the class's
// dialog is open, or a delete with none open, writes its "g_pXxxDlg is not
// NULL" line; the monitor's knows no such id and is silent.
bool ClassOf(std::uint32_t msgId, DialogClass* cls);
// The five warnings, one SkipDialog bit each.
bool IsWarning(std::uint32_t msgId);

// The answer a dialog leaves for its caller: written answer first, ready
// second, taken (read and cleared) once. Shared by the dialog and the
// interface, so a dialog that outlives its slot writes into live memory.
class AnswerCell {
 public:
  void Set(std::int32_t answer);
  bool Take(std::int32_t* answer);
  bool Ready() const { return ready_.load() != 0; }

 private:
  std::atomic<std::int32_t> answer_{0};
  std::atomic<std::int32_t> ready_{0};
};

// One dialog made by a presenter.
class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  // Before each poll of the answer (scripted answers come with polls).
  virtual void Poll() {}
  // Closes the dialog (WM_CLOSE) and waits for its thread at most 10 s;
  // true when the thread has ended and the dialog may be freed.
  virtual bool Close() = 0;
  // Whether a dialog parked after Close has ended since.
  virtual bool Ended() = 0;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Starts the dialog of `msgId` of class `cls`; null when it cannot be made.
  virtual std::unique_ptr<OpenDialog> Open(DialogClass cls, std::uint32_t msgId, DVDATAREC* record,
                                           std::shared_ptr<AnswerCell> answer) = 0;
};

// Reads the SkipDialog mask; false when it cannot be read.
using SkipMaskReader = bool (*)(std::uint32_t* mask);

// ShowMsgDlg, PeekDlgResult and DeleteMsgDlg over one presenter. Slots, skip
// state and parked dialogs are guarded by one lock, which is never held
// while a dialog is made or closed.
class MessageDialogs {
 public:
  MessageDialogs(Presenter* presenter, SkipMaskReader readSkipMask);
  ~MessageDialogs();
  MessageDialogs(const MessageDialogs&) = delete;
  MessageDialogs& operator=(const MessageDialogs&) = delete;

  int Show(std::uint32_t msgId, DVDATAREC* record);
  int Peek(std::uint32_t msgId, std::int32_t* answer);
  int Delete(std::uint32_t msgId);
  // Delete, and the answer the dialog was given before it closed that no
  // Peek took: true with it, false when there was none.
  bool DeleteTakingAnswer(std::uint32_t msgId, std::int32_t* answer);

  // Frees the parked dialogs that have ended; how many are still parked.
  std::size_t FreeEndedParked();
  // The id a class's slot shows, 0 when empty.
  std::uint32_t ShownId(DialogClass cls) const;

 private:
  struct Slot {
    std::uint32_t msgId = 0;
    bool occupied = false;  // also while it is being made or closed
    bool closing = false;
    std::unique_ptr<OpenDialog> dialog;
    std::shared_ptr<AnswerCell> answer;
  };
  bool Skipped(std::uint32_t msgId);
  // Closes the slot's dialog; the answer it leaves untaken goes to `left`
  // (when given): true when there was one.
  bool Close(std::uint32_t msgId, std::int32_t* left);
  std::size_t FreeEndedParkedLocked();

  Presenter* presenter_;
  SkipMaskReader readSkipMask_;
  mutable plat::ModuleLock lock_;
  Slot slots_[kDialogClassCount];
  bool skipSet_ = false;
  std::int32_t skipAnswer_ = 0;
  std::vector<std::unique_ptr<OpenDialog>> parked_;
};

}  // namespace langmon::msgdlg
