// Dialog threads: MsgDlgThreadProc runs the dialog of its slot modally; the
// interface closes it with WM_CLOSE and a bounded wait.
#include "printer/devlib/msgdlg/window_presenter.h"

#include "printer/devlib/msgdlg/align_setting_dlg.h"
#include "printer/devlib/msgdlg/error_dlg.h"
#include "printer/devlib/msgdlg/maintain_dlg.h"
#include "printer/devlib/msgdlg/progress_dlg.h"
#include "shared/ui/ui_thread.h"

namespace langmon::msgwin {
namespace {

std::unique_ptr<MsgDialog> MakeDialog(msgdlg::DialogClass cls, std::uint32_t msgId, DVDATAREC* record,
                                      std::shared_ptr<msgdlg::AnswerCell> answer) {
  switch (cls) {
    case msgdlg::DialogClass::kError:
      return std::make_unique<CErrorDlg>(msgId, record, std::move(answer));
    case msgdlg::DialogClass::kMaintain:
      return std::make_unique<CMaintainDlg>(msgId, record, std::move(answer));
    case msgdlg::DialogClass::kProgress:
      return std::make_unique<CProgressDlg>(msgId, record, std::move(answer));
    case msgdlg::DialogClass::kAlignment:
      return std::make_unique<CAlignSettingDlg>(msgId, record, std::move(answer));
  }
  return nullptr;
}

// The thread body owns the dialog: a dialog that outlives DeleteMsgDlg's
// wait is freed by its own thread, never under it.
int MsgDlgThreadProc(MsgDialog* dialog) {
  std::unique_ptr<MsgDialog> own(dialog);
  own->DoModal(nullptr);
  return 0;
}

class WindowDialog : public msgdlg::OpenDialog {
 public:
  bool Start(std::unique_ptr<MsgDialog> dialog) {
    MsgDialog* raw = dialog.release();
    if (thread_.Start([raw] { return MsgDlgThreadProc(raw); })) return true;
    delete raw;
    return false;
  }
  // WM_CLOSE and the thread's end share one 10 s budget: a dialog busy in
  // a handler is parked rather than waited for without end.
  // A dialog that ends by itself while WM_CLOSE is sent refuses it at once
  // (its window goes): its thread is on its way out and is waited for.
  bool Close() override {
    const DWORD start = GetTickCount();
    const bool handled = thread_.RequestClose(kCloseWaitMs);
    const DWORD spent = GetTickCount() - start;
    if (!handled && spent >= kCloseWaitMs) return false;
    return thread_.Join(spent < kCloseWaitMs ? kCloseWaitMs - spent : 0);
  }
  bool Ended() override { return !thread_.Running(); }

 private:
  qui::UiThread thread_;
};

}  // namespace

std::unique_ptr<msgdlg::OpenDialog> WindowPresenter::Open(msgdlg::DialogClass cls, std::uint32_t msgId,
                                                          DVDATAREC* record,
                                                          std::shared_ptr<msgdlg::AnswerCell> answer) {
  auto open = std::make_unique<WindowDialog>();
  if (!open->Start(MakeDialog(cls, msgId, record, std::move(answer)))) return nullptr;
  return open;
}

}  // namespace langmon::msgwin
