// The dialog windows as the message-dialog interface's presenter: each
// dialog object in a thread of its own, which owns it and frees it when
// its modal loop has ended.
#pragma once

#include "printer/devlib/core/msg_interface.h"

namespace langmon::msgwin {

class WindowPresenter : public msgdlg::Presenter {
 public:
  std::unique_ptr<msgdlg::OpenDialog> Open(msgdlg::DialogClass cls, std::uint32_t msgId, DVDATAREC* record,
                                           std::shared_ptr<msgdlg::AnswerCell> answer) override;
};

// The time DeleteMsgDlg waits for a dialog's thread after WM_CLOSE.
constexpr unsigned kCloseWaitMs = 10000;

}  // namespace langmon::msgwin
