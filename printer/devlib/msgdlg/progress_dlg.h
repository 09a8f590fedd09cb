// CProgressDlg: the timed progress of a maintenance job (template 1557),
// which follows the shared job record and never answers.
#pragma once

#include "printer/devlib/dialogs/percent_progress.h"
#include "printer/devlib/msgdlg/msg_dialog.h"
#include "shared/page_info.h"

namespace langmon::msgwin {

class CProgressDlg : public MsgDialog {
 public:
  CProgressDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer);
  ~CProgressDlg() override;

  int Position() const { return static_cast<int>(ticks_ > 100 ? 100 : ticks_); }

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  msgdlg::KeyAction KeyActionFor(unsigned, bool, HWND) override { return msgdlg::KeyAction::kSwallow; }
  void RunButton(msgdlg::Button) override {}

 private:
  bool MapJobRecord();
  void Unmap();
  BOOL EndAtOnce();

  lmdlg::CPercentProgressCtrl bar_;
  std::uint32_t ticks_ = 0;
  HANDLE mapping_ = nullptr;
  const PageInfo* view_ = nullptr;
};

}  // namespace langmon::msgwin
